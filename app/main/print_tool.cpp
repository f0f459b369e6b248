/*
 * Builds the floating print window and the print options panel, and turns what the user does there
 * into changes of the current drawing. The print rate is kept in the drawing's InpData.PrintRate:
 * the edit, the arrows and the rate menu write it there, and UpdatePrintFrame then brings the
 * frame up to date. ShowFor fills the window from a drawing, while the handlers look up the
 * current drawing anew at each event. PreparePrintPanel and ReadPrintPanel carry the options from
 * DrawingSettings to the panel and back, one before the dialog and one after it is accepted.
 */
#include "app/main/print_tool.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/print_range/print_range_command.h"
#include "app/commands/print_range/print_tool_link.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "app/window/print_render.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/float_text.h"

TPrintTool* PrintTool = nullptr;

namespace {
QString Q(const std::string& Sjis) { return SjisToQString(Sjis); }

// Text that is no whole number gives 0, which Edt_PrintRateExit then refuses as below 10.
std::int32_t IntOrZero(const std::string& Text) {
  std::int32_t v = 0;
  return TryStrToInt(Text, v) ? v : 0;
}

// Watches the rate edit: leaving it and releasing Enter.
class TRateEditWatch : public QObject {
public:
  TRateEditWatch(TPrintTool& Tool, QObject* Parent) : QObject(Parent), Tool(Tool) {}
  // Only looks on: the base class returns false, so the edit still handles the event itself.
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() == QEvent::FocusOut) Tool.Edt_PrintRateExit();
    else if (E->type() == QEvent::KeyRelease) Tool.Edt_PrintRateKeyUp(static_cast<QKeyEvent*>(E)->key());
    return QObject::eventFilter(O, E);
  }
  TPrintTool& Tool;
};

// Codes 1 to 9 run down each column, the left column first: 1 is upper left, 3 lower left, 5 the
// centre and 7 upper right.
const char* const BasePointNames[9] = {"左上", "左中", "左下", "中上", "中心", "中下", "右上", "右中", "右下"};
}  // namespace

std::string BasePointName(std::uint8_t Code) {
  if (Code < 1 || Code > 9) return std::string();
  return BasePointNames[Code - 1];
}

TPrintUpDown::TPrintUpDown(QWidget* Parent) : QWidget(Parent) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  Up = new QToolButton(this);
  Up->setArrowType(Qt::UpArrow);
  Down = new QToolButton(this);
  Down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {Up, Down}) {
    b->setFixedSize(16, 11);
    // Holding an arrow down sends clicked repeatedly, and each one makes a full Step with its
    // OnClick.
    b->setAutoRepeat(true);
    l->addWidget(b);
  }
  QObject::connect(Up, &QToolButton::clicked, this, [this] { Step(true); });
  QObject::connect(Down, &QToolButton::clicked, this, [this] { Step(false); });
}

// Keeps Position within Min and Max: with the default limits a step up from 253 gives 255, not
// 258. OnClick is not called from here, so the rate can be shown without setting off the handler.
void TPrintUpDown::SetPosition(std::int32_t Value) { Position = std::clamp(Value, Min, Max); }

// Position changes before OnClick runs, so the handler reads the new value. OnClick also comes
// when a limit held the position where it was.
void TPrintUpDown::Step(bool StepUp) {
  SetPosition(Position + (StepUp ? Increment : -Increment));
  if (OnClick) OnClick();
}

