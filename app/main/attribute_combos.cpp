// The attribute bar: the paper, pen, line-style, width and colour combos set what is
// drawn next in the current drawing and in the main window's remembered input, and
// change the selection at once; the pen and line-style lists paint their entries.
#include "app/main/attribute_combos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/dialogs/element_info/info_lists.h"
#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "app/window/color_combo.h"
#include "app/window/operation_slot.h"
#include "components/combos/history_store.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "graphics/style_line.h"
#include "model/environment/binary_settings.h"
#include "model/environment/custom_colors.h"
#include "model/environment/line_patterns.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/named_child.h"

namespace {
constexpr std::int32_t WindowColour = 0xFFFFFF, FocusGrey = 0x808080;
// The sample covers x 5 to 40 (5 + 35) and the label starts at 44, which leaves four pixels
// between them.
constexpr int SampleStart = 5, SampleLength = 35, LabelX = 44;

// Paints the list entries through the combo's DrawItem.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  // The combo is also the delegate's parent, because setItemDelegate does not take ownership: the
  // delegate is deleted with the combo it refers to.
  TOwnerDrawDelegate(TOwnerDrawCombo& C) : QStyledItemDelegate(&C), Combo(C) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!Combo.DrawItem) return QStyledItemDelegate::paint(Painter, Option, Index);
    // The new image holds undefined pixels, so a DrawItem has to fill all of it; both painters
    // below do that with their first FillRect.
    QImage image(Option.rect.size(), QImage::Format_RGB32);
    Combo.DrawItem(image, Index.row(), (Option.state & QStyle::State_Selected) != 0);
    Painter->drawImage(Option.rect.topLeft(), image);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    // The colour box of a pen entry reaches down to 13, so an entry stays at least 16 high even
    // where the style asks for less.
    s.setHeight(std::max(s.height(), 16));
    return s;
  }

private:
  TOwnerDrawCombo& Combo;
};

// Gives a pattern's values by number, 1 to 10, and 0 for any other number. The double result lets
// LineSampleRuns divide without losing the fraction.
double PatternValue(const TLPat& P, int I) {
  const std::int32_t v[10] = {P.P1, P.P2, P.P3, P.P4, P.P5, P.P6, P.P7, P.P8, P.P9, P.P10};
  return I >= 1 && I <= 10 ? v[I - 1] : 0;
}

// The built-in samples of positions 5..9 (dashed, dotted, chain, double chain,
// auxiliary), in 1/96 inch.
std::vector<std::int32_t> BuiltInSample(int Position) {
  switch (Position) {
    case 5: return {4, 5, 0};
    case 6: return {1, 3, 1, 3, 0};
    case 7: return {5, 4, 1, 4, 0};
    case 8: return {5, 4, 1, 4, 1, 4, 0};
    default: return {1, 3, 1, 3, 0};
  }
}

// FixedLabels is read at Index - 3 for list positions 3 to 9, SourceLabels at Index for positions
// 0 to 2. Both follow the order of the line-style list.
const char* const FixedLabels[] = {"  不可視", "  実　線", "  破　線", "  点　線", "一点鎖線", "二点鎖線", " 補 助 線"};
const char* const SourceLabels[] = {"【ペン線種】", "【ﾚｲﾔ線種】", "【ﾌﾞﾛｯｸ線種】"};
}  // namespace

// --- Rules ---

std::string PenItemText(int Pen, double Width) {
  return "Pen." + InfoNumRight(Pen, Pen >= 100 ? 3 : 2) + " [" + PenWidthText(Width) + "mm]";
}

// Measures on a throwaway one-pixel image, since only the canvas's text metrics are needed. The
// result includes the text's left offset and two pixels at the right; Bind makes the pen combo's
// field this wide.
int PenEntryWidth() {
  QImage probe(1, 1, QImage::Format_RGB32);
  TCanvas c(&probe);
  // The widest entry: a three-digit pen and a width of four characters.
  const int text = c.TextWidth(PenItemText(255, 0.25));
  c.ReleaseDevice();
  return PenEntryTextX + text + 2;
}

