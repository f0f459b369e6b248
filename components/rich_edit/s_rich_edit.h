#pragma once
// The in-place rich-text editor of drawing texts as a window: a text box of Width x
// Height pixels turned by Angle about the base point KitenPos names, the window on the
// bounding box of the turned box and masked to it. Every character is measured and
// drawn by the editor itself through the platform canvas into a back buffer, with its
// own face, size, spacing, colour and styles, horizontally or vertically; the caret
// and the selection are XOR drawings, so drawing them twice restores the pixels.
//
// Typed text and input-method results arrive as Shift-JIS bytes, lead byte first; the
// input method's preedit is shown at the caret and never becomes part of the text.

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <string>

#include "components/controls/control_types.h"
#include "model/text/rich_edit.h"
#include "platform/canvas.h"
#include "platform/shift_state.h"

class QTimer;
class QMenu;
class QScrollBar;

// The base point of the text box: value div 3 is the column (left, centre, right),
// value mod 3 the row (top, middle, bottom).
enum TSRichPos : std::uint8_t {
  spLeftTop,
  spLeftMiddle,
  spLeftBottom,
  spCenterTop,
  spCenterMiddle,
  spCenterBottom,
  spRightTop,
  spRightMiddle,
  spRightBottom,
};

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// x + Len cos Angle, y + Len sin Angle, each rounded half to even (Angle in radians).
TCanvasPoint PolarToPixel(TCanvasPoint P, double Angle, double Len);
// (PX, PY) turned about (CX, CY) by Angle radians; an Angle of 0 copies the point.
void RotateAbout(double& X, double& Y, double PX, double PY, double CX, double CY, double Angle);
// A as the screen shows it, XOR B (both Windows colour values).
std::int32_t XorPixelColor(std::int32_t A, std::int32_t B);
// The Shift-JIS bytes of typed text: every character CP932 lacks (characters outside
// the basic plane included) becomes one "?".
std::string TypedTextToSjis(const QString& Text);

// Found by its object name and dynamic_cast (the program uses no meta-object compiler).
class TSRichEdit : public QWidget, public TCustomSRichEdit {
public:
  using TWheelEvent = std::function<void(TSRichEdit& Sender, TShiftState Shift, int WheelDelta, QPoint MousePos,
                                         bool& Handled)>;
  using TWheelUpDownEvent = std::function<void(TSRichEdit& Sender, TShiftState Shift, QPoint MousePos, bool& Handled)>;

  explicit TSRichEdit(QWidget* AParent = nullptr);
  ~TSRichEdit() override;

  // --- Properties (the base point and the unturned box, in the parent's pixels) ---
  std::int32_t Left = 0, Top = 0;
  std::int32_t Width = 0, Height = 0;
  double Angle = 0;
  TSRichPos KitenPos = spLeftTop;
  std::int32_t Color = 0xFFFFFF;
  std::int32_t CaretXorColor = 0xFFFFFF;
  TBorderStyle BorderStyle = bsNone;
  TScrollStyle ScrollBars = ssNone;
  bool ReadOnly = false;
  bool EnterExitMode = false;
  bool AutoSize = false;
  TAlign Align = alNone;
  std::int32_t MinWidth = 100, MinHeight = 100;
  std::int32_t RgnMinWidth = 100, RgnMinHeight = 100;
  TWheelEvent OnMouseWheel;
  TWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

  void SetLeft(std::int32_t Value);
  void SetTop(std::int32_t Value);
  void SetPosition(std::int32_t X, std::int32_t Y);
  void SetWidth(std::int32_t Value);
  void SetHeight(std::int32_t Value);
  void SetAngle(double Value);
  void SetKitenPos(TSRichPos Value);
  void SetColor(std::int32_t Value);
  void SetBlockColor(std::int32_t Value);
  void SetLayerColor(std::int32_t Value);
  void SetPenColor(std::int32_t Value);
  void RefreshModeColors(std::int32_t Mode);
  void SetMinWidth(std::int32_t Value);
  void SetMinHeight(std::int32_t Value);
  void SetRgnMinWidth(std::int32_t Value);
  void SetRgnMinHeight(std::int32_t Value);
  void SetAutoSize(bool Value);
  void SetAlign(TAlign Value);
  void SetLines(const TCustomStrings* Value);
  void SetBorderStyle(TBorderStyle Value);
  void SetScrollBars(TScrollStyle Value);
  // The vertical scroll bar along the right edge: hidden until someone shows it. It
  // records the first visible line; painting and hit testing do not follow it.
  QScrollBar& VerticalScrollBar() { return *ScrollBar; }
  // The bar's page (-1: none yet) and the handler of its moves, which keeps the position
  // within the last full page.
  std::int32_t ScrollPageSize = -1;
  void ScrollBarChange();
  std::int32_t FirstVisibleLine = 0;
  void setVisible(bool Visible) override;

  // --- Placement and geometry ---
  void UpdatePlacement();
  // The outline of the turned box in window pixels, moved Inset pixels inwards.
  std::array<TCanvasPoint, 5> BoxOutline(std::int32_t Inset) const;
  TCanvasRect TextRect() const;
  void GetCaretPoint(std::int32_t& X, std::int32_t& Y);
  void ToggleCaret();