TPrintTool::TPrintTool(TFCadMain& M) : QObject(&M), Main(M) {
  PrintTool = this;
  // --- tw97Print ---
  tw97Print = new QWidget(&Main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  tw97Print->setObjectName(QStringLiteral("tw97Print"));
  tw97Print->setWindowTitle(Q("指定位置印刷"));
  auto* rows = new QVBoxLayout(tw97Print);
  rows->setContentsMargins(4, 4, 4, 4);
  rows->setSpacing(3);
  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  rows->addLayout(row1);
  rows->addLayout(row2);
  // The buttons made here share SB_PrintExitClick; the Tag, captured by value, picks the case
  // there.
  auto button = [this](const std::string& Name, const std::string& Caption, int Tag, int Width, QHBoxLayout* Row) {
    TShineSpeedButton* b = MakeButton(tw97Print, Caption, "", Width);
    b->setObjectName(QString::fromLatin1(Name.c_str()));
    b->OnClick = [this, Tag](TShineSpeedButton&) { SB_PrintExitClick(Tag); };
    Row->addWidget(b);
    return b;
  };
  SB_PrintExit = button("SB_PrintExit", "中止", 99, 44, row1);
  SB_PrintRange = button("SB_PrintRange", "範囲移動", 4, 64, row1);
  // A group of its own that allows all up makes this a toggle: a second click releases it, and its
  // state tells whether the frame is being moved.
  SB_PrintRange->SetGroupIndex(99);
  SB_PrintRange->SetAllowAllUp(true);
  SB_PrintOK = button("SB_PrintOK", "印刷", 1, 44, row1);
  SB_PrintKITEN = button("SB_PrintKITEN", "基準点", 2, 64, row1);
  SB_PrintKpopup = button("SB_PrintKpopup", "▼", 3, 16, row1);
  SB_PrintTate = button("SB_PrintTate", "縦", 5, 28, row1);
  SB_PrintYoko = button("SB_PrintYoko", "横", 6, 28, row1);
  // The two orientations share a group so that one of them is down at a time, which is why
  // SB_PrintExitClick asks SB_PrintTate alone.
  for (TShineSpeedButton* b : {SB_PrintTate, SB_PrintYoko}) b->SetGroupIndex(1);
  SB_PrintTate->SetDown(true);
  Chk_PrintOutExit = new QCheckBox(Q("印刷後、指定位置印刷を終了する"), tw97Print);
  Chk_PrintOutExit->setObjectName(QStringLiteral("Chk_PrintOutExit"));
  row2->addWidget(Chk_PrintOutExit);
  Edt_PrintRate = new QLineEdit(QStringLiteral("100"), tw97Print);
  Edt_PrintRate->setObjectName(QStringLiteral("Edt_PrintRate"));
  // Four characters are enough for 1000, the highest rate that Edt_PrintRateExit accepts.
  Edt_PrintRate->setMaxLength(4);
  Edt_PrintRate->setFixedWidth(44);
  Edt_PrintRate->setToolTip(Q("印刷時の拡縮倍率 [％]"));
  Edt_PrintRate->setAttribute(Qt::WA_InputMethodEnabled, false);
  row2->addWidget(Edt_PrintRate);
  SB_PrintRate = MakeButton(tw97Print, "▼", "", 16);
  SB_PrintRate->setObjectName(QStringLiteral("SB_PrintRate"));
  SB_PrintRate->OnClick = [this](TShineSpeedButton&) { SB_PrintRateClick(); };
  row2->addWidget(SB_PrintRate);
  UDB_PrintRate = new TPrintUpDown(tw97Print);
  UDB_PrintRate->setObjectName(QStringLiteral("UDB_PrintRate"));
  UDB_PrintRate->setToolTip(Q("印刷時の拡縮率（％） [ 左下原点 ]"));
  UDB_PrintRate->OnClick = [this] { UDB_PrintRateClick(); };
  row2->addWidget(UDB_PrintRate);
  row2->addWidget(new QLabel(QStringLiteral("%"), tw97Print));
  QObject::connect(Edt_PrintRate, &QLineEdit::textChanged, tw97Print, [this] { Edt_PrintRateChange(); });
  // The watch is a child of the edit and is deleted with it.
  Edt_PrintRate->installEventFilter(new TRateEditWatch(*this, Edt_PrintRate));

  PM_Kiten = new QMenu(tw97Print);
  PM_Kiten->setObjectName(QStringLiteral("PM_Kiten"));
  // In the same order as BasePointNames, so tag - 1 finds both the object name and the caption.
  const char* const kitenNames[9] = {"PMK_KitenLT", "PMK_KitenLC", "PMK_KitenLB", "PMK_KitenCT", "PMK_KitenCC",
                                     "PMK_KitenCB", "PMK_KitenRT", "PMK_KitenRC", "PMK_KitenRB"};
  for (int tag = 1; tag <= 9; ++tag) {
    QAction* a = AddMenuAction(PM_Kiten, BasePointNames[tag - 1], [this, tag] { PMK_KitenRBClick(tag); });
    a->setObjectName(QString::fromLatin1(kitenNames[tag - 1]));
    a->setData(tag);
  }
  PM_PrintRate = new QMenu(tw97Print);
  PM_PrintRate->setObjectName(QStringLiteral("PM_PrintRate"));
  const struct {
    const char* Name;
    const char* Caption;
    // The rate itself in percent. One paper size down shortens each side to about 0.707, so A3 on
    // A4 is 71 and A2 on A4 is 50.
    int Tag;
  } rates[] = {{"PMK_Print100", "100%", 100},
               {"PMK_Print71", " 71% [A3→A4]", 71},
               {"PMK_Print50", " 50% [A2→A4]", 50},
               {"PMK_Print35", " 35% [A1→A4]", 35},
               {"PMK_Print25", " 25% [A0→A4]", 25}};
  for (const auto& r : rates) {
    const int tag = r.Tag;
    QAction* a = AddMenuAction(PM_PrintRate, r.Caption, [this, tag] { PMK_Print25Click(tag); });
    a->setObjectName(QString::fromLatin1(r.Name));
    a->setData(tag);
  }
  tw97Print->adjustSize();
  tw97Print->setFixedSize(tw97Print->sizeHint());
  tw97Print->hide();

  // --- Pnl_Print ---
  Pnl_Print = new QWidget(&Main);
  Pnl_Print->setObjectName(QStringLiteral("Pnl_Print"));
  Pnl_Print->setWindowTitle(Q("印刷設定"));
  auto* pl = new QVBoxLayout(Pnl_Print);
  Chk_PrintPos = new QCheckBox(Q("印刷位置を指示"), Pnl_Print);
  Chk_PrintPos->setObjectName(QStringLiteral("Chk_PrintPos"));
  pl->addWidget(Chk_PrintPos);
  GB_PrintPos = new QGroupBox(Q("作図オフセット距離"), Pnl_Print);
  auto* gl = new QHBoxLayout(GB_PrintPos);
  EB_XOffs = new QLineEdit(GB_PrintPos);
  EB_YOffs = new QLineEdit(GB_PrintPos);
  EB_XOffs->setObjectName(QStringLiteral("EB_XOffs"));
  EB_YOffs->setObjectName(QStringLiteral("EB_YOffs"));
  gl->addWidget(new QLabel(Q("Ｘ位置"), GB_PrintPos));
  gl->addWidget(EB_XOffs);
  gl->addWidget(new QLabel(Q("Ｙ位置"), GB_PrintPos));
  gl->addWidget(EB_YOffs);
  gl->addWidget(new QLabel(QStringLiteral("mm"), GB_PrintPos));
  pl->addWidget(GB_PrintPos);
  Chk_PrintCol = new QCheckBox(Q("カラー印刷"), Pnl_Print);
  Chk_PrintCol->setObjectName(QStringLiteral("Chk_PrintCol"));
  pl->addWidget(Chk_PrintCol);
  pl->addStretch();
  Pnl_Print->hide();
}

TPrintTool::~TPrintTool() {
  // Empties the link first, as its callbacks hold this tool. PrintTool is cleared only while it
  // still points here.
  PrintToolLink = TPrintToolLink();
  if (PrintTool == this) PrintTool = nullptr;
}

// Changes only what is shown, not the drawing's rate. QLineEdit sends textChanged for setText too,
// and WritingRate keeps Edt_PrintRateChange from taking that as typing.
void TPrintTool::ShowRate(std::int32_t Rate) {
  WritingRate = true;
  Edt_PrintRate->setText(QString::number(Rate));
  WritingRate = false;
  UDB_PrintRate->SetPosition(Rate);
}

void TPrintTool::ShowBasePoint(std::uint8_t Code) {
  // The button shows the chosen point (the picture of the original is its name here).
  const std::string name = BasePointName(Code);
  // A code outside 1..9 has no name and is shown as point 3, lower left.
  SB_PrintKITEN->setToolTip(Q(name.empty() ? BasePointName(3) : name));
  SB_PrintKITEN->SetCaption("基準点:" + (name.empty() ? BasePointName(3) : name));
}

void TPrintTool::ShowFor(TFCadMDI& D) {
  Chk_PrintOutExit->setChecked(PrintFrameOf(D).FinishAfterPrint);
  // Shown before it is measured, because the frame geometry includes the title bar only once the
  // window has its frame.
  tw97Print->show();
  // The whole window, title bar included, lies on the main window's monitor: one left
  // off it comes back to the monitor's upper right, one partly off moves just inside.
  const QScreen* screen = Main.screen() ? Main.screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect avail = screen->availableGeometry();
    QRect r = tw97Print->frameGeometry();
    if (!avail.contains(r)) {
      if (!avail.intersects(r))
        r.moveTopLeft({avail.left() + avail.width() * 2 / 3 - r.width() / 2, avail.top() + avail.height() / 3});
      // QRect's right() is left + width - 1, hence the + 1: a window 300 wide on a 1920 wide area
      // starts at 1620 at most. The max is applied last, so a window wider than the monitor keeps
      // its left edge in view.
      r.moveLeft(std::max(avail.left(), std::min(r.left(), avail.right() + 1 - r.width())));
      r.moveTop(std::max(avail.top(), std::min(r.top(), avail.bottom() + 1 - r.height())));
      tw97Print->move(r.topLeft());
    }
  }
  ShowBasePoint(PrintFrameOf(D).FrameBasePoint);
  SB_PrintRange->SetDown(false);
  ShowRate(D.InpData.PrintRate);
  (PrintFrameOf(D).FrameOrientation != 0 ? SB_PrintYoko : SB_PrintTate)->SetDown(true);
}