// Turns the combo's text into a switch and a width. The three source names give Switch 1 to 3 with
// Width -1; a number, with or without "mm" or "MM", gives Switch 0, so "0.25mm" yields 0 and 0.25.
// Text that is no number, is not finite or exceeds 1e9 in size returns false and leaves both
// outputs untouched. Negative numbers do pass; ApplyLineWidthText deals with them.
bool LineWidthFromText(const std::string& Text, std::uint8_t& Switch, double& Width) {
  const char* const sources[] = {"ﾍﾟﾝ幅", "ﾚｲﾔ幅", "ﾌﾞﾛｯｸ幅"};
  for (int s = 0; s < 3; ++s)
    if (Text == sources[s]) {
      Switch = std::uint8_t(s + 1);
      Width = -1.0;
      return true;
    }
  std::string number = Text;
  if (number.size() >= 2) {
    const std::string tail = number.substr(number.size() - 2);
    if (tail == "mm" || tail == "MM") number.resize(number.size() - 2);
  }
  double v = 0;
  if (!TryStrToFloat(number, v) || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
  Switch = 0;
  Width = static_cast<double>(RoundToDigits(1, 3, v));
  return true;
}

bool IsNumberComboChar(char C, bool WithPoint) { return (C >= '0' && C <= '9') || C == '%' || (WithPoint && C == '.'); }

// Scales one period of the pattern to the sample's 35 pixels and returns the drawn pieces as
// from/to pairs; odd values are dashes, even ones gaps. For 4, 5, 0 and X0 = 5 the total is 4 + 5
// + 4 = 13: the dash takes 11 pixels (5 to 16), the gap 13 (to 29), and the closing run goes from
// 29 to 40.
std::vector<std::pair<int, int>> LineSampleRuns(const TLPat& Pattern, int X0) {
  double total = 0;
  int used = 0;
  for (int i = 1; i <= 10; ++i) {
    const double v = PatternValue(Pattern, i);
    if (v == 0) {
      // The first dash is counted once more, which reserves room for the closing run so that the
      // sample ends with a dash as it began. A pattern that uses all ten values never gets here
      // and has no such reserve.
      total += PatternValue(Pattern, 1);
      break;
    }
    total += v;
    used = i;
  }
  std::vector<std::pair<int, int>> runs;
  int x = X0;
  if (total > 0)
    for (int i = 1; i <= used; ++i) {
      const int next = x + static_cast<int>(std::nearbyint(PatternValue(Pattern, i) / total * SampleLength));
      if (i % 2 == 1) runs.emplace_back(x, next);
      x = next;
    }
  // Ending at the fixed right edge absorbs the rounding of the earlier pieces. If the first value
  // is 0, this is the only run and the sample is a solid line.
  runs.emplace_back(x, X0 + SampleLength);
  return runs;
}

TOwnerDrawCombo::TOwnerDrawCombo(QWidget* Parent) : QComboBox(Parent) {
  setItemDelegate(new TOwnerDrawDelegate(*this));
}

int TOwnerDrawCombo::FieldWidth() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
}

// Measures the field at a trial width of 400 and adds what the style took from it. If the field
// came out as 376, frame and arrow need 24, and a wanted field of 100 makes the combo 124 wide.
void TOwnerDrawCombo::FitFieldTo(int Width) {
  // The frame and the arrow take what they take at any width.
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  constexpr int Probe = 400;
  opt.rect = QRect(0, 0, Probe, height());
  const int field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
  setFixedWidth(Width + Probe - field);
}

// The style draws only the frame and the arrow; the field is painted by the same DrawItem as the
// list entries, never as focused. With no current entry the field stays empty.
void TOwnerDrawCombo::paintEvent(QPaintEvent* Event) {
  if (!DrawItem) return QComboBox::paintEvent(Event);
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() < 0 || r.isEmpty()) return;
  QImage image(r.size(), QImage::Format_RGB32);
  DrawItem(image, currentIndex(), false);
  p.drawImage(r.topLeft(), image);
}

// The watcher is a child of the combo and goes with it. The line edit is watched only if it exists
// now, so the combo must be editable before this is constructed.
TComboEditWatch::TComboEditWatch(QComboBox& C, std::function<void()> Enter, std::function<void()> Exit,
                                 std::function<void(char& Key)> KeyPress)
    : QObject(&C), Combo(C), OnEnter(std::move(Enter)), OnExit(std::move(Exit)), OnKeyPress(std::move(KeyPress)) {
  Combo.installEventFilter(this);
  if (Combo.lineEdit()) Combo.lineEdit()->installEventFilter(this);
}

