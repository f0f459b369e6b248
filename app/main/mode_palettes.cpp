// The ten palettes, their windows and the mode-button events that open, drive and close
// them.
#include "app/main/mode_palettes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "app/main/cad_main.h"
#include "components/controls/shine_speed_button.h"
#include "platform/program_check.h"

// The table is built once and stays for the whole run, which the pointers given by
// PaletteOfModeButton and the Spec reference in each window rely on. N is also the index of a
// palette's window and timer, and the order of the rows is the order of the bands in PaletteRowAt.
// A row's number is not its value: the second measure row stores 2.
const std::vector<TPaletteSpec>& PaletteSpecs() {
  static const std::vector<TPaletteSpec> specs = {
      {1, {"SB_Mode20", "SB_Mode21", "SB_Mode22", "SB_Mode23"}, "TB_7", 87, 106, false,
       {{"SB_Select_Any", " フリー", 1}, {"SB_Select_Line", "  線", 2}, {"SB_Select_Text", " 文 字", 3},
        {"SB_Select_Sun", " 寸 法", 4}}},
      {2, {"SB_Mode03"}, "TB_8", 87, 155, false,
       {{"SB_ARC1", "   円", 5}, {"SB_ARC2", " 半 円", 6}, {"SB_ARC3", " 円弧１", 7}, {"SB_ARC4", " 円弧２", 8},
        {"SB_ARC5", " 円弧３", 9}, {"SB_ARC6", " 接 円 ", 10}}},
      {3, {"SB_Mode40"}, "TB_10", 87, 57, false, {{"SB_OffsMove", " 移 動", 12}, {"SB_OffsCopy", " 複 写", 13}}},
      {4, {"SB_Mode11"}, "TB_11", 89, 180, false,
       {{"SB_Sun1", "平行寸法", 24}, {"SB_Sun2", "長さ寸法", 25}, {"SB_Sun3", "角度寸法", 26},
        {"SB_Sun4", "半径寸法", 27}, {"SB_Sun5", "直径寸法", 28}, {"SB_Sun6", "円周寸法", 29},
        {"SB_Sun7", "中心記入", 30}, {"SB_Sun8", "一括記入", 31}}},
      {5, {"SB_Mode52"}, "TB_12", 90, 106, true,
       {{"SB_Measure1", "距離測定", 0}, {"SB_Measure2", "角度測定", 2}, {"SB_Measure3", "座標測定", 3},
        {"SB_Measure4", "面積測定", 4}}},
      {6, {"SB_Mode41"}, "TB_10", 87, 57, false, {{"SB_Ts_End", " 端 点 ", 20}, {"SB_Ts_Kjn", "基準線", 21}}},
      {7, {"SB_Mode01"}, "TB_8", 89, 155, false,
       {{"SB_Line_1", " 直 線", 32}, {"SB_Line_2", "垂直水平", 33}, {"SB_Line_3", " 円→円", 34},
        {"SB_Line_4", " 点→円", 35}, {"SB_Line_5", "円上点", 36}, {"SB_Line_6", "角度指定", 37}}},
      {8, {"SB_Mode02"}, "TB_8", 87, 57, false, {{"SB_Poly_Rect", " 矩 形", 22}, {"SB_Poly_Polygon", "多角形", 23}}},
      {9, {"SB_Mode04"}, "TB_8", 89, 106, false,
       {{"SB_Curve_1", " ベジェ", 38}, {"SB_Curve_2", "スプライン", 39}, {"SB_Curve_3", "B-ｽﾌﾟﾗｲﾝ", 40},
        {"SB_Curve_4", "手書き線", 41}}},
      {10, {"SB_Mode42"}, "TB_10", 89, 106, false,
       {{"SB_Filleting1", "角面(辺)", 42}, {"SB_Filleting2", "角面(面)", 43}, {"SB_Filleting3", "丸面", 44},
        {"SB_Filleting4", "凹面", 45}}},
  };
  return specs;
}

// Compares the whole name, so "SB_Mode21" finds palette 1; a mode button without variants gives
// null.
const TPaletteSpec* PaletteOfModeButton(const std::string& Name) {
  for (const TPaletteSpec& p : PaletteSpecs())
    for (const char* b : p.ModeButtons)
      if (Name == b) return &p;
  return nullptr;
}

// Both ends of a band belong to it: Y = 60 gives row 1, while 10 or 193 lie in no band and give
// -1. With the palette opening 12 pixels below the button's top, its first button at 3 begins at
// 15 here. The bands know nothing of a palette's length, so the caller must check the row against
// its buttons.
int PaletteRowAt(int Y) {
  static const int bands[8][2] = {{15, 41},   {42, 67},   {68, 92},   {93, 117},
                                  {118, 142}, {143, 167}, {168, 192}, {195, 221}};
  for (int row = 0; row < 8; ++row)
    if (Y >= bands[row][0] && Y <= bands[row][1]) return row;
  return -1;
}