void TPrintTool::Hide() { tw97Print->hide(); }

void TPrintTool::SB_PrintExitClick(int Tag) {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  switch (Tag) {
    case 1: PrintFrame(); break;
    case 2:
      // The reference point stays: the frame turns about it at the next update.
      PrintFrameOf(d).FrameBasePoint = NextFrameBasePoint(PrintFrameOf(d).FrameBasePoint);
      ShowBasePoint(PrintFrameOf(d).FrameBasePoint);
      break;
    case 3: PM_Kiten->popup(SB_PrintKpopup->mapToGlobal(QPoint(0, SB_PrintKpopup->height()))); break;
    case 4:
      d.SetXorPreview(1, XorMode::Hide);
      // The button has already changed when this runs: down leads to the Place step, released goes
      // back to Tool. Without a running command there is no step to set.
      if (Main.CadSub) Main.CadSub->Step = SB_PrintRange->Down() ? PrintRangeStep::Place : PrintRangeStep::Tool;
      break;
    case 5:
    case 6:
      // 0 stands for 縦 and 1 for 横, as ShowFor reads it when the window is shown again.
      PrintFrameOf(d).FrameOrientation = SB_PrintTate->Down() ? 0 : 1;
      UpdatePrintFrame(d);
      break;
    case 99:
      if (TShineSpeedButton* select = Main.OpeButtons[OpeSlot::Select]) select->Click();
      break;
    default: break;
  }
}