// Reduces Qt's events to enter, exit and key callbacks. Returning true swallows the event; false
// lets the combo or its edit handle it. Focus changes caused by a popup are ignored, so opening
// the list neither renews nor restores the remembered text.
bool TComboEditWatch::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::FocusIn:
      // The combo and its edit pass the focus between them: only a focus from outside counts.
      if (static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason && OnEnter) OnEnter();
      break;
    case QEvent::FocusOut:
      if (static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason && OnExit) {
        QWidget* now = QApplication::focusWidget();
        if (now != &Combo && now != Combo.lineEdit()) OnExit();
      }
      break;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(Event);
      // Ctrl and Alt combinations bypass the callback, so shortcuts such as copy and paste are not
      // filtered as typed characters.
      if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
      char key = 0;
      switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: key = '\r'; break;
        case Qt::Key_Escape: key = 27; break;
        case Qt::Key_Backspace: key = 8; break;
        default: {
          // Keys without a character (arrows, Delete, Home) move the caret as usual.
          const QString t = k->text();
          if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F) return false;
          // A character beyond ASCII does not fit in the one-byte key; it is passed as 1, which
          // IsNumberComboChar rejects.
          key = t.at(0).unicode() < 0x80 ? static_cast<char>(t.at(0).unicode()) : char(1);
        }
      }
      // The callback gets the key by reference and may set it to 0 to swallow it, so the original
      // is kept for the test of Return below.
      const char typed = key;
      if (OnKeyPress) OnKeyPress(key);
      if (key == 0) return true;
      if (typed == '\r') return true;  // confirming never lets the combo insert the text
      break;
    }
    default:
      break;
  }
  (void)Watched;
  return false;
}

// --- The object and the custom paper ---

namespace {
// Holds a drawing window's custom paper as a child of the window, so that it goes with it.
class TCustomPaperHolder : public QObject {
public:
  explicit TCustomPaperHolder(QObject* Parent) : QObject(Parent) { setObjectName(QStringLiteral("CustomPaper")); }
  TPaperSize Paper;
};
}  // namespace

// The returned reference belongs to the drawing window and must not be kept longer than the
// window. The lookup depends on the object name set in the holder's constructor; a different name
// there would make a new holder on each call.
TPaperSize& CustomPaperOf(TFCadMDI& D) {
  // Made at the first use of the drawing's custom paper.
  auto* h = FindNamedChild<TCustomPaperHolder>(D, "CustomPaper", Qt::FindDirectChildrenOnly);
  if (!h) h = new TCustomPaperHolder(&D);
  return h->Paper;
}

TMainAttributes::TMainAttributes(TFCadMain& Main) : QObject(&Main), M(Main) {
  setObjectName(QStringLiteral("MainAttributes"));
}

TMainAttributes& TMainAttributes::Of(TFCadMain& Main) {
  // Made by the main window at its start.
  return *NamedChild<TMainAttributes>(Main, "MainAttributes", Qt::FindDirectChildrenOnly);
}

// --- Paper ---

void TMainAttributes::CBox1Change(int Index) {
  if (M.NoActiveDrawing() || !M.CBox1 || Index < 0) return;
  TFCadMDI& d = *M.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  TPaperSize paper;
  // The last entry is the custom paper. Its name doubles as the mark that it has been set up: at
  // the first choice the drawing's present paper is copied and renamed, and later choices find the
  // stored one.
  if (Index == M.CBox1->count() - 1) {
    TPaperSize& custom = CustomPaperOf(d);
    if (custom.Name != "カスタム") {
      custom = d.Paper;
      custom.Name = "カスタム";
    }
    // The index must lie below both the nominal count and the real size of IniPapers; otherwise
    // the paper stays as it is.
    paper = custom;
  } else if (Index < IniPaperCount && Index < static_cast<int>(IniPapers.size())) {
    paper = IniPapers[std::size_t(Index)];
  } else {
    return;
  }
  d.ChangePaper(paper);
}

// --- Pen ---

