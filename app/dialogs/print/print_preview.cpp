/*
 * Records one page of drawing output, shows it at a chosen zoom and sends the same recording to
 * the printer. A caller runs BeginDoc, draws on GetCanvas and then calls EndDoc; PaintPage replays
 * the kept picture for the screen and Print for the paper, directly or in raster bands. The dialog
 * turns its zoom box, buttons and mouse wheel into SetZoomScale calls. The OnResize callback then
 * writes the zoom really in force back into the box.
 */
#include "app/dialogs/print/print_preview.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QtPrintSupport/QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "app/window/print_frame.h"
#include "app/window/print_render.h"
#include "foundation/tolerance.h"
#include "model/environment/number_text.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/print_setup.h"

namespace {
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

std::int32_t Fit32(double V) {
  // Halves to even, as the platform's rounding of a float to an integer.
  const double r = std::nearbyint(V);
  // The negated test also catches NaN. It stands before the cast, which is undefined for values
  // outside the integer's range.
  if (!(std::abs(r) < 2147483647.0)) throw std::range_error("Range check error");
  return static_cast<std::int32_t>(r);
}

// The screen's pixels per inch the window's font is measured in.
double ScreenDpi(const QWidget* W) { return W ? W->logicalDpiY() : 96.0; }
}  // namespace

// --- TSPrintPreview ---

TSPrintPreview::TSPrintPreview(QWidget* Owner) : QPrintPreviewWidget(&ProgramPrinter(), Owner) {
  setObjectName(QStringLiteral("SPrintPreview"));
  setZoomMode(QPrintPreviewWidget::CustomZoom);
  // The preview asks for its page again whenever it is rebuilt, so the recording has to be kept
  // after EndDoc.
  QObject::connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* P) { PaintPage(P); });
  // Wheel events reach the viewport of the inner graphics view and not this widget, so the filter
  // has to sit there.
  for (QGraphicsView* v : findChildren<QGraphicsView*>()) v->viewport()->installEventFilter(this);
}

TSPrintPreview::~TSPrintPreview() = default;

// Runs before printer metrics are read for geometry, recording or printing, so those steps can
// count on an installed printer.
void TSPrintPreview::CheckPrinter() {
  if (InstalledPrinters().empty()) throw EPrevError();
}

void TSPrintPreview::CalcPageGeometry() {
  CheckPrinter();
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  PrinterDpiX = m.DpiX;
  PrinterDpiY = m.DpiY;
  // Screen pixels per printer pixel. At 96 dpi on screen, 600 on the printer and 50 % zoom it is
  // 0.08, so 4960 printer pixels become 397. Without a valid resolution the sizes are 0 instead of
  // a division by zero.
  const double f = m.DpiY > 0 ? ScreenDpi(this) / m.DpiY * Zoom / 100.0 : 0;
  PaperWidth = Fit32(f * m.PhysPxW);
  PaperHeight = Fit32(f * m.PhysPxH);
  OffsetX = Fit32(f * m.OffX);
  OffsetY = Fit32(f * m.OffY);
  PrintableWidth = Fit32(f * m.ResX);
  PrintableHeight = Fit32(f * m.ResY);
}

void TSPrintPreview::SetZoomScale(double Value) {
  // An unchanged zoom or one outside 10..500 is dropped without a callback, so the last valid zoom
  // stays in force.
  if (Value == Zoom || Value < 10 || Value > 500) return;
  Zoom = Value;
  CalcPageGeometry();
  setZoomMode(QPrintPreviewWidget::CustomZoom);
  setZoomFactor(Zoom / 100.0);
  if (OnResize) OnResize();
}

void TSPrintPreview::BeginDoc() {
  CheckPrinter();
  CalcPageGeometry();
  ShownPage = 1;
  FirstToPrint = 1;
  LastToPrint = 9999;
  // The old canvas paints into the old picture, so it has to go before that picture is replaced.
  PageCanvas.reset();
  Page = std::make_unique<QPicture>();
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  // The page is recorded in printer pixels, so that screen and paper replay the same coordinates.
  PageW = m.ResX;
  PageH = m.ResY;
  Page->setBoundingRect(QRect(0, 0, PageW, PageH));
  PageCanvas = std::make_unique<TCanvas>(Page.get());
  Pages = 1;
}

TCanvas& TSPrintPreview::GetCanvas() {
  // The canvas exists only between BeginDoc and EndDoc.
  if (!PageCanvas) throw std::logic_error("no page is being recorded");
  return *PageCanvas;
}

void TSPrintPreview::EndDoc() {
  // A picture is complete only when painting on it has ended, so the canvas is released before
  // updatePreview replays it.
  if (PageCanvas) PageCanvas->ReleaseDevice();
  PageCanvas.reset();
  updatePreview();
}