// Other than the button that steps through the points, a choice from the menu also recalculates
// FrameX and FrameY. MoveFrameBasePoint needs the old code for this, so it is saved before the new
// one is stored.
void TPrintTool::PMK_KitenRBClick(int Tag) {
  TFCadMDI* d = Main.GetActiveDrawing();
  if (!d) return;
  TPrintFrameFields& f = PrintFrameOf(*d);
  const std::uint8_t old = f.FrameBasePoint;
  ShowBasePoint(std::uint8_t(Tag));
  f.FrameBasePoint = std::uint8_t(Tag);
  MoveFrameBasePoint(FrameInputOf(*d, PrinterMetrics(ProgramPrinter())), old, std::uint8_t(Tag), f.FrameX,
                     f.FrameY);
  UpdatePrintFrame(*d);
}

// Runs at every change of the text, half-typed numbers included: typing 150 passes through 1 and
// 15. So the limits 10 to 1000 are not checked here and the frame is not updated; both wait until
// the edit is left.
void TPrintTool::Edt_PrintRateChange() {
  if (WritingRate || Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  const std::string text = QStringToSjis(Edt_PrintRate->text());
  const TTypedNumber step = TypedWholeNumber(text, RateShowsZero);
  if (step == TTypedNumber::Refuse) {
    // "1e308" typed would otherwise end as 308, "-20" as 20.
    Beep();
    ShowRate(d.InpData.PrintRate);
    return;
  }
  RateShowsZero = step == TTypedNumber::Zero;
  const std::int32_t rate = step == TTypedNumber::Zero ? 0 : IntOrZero(text);
  d.InpData.PrintRate = rate;
  // Rewritten only when the text differs from the plain number, since setText would move the
  // cursor to the end during normal typing.
  if (Edt_PrintRate->text() != QString::number(rate)) ShowRate(rate);
  UDB_PrintRate->SetPosition(rate);
}

void TPrintTool::Edt_PrintRateExit() {
  if (RefusingRate || Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  const std::int32_t rate = IntOrZero(QStringToSjis(Edt_PrintRate->text()));
  // 10 and 1000 are still accepted; 9, 1001 or an empty text bring the message and set the rate to
  // 100.
  if (rate < 10 || rate > 1000) {
    // The message box and setFocus can move the focus again. The flag keeps a further FocusOut
    // from bringing up a second message before this one is finished.
    RefusingRate = true;
    Beep();
    CadMessageDlg("１０～１０００までの数値を入力してください！", mtWarning, {mbOK});
    d.InpData.PrintRate = 100;
    // The edit shows the rate that now holds, not the refused text.
    ShowRate(100);
    Edt_PrintRate->setFocus();
    RefusingRate = false;
    UpdatePrintFrame(d);
    return;
  }
  d.InpData.PrintRate = rate;
  UpdatePrintFrame(d);
}

// Enter brings the frame up to date with the rate typed so far; the focus stays, so the limits are
// checked only on leaving.
void TPrintTool::Edt_PrintRateKeyUp(int Key) {
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
  if (TFCadMDI* d = Main.GetActiveDrawing()) UpdatePrintFrame(*d);
}

void TPrintTool::UDB_PrintRateClick() {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  const std::int32_t old = d.InpData.PrintRate;
  d.InpData.PrintRate = UDB_PrintRate->Position;
  ShowRate(UDB_PrintRate->Position);
  Edt_PrintRate->setFocus();
  // At the end of the arrows' range a click changes nothing, and the frame is left alone.
  if (old != d.InpData.PrintRate) UpdatePrintFrame(d);
}

void TPrintTool::SB_PrintRateClick() {
  PM_PrintRate->popup(Edt_PrintRate->mapToGlobal(QPoint(-2, Edt_PrintRate->height() - 2)));
}

void TPrintTool::PMK_Print25Click(int Tag) {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  // Choosing the rate that already holds changes nothing, so the frame need not be updated.
  if (d.InpData.PrintRate == Tag) return;
  d.InpData.PrintRate = Tag;
  ShowRate(Tag);
  UpdatePrintFrame(d);
}

void TPrintTool::PreparePrintPanel(int Mode) {
  Chk_PrintPos->setVisible(Mode != 2);
  // Hiding the box would leave an earlier tick in place, so the preview clears it as well, and the
  // next print dialog starts without it.
  if (Mode == 2) Chk_PrintPos->setChecked(false);
  Chk_PrintCol->setChecked(DrawingSettings.ColorOutput);
  EB_XOffs->setText(Q(FloatToStrGeneral(DrawingSettings.DrawOffsetX)));
  EB_YOffs->setText(Q(FloatToStrGeneral(DrawingSettings.DrawOffsetY)));
}

// To be called only after the dialog was accepted, as it overwrites the stored settings. An offset
// that is no number becomes 0; the earlier value is not kept.
void TPrintTool::ReadPrintPanel() {
  DrawingSettings.ColorOutput = Chk_PrintCol->isChecked();
  double v = 0;
  DrawingSettings.DrawOffsetX = TryStrToFloat(QStringToSjis(EB_XOffs->text()), v) ? v : 0;
  v = 0;
  DrawingSettings.DrawOffsetY = TryStrToFloat(QStringToSjis(EB_YOffs->text()), v) ? v : 0;
}