void TMainAttributes::CB_PenChange() {
  if (M.NoActiveDrawing() || !M.CB_Pen) return;
  TFCadMDI& d = *M.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // List positions count from 0 and pens from 1, so position 0 is pen 1. With no current entry, -1
  // also ends up as pen 1 through the clamp.
  const int pen = std::clamp(M.CB_Pen->currentIndex() + 1, 1, 255);
  d.InpData.PenNo = std::uint8_t(pen);
  M.RememberedInput.PenNo = std::uint8_t(pen);
  // The drawing's own pen, as the pen list paints it and the drawing draws with it: the
  // settings' table holds the pens of new drawings, which a saved pen colour of this
  // drawing (or of the settings program) need not match.
  const std::int32_t colour = d.DrawData.Pens[std::size_t(pen)].Color;
  // Entry 0 of the colour combo stands for the pen's colour, so it has to follow the pen; the fill
  // combo, the gradient and the text box are brought up to date for the same reason.
  if (M.CB_LineColor) M.CB_LineColor->SetUserColor(0, colour);
  if (M.CadSub) {
    if (auto* fill = qobject_cast<QComboBox*>(M.CadSub->PanelControl(0, "CB_FillColor")); fill && fill->count() > 0)
      fill->setItemData(0, colour);
    M.CadSub->Panels().SetGradientColor(colour, 0);
    if (auto* box = dynamic_cast<TSRichEdit*>(M.CadSub->PanelControl(0, "CB_MTextBox"))) box->SetPenColor(colour);
  }
  // The argument differs by attribute: 4 here for the pen, 1 for the line style, 2 for the width
  // and 3 for the colour.
  d.ApplyAttrToSelection(4);
  d.SetXorPreview(1, XorMode::Show);
}

// Paints one pen entry, in the list or in the closed field: background, outline, colour box, then
// text. The order matters, because the first fill covers the whole image.
void TMainAttributes::CB_PenDrawItem(QImage& Image, int Index, bool Focused) {
  TCanvas c(&Image);
  const TCanvasRect r{0, 0, Image.width(), Image.height()};
  c.SetPenWidth(1);
  c.FillRect(r, WindowColour);
  c.SetBrushStyle(bsClear);
  // The outline is drawn in either case; without focus it has the background's colour and cannot
  // be seen.
  c.SetPenColor(Focused ? FocusGrey : WindowColour);
  c.Rectangle(r);
  const int pen = std::clamp(Index + 1, 1, 255);
  // Without a current drawing the pens of the settings are shown.
  const TPenEntry& p = M.CurrentDrawing ? M.CurrentDrawing->DrawData.Pens[std::size_t(pen)] : IniPens[std::size_t(pen)];
  c.FillRect(TCanvasRect{1, 1, 13, 13}, p.Color);
  c.SetBkMode(1);
  c.SetFontColor(0);
  c.TextOut(PenEntryTextX, 1, PenItemText(pen, p.Width));
  c.ReleaseDevice();
}

// --- Line styles ---

void TMainAttributes::CB_LStyleChange() {
  if (M.NoActiveDrawing() || !M.CB_LStyle) return;
  TFCadMDI& d = *M.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  const std::int32_t code = M.ComboIndexToLineType(M.CB_LStyle->currentIndex());
  d.InpData.LStyle = code;
  M.RememberedInput.LStyle = code;
  d.ApplyAttrToSelection(1);
}

// Finds the pattern behind a list position, or null if the position has none. Positions 5 to 8 are
// patterns 1 to 4, and position 9 has no pattern of its own. The pointer leads into the drawing's
// or the settings' table, so use it at once and do not keep it.
const TLPat* TMainAttributes::ListedPattern(int Position) const {
  const bool active = M.CurrentDrawing != nullptr;
  const TLinePatTable& pats = active ? M.CurrentDrawing->DrawData.LinePats : IniLinePats;
  // Patterns are numbered from 1, and the cap keeps a stored count from leading past the table.
  const int count = std::min<int>(active ? M.CurrentDrawing->DrawData.LinePatCount : IniLinePatCount, MaxLinePats);
  if (Position >= 5 && Position <= 8) return Position - 4 <= count ? &pats[Position - 4] : nullptr;
  if (Position < 10) return nullptr;
  if (!active) return Position - 4 <= count ? &pats[Position - 4] : nullptr;
  // In a drawing, patterns with "|" in their name are not listed, so positions and numbers can
  // drift apart. Counting starts at pattern 5, hence position 10 is the second one counted:
  // pattern 6, or pattern 7 if 6 is skipped.
  int shown = 0;
  for (int i = 5; i <= count; ++i) {
    if (pats[i].DataName.find('|') != std::string::npos) continue;
    if (++shown == Position - 8) return &pats[i];
  }
  return nullptr;
}