void TSPrintPreview::PaintPage(QPrinter* Printer) {
  QPainter p(Printer);
  if (Page && Pages > 0) {
    if (RasterMode) {
      // Renders the page strip by strip and draws each strip at its top row, so no image of the
      // whole page has to be held in memory.
      ReplayInBands(*Page, PageW, PageH, PreviewBandBytes, 32, nullptr,
                    [&p](const QImage& Band, std::int32_t Top) { p.drawImage(0, Top, Band); });
    } else {
      DrawPicturePixels(p, 0, 0, *Page);
    }
  }
  // The printable area, dotted, on the paper the preview draws.
  QPen pen(Qt::black);
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than its width, so 1 is taken off to stay inside the
  // page. The frame belongs to the preview and is not drawn by Print.
  p.drawRect(0, 0, std::max(0, PageW - 1), std::max(0, PageH - 1));
}

void TSPrintPreview::Print() {
  CheckPrinter();
  QPrinter& printer = ProgramPrinter();
  printer.setDocName(Title.empty() ? QStringLiteral("Preview") : Q(Title));
  QPainter p;
  if (!p.begin(&printer)) throw std::runtime_error("印刷を開始できません。");
  // BeginDoc sets LastToPrint to 9999, so the number of recorded pages is normally the limit.
  const std::int32_t last = std::min(Pages, LastToPrint);
  for (std::int32_t page = FirstToPrint; page <= last; ++page) {
    // Beginning the painter already opens the first sheet, so a new one is asked for only between
    // pages.
    if (page > FirstToPrint) printer.newPage();
    if (!Page) break;
    if (!RasterMode) {
      DrawPicturePixels(p, 0, 0, *Page);
      continue;
    }
    ReplayInBands(*Page, PageW, PageH, PreviewBandBytes, 32, nullptr,
                  [&p](const QImage& Band, std::int32_t Top) { p.drawImage(0, Top, Band); });
  }
  p.end();
}

bool TSPrintPreview::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Wheel && OnWheelStep) {
    const int dy = static_cast<QWheelEvent*>(Event)->angleDelta().y();
    if (dy != 0) {
      // A wheel notch is 120 units: 240 gives two steps, and a finer movement still counts as one.
      const int steps = std::max(1, std::abs(dy) / 120);
      bool handled = false;
      // The callback stands left of the or, so it runs for every step even after one was handled.
      for (int k = 0; k < steps; ++k) handled = OnWheelStep(dy < 0) || handled;
      if (handled) return true;
    }
  }
  return QPrintPreviewWidget::eventFilter(Watched, Event);
}

// --- TFPreview ---

TFPreview::TFPreview(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FPreview"));
  setWindowTitle(Q("印刷プレビュー"));
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  Panel1 = new QWidget(this);
  auto* top = new QHBoxLayout(Panel1);
  CBView = new QComboBox(Panel1);
  CBView->setObjectName(QStringLiteral("CBView"));
  CBView->setEditable(true);
  CBView->setInsertPolicy(QComboBox::NoInsert);
  CBView->setFocusPolicy(Qt::ClickFocus);
  for (const char* t : {"400%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "ﾍﾟｰｼﾞ幅", "ﾍﾟｰｼﾞ全体"})
    CBView->addItem(Q(t));
  CBView->setCurrentText(Q("ﾍﾟｰｼﾞ幅"));
  // Without the input method, digits arrive as plain key presses that the filter can check.
  CBView->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
  CBView->lineEdit()->installEventFilter(this);
  top->addWidget(CBView);
  auto button = [this, top](const char* Name, const char* Caption, int Tag) {
    auto* b = new QPushButton(Q(Caption), Panel1);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, this, [this, Tag] { BtnPageAllClick(Tag); });
    top->addWidget(b);
    return b;
  };
  BtnPageAll = button("BtnPageAll", "全体", 1);
  BtnPageWidth = button("BtnPageWidth", "幅", 2);
  BtnPrint = button("BtnPrint", "印刷", 3);
  BtnClose = button("BtnClose", "閉じる", 99);
  top->addStretch();
  rows->addWidget(Panel1);
  SPrintPreview = new TSPrintPreview(this);
  rows->addWidget(SPrintPreview, 1);
  Timer1 = new QTimer(this);
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);
  QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  QObject::connect(CBView, qOverload<int>(&QComboBox::activated), this, [this] { CBViewClick(); });
  SPrintPreview->OnResize = [this] { SPrintPreviewResize(); };
  SPrintPreview->OnWheelStep = [this](bool Down) {
    // Each step multiplies the waiting factor and restarts the 50 ms timer, so a quick turn causes
    // one redraw. Three steps down make 0.729.
    WheelFactor *= Down ? 0.9 : 1.1;
    Timer1->start();
    return true;
  };
  LastText = QStringToSjis(CBView->currentText());
  resize(688, 453 + Panel1->sizeHint().height() - 30);
}

