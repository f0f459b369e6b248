#pragma once
// The print preview: TSPrintPreview records one page as a picture (the metafile of the
// page) at the printer's printable size and shows it on Qt's print preview, on the
// paper with the printable area dotted, at a zoom of 10 to 500 percent; it prints the
// page straight or as white raster bands. TFPreview ("印刷プレビュー") holds it with the
// zoom box and the buttons, gathers quick wheel steps into one zoom change and counts
// the prints made from it.

#include <QDialog>
#include <QPicture>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QComboBox;
class QPushButton;
class QTimer;
class TCanvas;

// Raised when no printer is installed.
class EPrevError : public std::runtime_error {
public:
  EPrevError() : std::runtime_error("プリンタが登録されていません") {}
};

class TSPrintPreview : public QPrintPreviewWidget {
public:
  explicit TSPrintPreview(QWidget* Owner);
  ~TSPrintPreview() override;

  std::string Title;
  bool RasterMode = false;
  double ZoomScale() const { return Zoom; }
  void SetZoomScale(double Value);

  void BeginDoc();
  TCanvas& GetCanvas();
  void EndDoc();
  void Print();
  void CalcPageGeometry();
  static void CheckPrinter();

  std::int32_t PageCount() const { return Pages; }
  // The page geometry in screen pixels at the current zoom.
  std::int32_t PaperWidth = 0, PaperHeight = 0, OffsetX = 0, OffsetY = 0, PrintableWidth = 0, PrintableHeight = 0;
  std::int32_t PrinterDpiX = 0, PrinterDpiY = 0;
  std::function<void()> OnResize;
  std::function<bool(bool Down)> OnWheelStep;  // true: handled

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  double Zoom = 25;
  std::int32_t Pages = 0, ShownPage = 1, FirstToPrint = 1, LastToPrint = 9999;
  std::int32_t PageW = 0, PageH = 0;  // printable size in printer pixels
  std::unique_ptr<QPicture> Page;
  std::unique_ptr<TCanvas> PageCanvas;
  void PaintPage(QPrinter* Printer);
};

class TFPreview : public QDialog {
public:
  explicit TFPreview(QWidget* Owner);
  ~TFPreview() override;

  // Set by the caller before showing, read after.
  std::string Title;
  bool RasterFlag = false;
  int PrintCount = 0;

  QWidget* Panel1 = nullptr;
  QComboBox* CBView = nullptr;
  QPushButton *BtnPageAll = nullptr, *BtnPageWidth = nullptr, *BtnPrint = nullptr, *BtnClose = nullptr;
  TSPrintPreview* SPrintPreview = nullptr;
  QTimer* Timer1 = nullptr;
  double WheelFactor = 1.0;

  void BtnPageAllClick(int Tag);
  void CBViewClick();
  // True when the key was consumed or refused.
  bool CBViewKeyPress(int Key, const QString& Text);
  void CBViewEnter();
  void CBViewExit();
  void Timer1Timer();
  void SPrintPreviewResize();
  void ApplyZoomText(const std::string& Text);

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::string LastText;   // the last accepted text of the zoom box
  std::string EnterText;  // the text on entering the box
  bool Activated = false;
};