// Paints one line-style entry. Positions 0 to 2 are text only; the others get a sample at half
// height and a label, which is fixed up to position 9 and the pattern's own name from 10 on. A
// position from 10 on without a pattern stays blank.
void TMainAttributes::CB_LStyleDrawItem(QImage& Image, int Index, bool Focused) {
  TCanvas c(&Image);
  const int h = Image.height();
  const TCanvasRect r{0, 0, Image.width(), h};
  c.SetPenWidth(1);
  c.FillRect(r, WindowColour);
  c.SetBrushStyle(bsClear);
  c.SetPenColor(Focused ? FocusGrey : WindowColour);
  c.Rectangle(r);
  c.SetBkMode(1);
  c.SetFontColor(0);
  c.SetPenColor(0);
  const int mid = h / 2;
  if (Index >= 0 && Index <= 2) {
    c.TextOut(SampleStart, 1, SourceLabels[Index]);
    c.ReleaseDevice();
    return;
  }
  TStyleLine line;
  line.Canvas = &c;
  line.SetPenWidth(2);
  auto solid = [&](std::int32_t Colour) {
    c.SetPenColor(Colour);
    line.SetLineType(1);
    line.MoveTo(SampleStart, mid);
    line.LineTo(SampleStart + SampleLength, mid);
  };
  const TLPat* own = ListedPattern(Index);
  // Position 9 always uses the built-in sample; positions 5 to 8 do so when their pattern in the
  // settings' table has WDef set. The count is tested first so that no entry beyond the loaded
  // ones is read.
  const bool builtIn = Index == 9 || (Index >= 5 && Index <= 8 && Index - 4 <= IniLinePatCount && IniLinePats[Index - 4].WDef);
  if (Index == 3) {
    solid(FocusGrey);
  } else if (Index == 4) {
    solid(0);
  } else if (builtIn) {
    line.SetLineType(0);
    line.SetPattern(BuiltInSample(Index));
    line.MoveTo(SampleStart, mid);
    line.LineTo(SampleStart + SampleLength, mid);
  } else if (own) {
    // LineSampleRuns has already cut the sample into dashes, so each piece is drawn with the same
    // line type as the solid samples. Pieces that rounding has shrunk to nothing are passed over.
    line.SetLineType(1);
    for (const auto& [from, to] : LineSampleRuns(*own, SampleStart)) {
      line.MoveTo(from, mid);
      if (to > from) line.LineTo(to, mid);
    }
  }
  c.SetPenColor(0);
  if (Index >= 3 && Index <= 9) c.TextOut(LabelX, 1, FixedLabels[Index - 3]);
  else if (own) c.TextOut(LabelX, 1, own->DataName);
  c.ReleaseDevice();
}

// --- Line width ---

void TMainAttributes::CB_LineWidthEnter() {
  // Remembers the text that Escape, a rejected entry or leaving the field brings back.
  if (M.CB_LineWidth) WidthTextBefore = QStringToSjis(M.CB_LineWidth->currentText());
}

// Typed text counts only once it is confirmed. ApplyLineWidthText moves WidthTextBefore along with
// each accepted width, so only an unconfirmed entry is undone here.
void TMainAttributes::CB_LineWidthExit() {
  if (!M.CB_LineWidth) return;
  if (QStringToSjis(M.CB_LineWidth->currentText()) != WidthTextBefore) M.CB_LineWidth->setEditText(SjisToQString(WidthTextBefore));
}

// Digits, "%" and the point go through to the edit. Escape restores the remembered text, Return
// applies the typed one and enters it in the history, and another character such as a letter is
// dropped by setting Key to 0.
void TMainAttributes::CB_LineWidthKeyPress(char& Key) {
  if (IsNumberComboChar(Key, true)) return;
  if (Key == 27) {
    M.CB_LineWidth->setEditText(SjisToQString(WidthTextBefore));
    return;
  }
  if (Key == '\r') {
    Key = 0;
    if (M.NoActiveDrawing()) return;
    ApplyLineWidthText(QStringToSjis(M.CB_LineWidth->currentText()), true);
    return;
  }
  Key = 0;
}