// ShiftY is cleared first so that a shift from an earlier opening does not linger. A palette 155
// high opening at 1000 on a screen of 1080 would end at 1155: ShiftY becomes -75 and the top 925.
int KeepPaletteOnScreen(int Top, int Height, int ScreenHeight, std::int32_t& ShiftY) {
  ShiftY = 0;
  if (Top + Height <= ScreenHeight) return Top;
  ShiftY = ScreenHeight - (Top + Height);
  return ScreenHeight - Height;
}

TFCad_DDForm::TFCad_DDForm(const TPaletteSpec& S, QWidget* Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      Tag(S.N),
      Spec(S) {
  setObjectName(QStringLiteral("FCad_DDForm%1").arg(S.N));
  // With the no-focus flag this lets the palette appear in the middle of a drag without taking
  // activation from the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  Panel = new QWidget(this);
  Panel->setObjectName(QStringLiteral("SB_SpBar%1").arg(S.N));
  Panel->setGeometry(0, 0, S.Width, S.Height);
  Panel->setAutoFillBackground(true);
  Panel->hide();
  setFixedSize(S.Width, S.Height);
  static const int tops[8] = {3, 29, 54, 79, 104, 129, 154, 178};
  static const int measureTops[4] = {4, 29, 54, 79};
  for (std::size_t row = 0; row < S.Rows.size(); ++row) {
    auto* b = new TShineSpeedButton(Panel);
    b->setObjectName(QString::fromLatin1(S.Rows[row].Button));
    b->SetCaption(S.Rows[row].Caption);
    // The other methods put one row down and never raise the rest, so they count on this shared
    // group to keep a single choice.
    b->SetGroupIndex(1);
    const int top = S.SetsMeasureKind ? measureTops[row] : tops[row];
    const int height = std::string(S.Rows[row].Button) == "SB_ARC4" ? 26 : 25;
    b->setGeometry(1, top, S.Width - 5, height);
    b->SetDown(row == 0);
    Buttons.push_back(b);
  }
  // The dimension palette's last variant is chosen by its band only.
  if (S.N == 4) Buttons.back()->setVisible(false);
}

// Asks only for the down state, so the hidden last row of the dimension palette counts as well,
// giving 7.
int TFCad_DDForm::ChosenRow() const {
  for (std::size_t row = 0; row < Buttons.size(); ++row)
    if (Buttons[row]->Down()) return static_cast<int>(row);
  return -1;
}

// --- The main window's side ---

void TFCadMain::BuildPalettes() {
  for (const TPaletteSpec& p : PaletteSpecs()) {
    DDForms[std::size_t(p.N)] = new TFCad_DDForm(p, this);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // The interval is only a resting value; ModeButtonMouseDown sets the real delay before it
    // starts the timer.
    timer->setInterval(0);
    const int n = p.N;
    QObject::connect(timer, &QTimer::timeout, this, [this, n] { PaletteTimerFired(n); });
    Tmr_DDForm[std::size_t(n)] = timer;
    for (const char* name : p.ModeButtons) {
      TShineSpeedButton* b = FindModeButton(name);
      if (!b) continue;
      b->OnMouseDown = [this, n](TShineSpeedButton& Sender, TMouseButton, TShiftState Shift, int, int) {
        ModeButtonMouseDown(n, Sender, (Shift & ssLeft) != 0);
      };
      b->OnMouseMove = [this, n](TShineSpeedButton&, TShiftState Shift, int X, int Y) {
        ModeButtonMouseMove(n, (Shift & ssLeft) != 0, X, Y);
      };
      b->OnMouseUp = [this, n](TShineSpeedButton& Sender, TMouseButton, TShiftState, int X, int Y) {
        // X and Y are relative to the pressed button, so on one 25 wide X = 24 is still inside and
        // 25 is outside.
        ModeButtonMouseUp(n, Sender, X < 0 || X >= Sender.width() || Y < 0 || Y >= Sender.height());
      };
    }
  }
  // Palette 1 starts in the state a release leaves behind: the chosen row disabled and down.
  // Disabling raises the button, hence this order.
  DDForms[1]->Buttons[0]->setEnabled(false);
  DDForms[1]->Buttons[0]->SetDown(true);
}

// Searches the windows in order of their number and skips empty slots. An unknown name ends in the
// program check, not in a null result, so callers need not test for one.
TShineSpeedButton* TFCadMain::PaletteButton(const std::string& Name) const {
  for (const TFCad_DDForm* form : DDForms)
    if (form)
      for (TShineSpeedButton* b : form->Buttons)
        if (b->objectName() == QLatin1String(Name.c_str())) return b;
  ProgramCheckFailed("no palette button \"" + Name + "\" on the main window");
}

// Only palette N's timer may run; it starts when the press is a left one.
void TFCadMain::ArmPaletteTimer(int N) {
  // Starts at 1 because palettes are numbered from there. The timers must exist by now, so
  // BuildPalettes has to run before the first press.
  for (std::size_t i = 1; i < Tmr_DDForm.size(); ++i) {
    Tmr_DDForm[i]->stop();
    Tmr_DDForm[i]->setInterval(0);
  }
  ArmedPalette = N;
}

void TFCadMain::ModeButtonMouseDown(int N, TShineSpeedButton& Button, bool LeftDown) {
  // Stays false until the timer fires, which is how the release tells a short click from a drag
  // over the palette.
  PaletteShown = false;
  ArmPaletteTimer(N);
  if (LeftDown) {
    Tmr_DDForm[std::size_t(N)]->setInterval(200);
    Tmr_DDForm[std::size_t(N)]->start();
  }
  // A mode button's number is the one in its name.
  PaletteButtonTag = static_cast<std::uint8_t>(Button.objectName().mid(7).toInt());
}

void TFCadMain::PaletteTimerFired(int N) {
  Tmr_DDForm[std::size_t(N)]->setInterval(0);
  PaletteShown = true;
  // Pads to two digits: 3 becomes "003" and then "03", 20 becomes "0020" and then "20".
  const std::string digits = "00" + std::to_string(PaletteButtonTag);
  TShineSpeedButton* button = FindModeButton("SB_Mode" + digits.substr(digits.size() - 2));
  TFCad_DDForm* form = DDForms[std::size_t(N)];
  if (!button || !form) return;
  // The tool bar is looked for two levels above the button; when something else is there the bar
  // counts as docked.
  const auto* bar = qobject_cast<const QToolBar*>(button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr);
  const bool floating = bar && bar->isFloating();
  const QPoint at = button->mapToGlobal(QPoint(30, floating ? button->height() + 12 : 12));
  const QScreen* screen = button->screen();
  const int screenHeight = screen ? screen->geometry().height() : 0;
  form->move(at);
  form->show();
  // The shift is stored in PaletteShiftY because ModeButtonMouseMove must undo it when it turns
  // the pointer's height into a row.
  form->move(at.x(), KeepPaletteOnScreen(at.y(), form->height(), screenHeight, PaletteShiftY));
  form->Panel->show();
}

// The coordinates are those of the mode button, not of the palette. With a shift of -75 a pointer
// at Y = -15 counts as 60 and picks row 1. Outside X 20 to 100, between bands or below the last
// button nothing changes, so the row chosen last stays down.
void TFCadMain::ModeButtonMouseMove(int N, bool LeftDown, int X, int Y) {
  TFCad_DDForm* form = DDForms[std::size_t(N)];
  if (!LeftDown || !form || !form->Panel->isVisible() || X < 20 || X > 100) return;
  const int row = PaletteRowAt(Y - PaletteShiftY);
  if (row >= 0 && row < static_cast<int>(form->Buttons.size())) form->Buttons[std::size_t(row)]->SetDown(true);
}

void TFCadMain::ModeButtonMouseUp(int N, TShineSpeedButton& Button, bool ReleasedOutside) {
  TFCad_DDForm* form = DDForms[std::size_t(N)];
  // Stopped first, so that a timer still waiting cannot open the palette after the release.
  Tmr_DDForm[std::size_t(N)]->stop();
  Tmr_DDForm[std::size_t(N)]->setInterval(0);
  form->Panel->hide();
  form->hide();
  // Every release applies the variant that is down, so a short click starts the command
  // in the variant chosen last.
  const int row = form->ChosenRow();
  // With no row down the sub-mode and measure kind keep their values.
  if (row >= 0) {
    // Enabling or disabling raises a tool button, so the choice goes down again after.
    for (std::size_t r = 0; r < form->Buttons.size(); ++r) form->Buttons[r]->setEnabled(int(r) != row);
    form->Buttons[std::size_t(row)]->SetDown(true);
    SubModePreset = 2;
    const std::uint8_t value = form->Spec.Rows[std::size_t(row)].Value;
    // A palette sets one of the two values and leaves the other: "SB_Measure2" makes MeasureKind
    // 2, "SB_ARC3" makes OpeSubMode 7. The first row of palette 1 sets OpeSubMode to 1 only when
    // the pressed button's number is 20 to 23.
    if (form->Spec.SetsMeasureKind)
      MeasureKind = value;
    else if (N != 1 || row != 0)
      OpeSubMode = value;
    else if (PaletteButtonTag >= 20 && PaletteButtonTag <= 23)
      OpeSubMode = 1;
  }
  // The release normally happens over the palette, outside the button, where the button
  // gives no click of its own; back over the button its own click follows, and a second
  // one here would start the command twice.
  if (PaletteShown && ReleasedOutside) Button.Click();
}