  // --- Measuring and drawing ---
  TCellInfo MeasureCell(const std::string& Text, const TCellInfo& Template) override;
  bool SelectCellFont(TCellInfo& Cell, bool SingleByte);
  void DrawLine(std::int32_t Index);
  // The XOR highlight of the selected part of line Index (drawing it again removes it).
  void DrawSelection(std::int32_t Index);
  void Paint();
  // The back buffer, painted first when a repaint is pending.
  const QImage& BackBuffer();
  // How many characters were measured on the canvas (not taken from reference metrics).
  std::int64_t GlyphMeasureCount = 0;
  TCanvas& Canvas() { return *BufferCanvas; }
  // Where each character stands: the advance of the units before byte column Col of line
  // Line (summed as the line is drawn), and the whole line's advance.
  double AdvanceBefore(std::int32_t Line, std::int32_t Col) const;
  double LineAdvance(std::int32_t Line) const;

  // --- Caret and selection ---
  void SetCaretActive(bool On) override;
  void BlinkTimerTick();
  void PointToCharPos(std::int32_t X, std::int32_t Y, std::int32_t& Col, std::int32_t& Line);
  void TakeCaretFormat();
  void SelectAll();
  std::string GetSelText() const;
  TCanvasPoint CaretPoint;
  std::int32_t CaretLength = 11;
  bool CaretRedrawPending = false, BlinkPhase = false, CaretDrawn = false, MouseSelecting = false;

  // --- Editing ---
  void KeyDown(int& Key, TShiftState Shift);
  void KeyPress(char& Ch);
  void HandleKey(int Key, TShiftState Shift);
  void MoveCaret(std::int32_t DCol, std::int32_t DLine, TShiftState Shift);
  void KeyHome(TShiftState Shift);
  void KeyEnd(TShiftState Shift);
  void KeyPage(std::int32_t Dir, TShiftState Shift);
  void WordLeft();
  void WordRight();
  static int CharClass(const std::string& S);
  void TypeByte(std::uint8_t B);
  void NewLine();
  void DeleteChar(std::int32_t Col, std::int32_t Line);
  void DeletePrevChar();
  void DeleteLine();
  void DeleteSelection(bool Repaint);
  void InsertText(const std::string& S);
  void EnsureOneLine();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The built-in context menu (its actions run the commands); shown at the screen point.
  QMenu* BuildContextMenu();
  void ShowContextMenu(QPoint GlobalPos);

  // --- Content metrics and text access ---
  void AutoSizeToContent() override;
  void Repaint() override;
  void ApplyCellInfo(const TCellInfo& Info);
  std::string GetText() const;
  void SetText(const std::string& S);
  // The input method's text being composed (shown at the caret, not part of the text).
  const QString& PreeditText() const { return Preedit; }
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
  // A layout keeps the window the placement made.
  QSize sizeHint() const override { return PlacedGeometry.size(); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  bool event(QEvent* Event) override;

private:
  struct TFontCache {
    bool Valid = false;
    double Angle = 0;
    std::string Face;
    std::uint8_t Styles = 0;
    std::int32_t PixelWidth = 0, PixelHeight = 0;
    bool Turned = false;
    bool Proportional = false;
  };
  struct TUnit {
    std::int32_t Col = 0;   // first byte
    std::int32_t Size = 1;  // bytes
    bool Double = false;    // a double-byte character
    bool Pair = false;      // a half-width kana with its sound mark
  };
  std::vector<TUnit> Units(std::int32_t Line) const;
  double UnitAdvance(std::int32_t Line, const TUnit& U) const;
  void EnsureBuffer();
  void DrawPreedit();
  // The width in pixels of the composition drawn at the caret; 0 without one.
  double PreeditAdvance();
  void DrawBand(TCanvasPoint S, TCanvasPoint E, double A, double B, std::int32_t Colour, bool Outline);
  std::int32_t DrawnColor(const TCellInfo& Cell) const;
  void RunEdit(const std::function<void()>& Edit);
  void ApplyShiftRule(TShiftState Shift, TSRichPosition Before);
  void JoinLines(std::int32_t First);
  void HeadFromFirst(std::int32_t Line);
  void CheckCellCount(std::int32_t Line);
  void ClampCaret();
  void AppendMeasuredCells(TCellItem& Item, std::int32_t At, const std::string& Piece);
  std::unique_ptr<TCellInfo> NewCell(const std::string& Text);
  void UpdateInputMethod();
  void PlaceCaret();
  double TextHeightBefore(std::int32_t Line) const;

  struct TReferenceKey {
    std::string Face;
    std::uint8_t Styles = 0;
    bool Single = false;
    std::string Text;
    std::int32_t Size = 0;
    bool operator<(const TReferenceKey& O) const {
      return std::tie(Face, Styles, Single, Text, Size) < std::tie(O.Face, O.Styles, O.Single, O.Text, O.Size);
    }
  };
  struct TReference {
    double Width = 0, Height = 0;
    std::int32_t Size = 1;
    bool Proportional = false;
  };
  std::map<TReferenceKey, TReference> ReferenceMetrics;
  QRect PlacedGeometry;  // the window's bounds as the placement set them
  bool Dirty = true;     // the back buffer waits for a repaint
  QImage Buffer;
  std::unique_ptr<TCanvas> BufferCanvas;
  TFontCache FontCache;
  QTimer* BlinkTimer = nullptr;
  QScrollBar* ScrollBar = nullptr;
  QString Preedit;
  bool DeleteSelectionFlag = true;
  std::int32_t PixelsPerInch = 96;
};