void TMainAttributes::CB_LineWidthClick() {
  if (!M.CB_LineWidth) return;
  const std::string text = QStringToSjis(M.CB_LineWidth->currentText());
  // This entry is a command and not a width, so it must not become the remembered text.
  if (text == "履歴のクリア") return;
  WidthTextBefore = text;
  // A width picked from the list is applied without touching the history's order.
  if (!M.NoActiveDrawing()) ApplyLineWidthText(text, false);
}

// Applies a width to the current drawing, the remembered input and the selection. The callers must
// have checked that a drawing is active, as the pointer is used without a test. An accepted number
// is shown in uniform form: "0.5" becomes "0.5mm".
void TMainAttributes::ApplyLineWidthText(const std::string& Text, bool AddToHistory) {
  TFCadMDI& d = *M.CurrentDrawing;
  std::uint8_t sw = 0;
  double width = 0;
  // A text that is no number (one with "%" in it) changes nothing: the combo shows
  // what it showed before.
  if (!LineWidthFromText(Text, sw, width)) {
    M.CB_LineWidth->setEditText(SjisToQString(WidthTextBefore));
    return;
  }
  std::string shown = Text;
  if (width >= 0) {
    shown = FloatToStrGeneral(width) + "mm";
  } else if (sw == 0) {
    // Reached only by a negative number, for the source names already carry a switch of 1 to 3. It
    // is treated as the pen's width.
    sw = 1;
    shown = "ﾍﾟﾝ幅";
  }
  d.InpData.LineWidth = width;
  d.InpData.LineUseWidthSw = sw;
  M.CB_LineWidth->setEditText(SjisToQString(shown));
  // Only real widths enter the history; the three sources have fixed places at the top of the
  // list.
  if (AddToHistory && sw == 0) AddWidthHistory(shown);
  WidthTextBefore = shown;
  M.RememberedInput.LineWidth = width;
  M.RememberedInput.LineUseWidthSw = sw;
  d.ApplyAttrToSelection(2);
  if (d.DrawArea) d.DrawArea->Repaint();
}

// --- Width history ---

namespace {
constexpr int WidthSourceCount = 3;  // "ﾍﾟﾝ幅", "ﾚｲﾔ幅", "ﾌﾞﾛｯｸ幅" stay on top
constexpr int WidthHistoryCount = 10;

// The width combo's entries below its three sources as a history list.
class TWidthHistory : public THistoryList {
public:
  explicit TWidthHistory(QComboBox& C) : Combo(C) {}
  // History index 0 is combo item 3. A combo with fewer than three entries counts as an empty
  // history and not as a negative one.
  int Count() const override { return std::max(0, Combo.count() - WidthSourceCount); }
  std::string Entry(int Index) const override { return QStringToSjis(Combo.itemText(Index + WidthSourceCount)); }
  void Remove(int Index) override { Combo.removeItem(Index + WidthSourceCount); }
  void InsertFirst(const std::string& Text) override { Combo.insertItem(WidthSourceCount, SjisToQString(Text)); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> list;
    for (int i = 0; i < Count(); ++i) list.push_back(Entry(i));
    return list;
  }

private:
  QComboBox& Combo;
};

THistoryStore WidthStore() {
  THistoryStore store;
  // The file name is appended directly, so SettingsDir has to end with its delimiter.
  store.SetHisIniFile(SettingsDir + "His_PenW.ini");
  store.SetHistoryCount(WidthHistoryCount);
  return store;
}
}  // namespace

// Replaces the combo's history with the stored one. If nothing can be loaded, the present entries
// stay. The shown text is put back at the end because removing and inserting items can change it.
void TMainAttributes::LoadWidthHistory() {
  if (!M.CB_LineWidth || SettingsDir.empty()) return;
  std::vector<std::string> entries;
  if (!WidthStore().LoadEntries(ComponentName(*M.CB_LineWidth), entries)) return;
  const QString shown = M.CB_LineWidth->currentText();
  TWidthHistory history(*M.CB_LineWidth);
  while (history.Count() > 0) history.Remove(0);
  // Each insertion goes to the top, so the list is walked from its end: for stored entries A, B,
  // first B and then A goes in, and the order stays A, B.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e)
    if (!IsBlankHistoryText(*e)) history.InsertFirst(*e);
  M.CB_LineWidth->setEditText(shown);
}