TFPreview::~TFPreview() = default;

void TFPreview::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The first fit has to wait for the show, when the preview has its real size. Activated is set
  // before it so that the resulting percentage reaches the box.
  if (Activated) return;
  Activated = true;
  BtnPageAllClick(2);
  WheelFactor = 1.0;
  SPrintPreview->RasterMode = RasterFlag;
  SPrintPreview->setFocus();
}

void TFPreview::BtnPageAllClick(int Tag) {
  const TPrinterMetrics m = PrinterMetrics(ProgramPrinter());
  const double screen = ScreenDpi(this);
  const QWidget* box = SPrintPreview;
  switch (Tag) {
    case 1:
      if (m.PhysPxW > 0 && m.PhysPxH > 0)
        SPrintPreview->SetZoomScale(std::min((box->height() - 40.0) / m.PhysPxH, (box->width() - 50.0) / m.PhysPxW) *
                                    100.0 * m.DpiY / screen);
      break;
    case 2:
      // Turns the free width into a percentage. A preview 850 wide, 4960 printer pixels at 600 dpi
      // and a 96 dpi screen give 800 / 4960 * 100 * 600 / 96, about 100.8.
      if (m.PhysPxW > 0) SPrintPreview->SetZoomScale((box->width() - 50.0) / m.PhysPxW * 100.0 * m.DpiY / screen);
      break;
    case 3:
      SPrintPreview->Title = Title;
      SPrintPreview->Print();
      // Counted only after Print returns, so a print that throws is not included.
      ++PrintCount;
      break;
    case 99: reject(); break;
    default: break;
  }
}

void TFPreview::ApplyZoomText(const std::string& Text) {
  if (Text == "ﾍﾟｰｼﾞ全体") {
    BtnPageAllClick(1);
    return;
  }
  if (Text == "ﾍﾟｰｼﾞ幅") {
    BtnPageAllClick(2);
    return;
  }
  const std::size_t percent = Text.find('%');
  double z = PercentTextToInt(percent == std::string::npos ? Text : Text.substr(0, percent));
  // Lies below the lowest zoom that SetZoomScale accepts, so empty or zero input leaves the view
  // as it is.
  if (z <= 0) z = 0.1;
  SPrintPreview->SetZoomScale(z);
}

void TFPreview::CBViewClick() {
  LastText = QStringToSjis(CBView->currentText());
  ApplyZoomText(LastText);
}

// Returns true when the key is used up and must not reach the edit. Digits, the percent sign and
// keys without printable text pass through.
bool TFPreview::CBViewKeyPress(int Key, const QString& Text) {
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    LastText = QStringToSjis(CBView->currentText());
    ApplyZoomText(LastText);
    return true;
  }
  if (Key == Qt::Key_Escape) {
    // Escape brings back the last confirmed text, and being used up here it does not close the
    // dialog.
    CBView->setCurrentText(Q(LastText));
    return true;
  }
  if (Key == Qt::Key_Backspace) return false;
  // Keys that type nothing (arrows, Home, End) move in the box as usual.
  if (Text.isEmpty() || !Text.at(0).isPrint()) return false;
  const QChar c = Text.at(0);
  if (Text.size() == 1 && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('%'))) return false;
  return true;
}

void TFPreview::CBViewEnter() { EnterText = QStringToSjis(CBView->currentText()); }

void TFPreview::CBViewExit() {
  // Typing that was never confirmed is dropped on leaving, and the text from the moment of entry
  // returns.
  if (QStringToSjis(CBView->currentText()) != LastText) CBView->setCurrentText(Q(EnterText));
}

void TFPreview::Timer1Timer() {
  Timer1->stop();
  SPrintPreview->SetZoomScale(SPrintPreview->ZoomScale() * WheelFactor);
  // Reset even if the new zoom was out of range and ignored; otherwise steps past the limit would
  // add up.
  WheelFactor = 1.0;
}

void TFPreview::SPrintPreviewResize() {
  if (!Activated) return;
  const double z = SPrintPreview->ZoomScale();
  const std::int64_t tenths = RoundHalfUp(z * 10.0);
  // A zoom of 100.806 is shown as "100.8%". Setting the text does not send activated, so the zoom
  // is not applied a second time.
  CBView->setCurrentText(Q(FloatToStrGeneral(tenths / 10.0) + "%"));
  SPrintPreview->setFocus();
}

bool TFPreview::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == CBView->lineEdit()) {
    if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      // Keys that are used up stop here; focus changes are only noted and still go on to the edit.
      if (CBViewKeyPress(k->key(), k->text())) return true;
    } else if (Event->type() == QEvent::FocusIn) {
      CBViewEnter();
    } else if (Event->type() == QEvent::FocusOut) {
      CBViewExit();
    }
  }
  return QDialog::eventFilter(Watched, Event);
}