// Puts the width in the list and saves the whole list at once. Without a settings folder the
// history lasts only as long as the combo.
void TMainAttributes::AddWidthHistory(const std::string& Text) {
  TWidthHistory history(*M.CB_LineWidth);
  AddHistoryEntry(history, Text, WidthHistoryCount);
  M.CB_LineWidth->setEditText(SjisToQString(Text));
  if (!SettingsDir.empty()) WidthStore().SaveEntries(ComponentName(*M.CB_LineWidth), history.Entries());
}

// --- Line and text colour ---

void TMainAttributes::CB_LineColorChange() {
  // Takes over the chosen colour for lines or for text, depending on the running operation, then
  // passes it to the text box, the remembered input and, in select mode, the selection.
  if (!M.CB_LineColor) return;
  if (M.OpeType == OpeSlot::None && M.NoActiveDrawing()) return;
  if (!M.CurrentDrawing) return;
  TFCadMDI& d = *M.CurrentDrawing;
  const int item = M.CB_LineColor->currentIndex();
  const std::int32_t colour = M.CB_LineColor->ColorAt(item);
  // Entries 0, 1 and 2 mean the colour of the pen, layer and block and give modes 1, 2 and 3. Any
  // other entry is a colour of its own with mode 0.
  const std::uint8_t mode = item == 0 ? 1 : item == 1 ? 2 : item == 2 ? 3 : 0;
  const bool text = !M.IsLineColorOpe();
  const bool loading = M.CadSub && M.CadSub->TextLoadGuard;
  TSRichEdit* box = M.CadSub ? dynamic_cast<TSRichEdit*>(M.CadSub->PanelControl(0, "CB_MTextBox")) : nullptr;
  if (text) {
    d.InpData.TextCol = colour;
    d.InpData.TextUseColSw = mode;
  } else {
    d.InpData.LineCol = colour;
    d.InpData.LineUseColSw = mode;
  }
  // While TextLoadGuard is set, the choice is not written to the text box.
  if (!loading && box) {
    if (item == 0) box->SetPenColor(colour);
    else if (item == 1) box->SetLayerColor(colour);
    else if (item == 2) box->SetBlockColor(colour);
    else box->SetColor(colour);
  }
  M.RememberedInput.LineCol = d.InpData.LineCol;
  M.RememberedInput.TextCol = d.InpData.TextCol;
  M.RememberedInput.LineUseColSw = d.InpData.LineUseColSw;
  M.RememberedInput.TextUseColSw = d.InpData.TextUseColSw;
  M.RememberedInput.FillUseColSw = d.InpData.FillUseColSw;
  M.RememberedInput.Fill2UseColSw = d.InpData.Fill2UseColSw;
  if (M.OpeType == OpeSlot::Select) d.ApplyAttrToSelection(3);
}

// Fills the list from the remembered custom colours; the caller passes it in empty and reads the
// lines afterwards.
void TMainAttributes::CB_LineColorButtonClickBefore(std::vector<std::string>& CustomList) {
  SaveCustomColors(CustomList);
}

void TMainAttributes::CB_LineColorButtonClickAfter(const std::vector<std::string>& CustomList) {
  LoadCustomColors(CustomList);
}

namespace {
// A Windows colour holds red in the lowest byte and blue in the third, the reverse of the usual
// RRGGBB: 0x0000FF is pure red.
QColor FromWindowsColour(std::uint32_t C) { return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF)); }
std::int32_t ToWindowsColour(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }
}  // namespace

// Runs the colour dialog for the custom entry. The sixteen custom colours go into Qt's shared
// table before the dialog opens and are read back after it closes.
void TMainAttributes::CB_LineColorCustomClick() {
  TColorComboBox& combo = *M.CB_LineColor;
  std::vector<std::string> list;
  CB_LineColorButtonClickBefore(list);
  // The dialog's sixteen custom colours are the lines "ColorA=" .. "ColorP=" + hex.
  for (int i = 0; i < 16 && i < static_cast<int>(list.size()); ++i) {
    const std::size_t eq = list[std::size_t(i)].find('=');
    // The digits after "=" are read as hexadecimal; a line without "=" gives 0, which is black.
    const unsigned long v = eq == std::string::npos ? 0 : std::strtoul(list[std::size_t(i)].c_str() + eq + 1, nullptr, 16);
    QColorDialog::setCustomColor(i, FromWindowsColour(static_cast<std::uint32_t>(v)));
  }
  QColorDialog dialog(FromWindowsColour(static_cast<std::uint32_t>(combo.CustomColor())), &M);
  dialog.setObjectName(QStringLiteral("CB_LineColorDialog"));
  // Qt's own dialog is requested because the sixteen colours are exchanged through its custom
  // colour table.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  list.clear();
  for (int i = 0; i < 16; ++i) {
    char line[24];
    std::snprintf(line, sizeof line, "Color%c=%x", 'A' + i, static_cast<unsigned>(ToWindowsColour(QColorDialog::customColor(i))));
    list.emplace_back(line);
  }
  // This comes before the test for cancel, so custom colours edited in the dialog are kept even if
  // no colour was chosen.
  CB_LineColorButtonClickAfter(list);
  if (!chosen) {
    // The combo shows again what the current input settings hold.
    if (M.CurrentDrawing) {
      const TInpData& in = M.CurrentDrawing->InpData;
      const bool text = !M.IsLineColorOpe();
      const std::uint8_t mode = text ? in.TextUseColSw : in.LineUseColSw;
      // The reverse of the mapping in CB_LineColorChange: modes 1 to 3 go back to entries 0 to 2.
      // setCurrentIndex does not emit activated, so restoring the display applies nothing.
      if (mode >= 1 && mode <= 3) combo.setCurrentIndex(mode - 1);
      else SelectColorComboColor(combo, text ? in.TextCol : in.LineCol);
    }
    return;
  }
  // The custom colour must be stored before its entry is selected and applied, since
  // CB_LineColorChange reads the colour from that entry. It is called directly because selecting
  // the entry in code does not trigger it.
  combo.SetCustomColor(ToWindowsColour(dialog.selectedColor()));
  combo.setCurrentIndex(combo.CustomIndex());
  CB_LineColorChange();
}

// --- Wiring ---

void TMainAttributes::Bind() {
  BindZoom();
  // The opened lists are as wide as their entries, whatever the combos' width on the bar.
  for (QComboBox* combo : {M.CB_Pen, M.CB_LStyle, M.CB_LStyleCL})
    if (combo) combo->view()->setMinimumWidth(124);
  if (auto* pen = dynamic_cast<TOwnerDrawCombo*>(M.CB_Pen)) {
    pen->DrawItem = [this](QImage& I, int Index, bool Focused) { CB_PenDrawItem(I, Index, Focused); };
    pen->FitFieldTo(PenEntryWidth());
  }
  for (QComboBox* combo : {M.CB_LStyle, M.CB_LStyleCL})
    if (auto* styles = dynamic_cast<TOwnerDrawCombo*>(combo))
      styles->DrawItem = [this](QImage& I, int Index, bool Focused) { CB_LStyleDrawItem(I, Index, Focused); };
  // The activated signal comes only from a choice by the user. Code may therefore set a combo to
  // match a drawing without changing the input or the selection.
  QObject::connect(M.CB_Pen, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_PenChange(); });
  QObject::connect(M.CB_LStyle, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_LStyleChange(); });
  QObject::connect(M.CB_LineColor, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
    // The custom entry opens the dialog first, which calls CB_LineColorChange itself once a colour
    // is accepted.
    if (Index == M.CB_LineColor->CustomIndex()) CB_LineColorCustomClick();
    else CB_LineColorChange();
  });
  // The watcher needs no stored pointer, as the combo owns it. The combo is dereferenced here and
  // must exist before Bind runs.
  new TComboEditWatch(*M.CB_LineWidth, [this] { CB_LineWidthEnter(); }, [this] { CB_LineWidthExit(); },
                      [this](char& Key) { CB_LineWidthKeyPress(Key); });
  QObject::connect(M.CB_LineWidth, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_LineWidthClick(); });
}
