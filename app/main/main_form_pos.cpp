// The main window's own keys of "formpos.ini": its bounds and state, the tool-bar shape,
// visibility and layout, the screen display modes, the start-up input settings, the DXF
// choices of the save dialog and the colour dialog's custom colours. The file is read
// and written as a whole, so the sections of other windows survive.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/selection_input.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/command_mode_keys.h"
#include "app/main/form_positions.h"
#include "app/main/text_form_positions.h"
#include "app/main/main_window_parts.h"
#include "app/main/toolbar_layout.h"
#include "app/panels/hatch_panel.h"
#include "app/window/render/render_shared.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/custom_colors.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/named_child.h"

namespace {
const char* const MainWindow = "MainWindow";
// The whole text, brackets included, is the key; changing it would lose the stored shape. Its
// numbers are the values ToolBarLayout takes.
const char* const ShapeKey = "形状 [1.ワイド, 2.シンプル, 3.非表示]";
const char* const KeepKey = "フォーム位置保持";

std::string ToolBarKey(int N) { return "ツールバー表示" + std::to_string(N); }

// A base point 1..9; anything else is Default.
std::uint8_t BasePoint(std::int32_t V, std::uint8_t Default) { return std::uint8_t(V >= 1 && V <= 9 ? V : Default); }
// A colour source switch 0..3 or a byte value in range; anything else is Default.
std::uint8_t InRange(std::int32_t V, std::int32_t Lo, std::int32_t Hi, std::uint8_t Default) {
  // The test is on the full 32-bit value, before it is narrowed: 257 cast first would wrap to 1
  // and pass. A value out of range is replaced, not clamped, so InRange(9, 0, 3, 2) gives 2. Lo,
  // Hi and Default must themselves fit a byte.
  return std::uint8_t(V >= Lo && V <= Hi ? V : Default);
}
// Negative values pass here, unlike in Length; NaN, infinities and magnitudes from 1e9 up become
// Default.
double Finite(double V, double Default) { return std::isfinite(V) && std::fabs(V) < 1e9 ? V : Default; }

void ReadBounds(TFCadMain& M, const TIniFile& Ini) {
  // The present bounds serve as defaults, so a missing key leaves that value as it is.
  const QRect now = M.geometry();
  // A damaged file may hold any number: the window stays of a size a screen can show.
  auto read = [&](const char* Key, int Default, int Lo, int Hi) {
    // Clamped rather than replaced: a stored width of 50 opens as 100.
    return std::clamp(Ini.ReadInteger(MainWindow, Key, Default), Lo, Hi);
  };
  const int left = read("Left", now.left(), -20000, 20000), top = read("Top", now.top(), -20000, 20000);
  const int width = read("Width", now.width(), 100, 20000), height = read("Height", now.height(), 100, 20000);
  // The plain bounds are set before the maximised state, so the window has a normal size to return
  // to.
  M.setGeometry(left, top, width, height);
  // A minimised window is never restored; a maximised one opens maximised.
  if (Ini.ReadInteger(MainWindow, "State", 0) == 2) M.setWindowState(M.windowState() | Qt::WindowMaximized);
}

// Loads into InputState, while WriteInputKeys saves from RememberedInput. Keys without a fixed
// default fall back to what InputState already holds.
void ReadInputKeys(TFCadMain& M, const TIniFile& Ini) {
  TInpData& in = M.InputState;
  TMainAttributes& a = TMainAttributes::Of(M);
  a.RectSizeBase = BasePoint(Ini.ReadInteger("INPUTRECT", "基点", 5), 5);
  a.RectSizeW = Finite(Ini.ReadFloat("INPUTRECT", "W", 1000), 1000);
  a.RectSizeH = Finite(Ini.ReadFloat("INPUTRECT", "H", 1000), 1000);
  in.LStyle = Ini.ReadInteger("SubCom", "入力線種", in.LStyle);
  // 0 in memory means nothing chosen yet, so line type 1 stands in as the default.
  in.WideLStyle = Ini.ReadInteger("SubCom", "幅中心線入力線種", in.WideLStyle ? in.WideLStyle : 1);
  // Pen numbers run from 1 to 255; a stored 0 or 300 becomes pen 1.
  in.PenNo = InRange(Ini.ReadInteger("SubCom", "ペン番号", in.PenNo ? in.PenNo : 1), 1, 255, 1);
  in.LineUseColSw = InRange(Ini.ReadInteger("InpCol", "線分適用色SW", 2), 0, 3, 2);
  in.TextUseColSw = InRange(Ini.ReadInteger("InpCol", "文字適用色SW", 2), 0, 3, 2);
  in.FillUseColSw = InRange(Ini.ReadInteger("InpCol", "塗り適用色SW", 2), 0, 3, 2);
  in.Fill2UseColSw = InRange(Ini.ReadInteger("InpCol", "塗り適用色SW2", 2), 0, 3, 2);
  in.LineCol = Ini.ReadInteger("InpCol", "線色", 0);
  in.TextCol = Ini.ReadInteger("InpCol", "文字色", 0);
  in.FillCol = Ini.ReadInteger("InpCol", "塗色", 0xFF0000);
  in.Fill2Col = Ini.ReadInteger("InpCol", "塗色2", 0x0000FF);
  in.LineUseWidthSw = InRange(Ini.ReadInteger("InpLineW", "線幅適用SW", 1), 0, 3, 1);
  in.LineWidth = Finite(Ini.ReadFloat("InpLineW", "線幅", 0.13), 0.13);
  // An own width counts only with switch 0; under any other switch -1 marks it as unused. A stored
  // 0.5 with switch 1 therefore loads as -1, and a stored -1 with switch 0 as 0.13.
  if (in.LineUseWidthSw != 0) in.LineWidth = -1.0;
  else if (in.LineWidth < 0) in.LineWidth = 0.13;
  const double dot = Finite(Ini.ReadFloat("InpDot", "サイズ", 2.5), 2.5);
  // Finite lets negative numbers through, so the sign needs its own test here.
  in.DotSize = dot >= 0 ? dot : 2.5;
  in.RectBase = BasePoint(Ini.ReadInteger("InpRect", "基点", in.RectBase), 5);
}

void WriteInputKeys(TFCadMain& M, TIniFile& Ini) {
  const TInpData& in = M.RememberedInput;
  const TMainAttributes& a = TMainAttributes::Of(M);
  Ini.WriteInteger("INPUTRECT", "基点", a.RectSizeBase);
  Ini.WriteFloat("INPUTRECT", "W", a.RectSizeW);
  Ini.WriteFloat("INPUTRECT", "H", a.RectSizeH);
  Ini.WriteInteger("SubCom", "入力線種", in.LStyle);
  // A combo that doesn't exist yet or has no row chosen gives -1, and then the remembered line
  // type is written. Otherwise the row number must be turned into a line type, as the key holds
  // types and not rows.
  const int cl = M.CB_LStyleCL ? M.CB_LStyleCL->currentIndex() : -1;
  Ini.WriteInteger("SubCom", "幅中心線入力線種", cl >= 0 ? M.ComboIndexToLineType(cl) : in.WideLStyle);
  Ini.WriteInteger("SubCom", "ペン番号", in.PenNo);
  Ini.WriteInteger("InpCol", "線分適用色SW", in.LineUseColSw);
  Ini.WriteInteger("InpCol", "文字適用色SW", in.TextUseColSw);
  Ini.WriteInteger("InpCol", "塗り適用色SW", in.FillUseColSw);
  Ini.WriteInteger("InpCol", "塗り適用色SW2", in.Fill2UseColSw);
  Ini.WriteInteger("InpCol", "線色", in.LineCol);
  Ini.WriteInteger("InpCol", "文字色", in.TextCol);
  Ini.WriteInteger("InpCol", "塗色", in.FillCol);
  Ini.WriteInteger("InpCol", "塗色2", in.Fill2Col);
  Ini.WriteInteger("InpLineW", "線幅適用SW", in.LineUseWidthSw);
  Ini.WriteFloat("InpLineW", "線幅", in.LineWidth);
  Ini.WriteFloat("InpDot", "サイズ", in.DotSize);
  Ini.WriteInteger("InpRect", "基点", in.RectBase);
}

// A length the commands start from: finite and not negative, else Default.
double Length(double V, double Default) { return std::isfinite(V) && V >= 0 && V < 1e9 ? V : Default; }

// The values the commands' panels start from ("INPUT", and "矩形ポリライン生成").
struct TInputKey {
  const char* Key;
  // A pointer to member lets one table serve both directions, so a key is read back into the field
  // it was written from.
  double TMainLink::*Field;
};
// The order is that of FilletSizes: entry i names the key of size i, so moving an entry would
// exchange stored values.
const char* const FilletKeys[6] = {"Fillet1_Haba1", "Fillet1_Haba2", "Fillet2_Haba1",
                                   "Fillet3_Haba1", "Fillet4_Haba1", "Fillet4_Haba2"};
// Paired by index with HatchPanelSizes, which is shared and not part of the TMainLink passed in.
const char* const HatchKeys[4] = {"Hatch_Pitch1", "Hatch_Pitch2", "Hatch_W", "Hatch_H"};

// Save chooses the direction: true writes the fields out and returns before the reading half,
// false reads them with their defaults.
void ExchangeInputDefaults(TIniFile& Ini, TMainLink& M, bool Save) {
  const TInputKey lengths[] = {{"R", &TMainLink::DefaultRadius},
                               {"DotSize", &TMainLink::SavedDotSize},
                               {"OffsHaba", &TMainLink::WideLineWidth}};
  // Parallel to lengths by index: R starts at 0, DotSize at 2.5, OffsHaba at 10. A new length
  // needs an entry in both.
  const double defaults[] = {0, 2.5, 10};
  struct TFlag {
    const char* Key;
    bool TMainLink::*Field;
    bool Default;
  };
  const TFlag flags[] = {{"OverLap_Layer", &TMainLink::OverlapByLayer, true},
                         {"OverLap_Pen", &TMainLink::OverlapByPen, false},
                         {"OverLap_Color", &TMainLink::OverlapByColor, true},
                         {"LinePos", &TMainLink::PointRelative, false}};
  if (Save) {
    Ini.WriteFloat("INPUT", "DIST", M.SavedDistance);
    for (const TInputKey& k : lengths) Ini.WriteFloat("INPUT", k.Key, M.*k.Field);
    for (int i = 0; i < 6; ++i) Ini.WriteFloat("INPUT", FilletKeys[i], M.FilletSizes[std::size_t(i)]);
    for (int i = 0; i < 4; ++i) Ini.WriteFloat("INPUT", HatchKeys[i], HatchPanelSizes[std::size_t(i)]);
    for (const TFlag& f : flags) Ini.WriteBool("INPUT", f.Key, M.*f.Field);
    Ini.WriteBool("SubCom", "矩形ポリライン生成", M.MakePolygon);
    return;
  }
  // The distance may be negative, so it goes through Finite; the sizes below go through Length,
  // which turns a negative number into the default.
  M.SavedDistance = Finite(Ini.ReadFloat("INPUT", "DIST", 0), 0);
  // Both the saved and the working distance start from the file, but only the saved one is written
  // back.
  M.DefaultDistance = M.SavedDistance;
  for (std::size_t i = 0; i < std::size(lengths); ++i)
    M.*lengths[i].Field = Length(Ini.ReadFloat("INPUT", lengths[i].Key, defaults[i]), defaults[i]);
  // Must follow the loop above, which fills SavedDotSize from the file.
  M.DotMarkSize = M.SavedDotSize;
  for (int i = 0; i < 6; ++i) M.FilletSizes[std::size_t(i)] = Length(Ini.ReadFloat("INPUT", FilletKeys[i], 10), 10);
  for (int i = 0; i < 4; ++i) HatchPanelSizes[std::size_t(i)] = Length(Ini.ReadFloat("INPUT", HatchKeys[i], 10), 10);
  for (const TFlag& f : flags) M.*f.Field = Ini.ReadBool("INPUT", f.Key, f.Default);
  // Without the key rectangles stay separate lines, as a first start has always drawn them.
  M.MakePolygon = Ini.ReadBool("SubCom", "矩形ポリライン生成", M.MakePolygon);
}

// The export options of "OutPut" beside the DXF ones.
void ExchangeExportKeys(TIniFile& Ini, TFCadMain& M, bool Save) {
  TMainAttributes::TExportChoices& e = TMainAttributes::Of(M).Export;
  if (Save) {
    // Fetches what the save dialog shows now; without it the values loaded at the start would be
    // written again. DxfVersion is kept in the main window and isn't part of this fetch.
    TMainAttributes::Of(M).TakeExportChoices();
    Ini.WriteInteger("OutPut", "JWW", e.JwwVersion);
    Ini.WriteBool("OutPut", "JWW_Img", e.JwwImage);
    Ini.WriteInteger("OutPut", "DXF", M.DxfVersion);
    Ini.WriteInteger("OutPut", "Scale", e.Scale);
    Ini.WriteInteger("OutPut", "Block", e.Block);
    Ini.WriteBool("OutPut", "SXF_AreaScale", e.SxfAreaScale);
    Ini.WriteBool("OutPut", "SXF_AreaMove", e.SxfAreaMove);
    return;
  }
  // A missing key counts as 351, but a number outside the list, such as 500, ends as 700, because
  // that is set first and replaced only on a match.
  const std::int32_t jww = Ini.ReadInteger("OutPut", "JWW", 351);
  e.JwwVersion = 700;
  for (const std::int32_t v : {700, 600, 420, 351, 300, 230})
    if (jww == v) e.JwwVersion = v;
  e.JwwImage = Ini.ReadBool("OutPut", "JWW_Img", true);
  // 0 is R12; every other choice, the first start's 4 included, R14.
  M.DxfVersion = Ini.ReadInteger("OutPut", "DXF", 4) == 0 ? 0 : 2;
  e.Scale = Ini.ReadInteger("OutPut", "Scale", 0);
  e.Block = Ini.ReadInteger("OutPut", "Block", 0);
  e.SxfAreaScale = Ini.ReadBool("OutPut", "SXF_AreaScale", true);
  e.SxfAreaMove = Ini.ReadBool("OutPut", "SXF_AreaMove", true);
  // Passes the loaded choices on to the save dialog's controls, so it comes after every field it
  // copies is set.
  TMainAttributes::Of(M).ApplyExportChoices();
}

QDockWidget* OverviewWindow(TFCadMain& M) {
  // Callers test the result for null and then leave the overview's visibility alone.
  return NamedChild<QDockWidget>(M, "tw97Over", Qt::FindDirectChildrenOnly);
}

// The screen modes and their menu checks: widths 1 pen, 2 layer, 3 own; colours the same.
void ShowDisplayModes(TFCadMain& M) {
  const std::uint8_t w = RenderShared().DisplayWidthMode, c = RenderShared().DisplayColorMode;
  if (M.PMK_TLinePen) M.PMK_TLinePen->setChecked(w == 1);
  if (M.PMK_TLineLay) M.PMK_TLineLay->setChecked(w == 2);
  if (M.PMK_TLineData) M.PMK_TLineData->setChecked(w == 3);
  // Two groups of three items show the same colour mode and have to agree: mode 3 ticks both
  // PMK_ColData and PMK_DATA. Items not made yet are passed over.
  for (auto [item, mode] : {std::pair<QAction*, int>{M.PMK_ColPen, 1}, {M.PMK_ColLay, 2}, {M.PMK_ColData, 3},
                            {M.PMK_PEN, 1}, {M.PMK_LAYER, 2}, {M.PMK_DATA, 3}})
    if (item) item->setChecked(c == mode);
}

void ApplyShape(TMainWindowParts& P, std::uint8_t Shape) {
  P.ToolBarLayout = Shape;
  P.PMK_ToolWide->setChecked(Shape == 1);
  P.PMK_ToolSimple->setChecked(Shape == 2);
  P.PMK_ToolHide->setChecked(Shape == 3);
  // Shape 3 has no button layout of its own: it is recorded and ticked here, and the buttons keep
  // the arrangement they had.
  if (Shape == 1 || Shape == 2) P.ApplyButtonLayout(Shape);
}
}  // namespace

// Brings the stored state back in dependent steps: values go into their fields first, then the
// controls are set from them, and tool bars are shown before they are placed. Most keys have a
// default, so a missing or partial file still gives a complete start.
void LoadFormPos(TFCadMain& M) {
  // With no settings folder known the window keeps its present state, and SaveFormPos likewise
  // writes nothing.
  if (SettingsDir.empty()) return;
  const std::string name = SettingsDir + "formpos.ini";
  // The file is read once for every part of the program that keeps keys in it.
  TIniFile ini(name, TIniMode::InMemory);
  // False means load. SaveFormPos makes the same three calls with true, so a part added here needs
  // its counterpart there.
  ExchangeFormPosIni(ini, M, false);
  ExchangeCommandModeKeys(ini, M, false);
  ExchangeTextFormPos(ini, M, false);
  TMainWindowParts& parts = MainParts(M);
  // The first start takes the wide tool-bar layout of its template.
  if (!FileExists(name)) parts.PMK_ToolWideClick();

  const std::int32_t widths = ini.ReadInteger("TLine", "画面表示線太さ", 2);
  const std::int32_t colours = ini.ReadInteger("DSPColor", "画面表示色", 3);
  RenderShared().DisplayWidthMode = InRange(widths, 1, 3, 2);
  RenderShared().DisplayColorMode = InRange(colours, 1, 3, 3);
  // Reads both modes from RenderShared, so it has to follow the two assignments above.
  ShowDisplayModes(M);
  RenderShared().ShowAuxLines = ini.ReadBool("Display", "補助線画面表示", true);
  if (M.PMK_DSPHojyo) M.PMK_DSPHojyo->setChecked(RenderShared().ShowAuxLines);
  M.SetThickLineDisplay(ini.ReadBool("Display", "太線画面表示表現", false));
  parts.ToolBarRemember = ini.ReadBool(MainWindow, KeepKey, true);
  // The bounds are read whatever ToolBarRemember says; that switch acts on saving. With it off,
  // the window returns to the bounds last written while it was on.
  ReadBounds(M, ini);
  const std::int32_t shape = ini.ReadInteger(MainWindow, ShapeKey, 1);
  ApplyShape(parts, InRange(shape, 1, 3, 1));
  LastPath = ini.ReadString("DataPath", "LastPath", LastPath);
  ReadInputKeys(M, ini);
  ExchangeInputDefaults(ini, M, false);
  ExchangeExportKeys(ini, M, false);
  // The key holds "shown" and Qt is asked for "hidden", hence the negation here and in
  // SaveFormPos.
  if (QDockWidget* over = OverviewWindow(M)) over->setHidden(!ini.ReadBool("SubWindow", "上空表示Window", true));
  TMainAttributes& attrs = TMainAttributes::Of(M);
  const std::int32_t snap = ini.ReadInteger("SELSNAP", "選択スナップモード", 1);
  // Five modes, 0 to 4; anything else becomes 1. The field is set before ApplySelSnapMode, which
  // takes the mode from it.
  attrs.SelSnapMode = snap >= 0 && snap <= 4 ? snap : 1;
  attrs.ApplySelSnapMode();
  attrs.LoadWidthHistory();

  M.DxfSplitVertical = ini.ReadBool("OutPut", "DXF_Text", true);
  M.DxfRound = ini.ReadBool("OutPut", "DXF_RndFlag", false);
  // "DXF_Keta" holds the rounding mode (0..2), "DXF_RndSW" the digits (0..16).
  M.DxfRoundMode = InRange(ini.ReadInteger("OutPut", "DXF_Keta", 0), 0, 2, 0);
  // Checked as a full integer like the rounding mode, so 20 digits become 5, not 16.
  M.DxfDigits = InRange(ini.ReadInteger("OutPut", "DXF_RndSW", 5), 0, 16, 5);

  for (int n = 0; n < 16; ++n)
    CustomColors[std::size_t(n)] = ini.ReadInteger("DlgColor", "Col" + std::to_string(n), CustomColors[std::size_t(n)]);

  // Tool bar 15 starts hidden, the numeric input bar is always there.
  bool anyShown = false;
  // Tool bars are numbered from 1, and the same number indexes ToolBarVisible and ToolBars and
  // ends the key's name.
  for (int n = 1; n <= 17; ++n) {
    const bool shown = n == 17 || ini.ReadBool(MainWindow, ToolBarKey(n), n != 15);
    parts.ToolBarVisible[std::size_t(n)] = shown;
    anyShown = anyShown || shown;
  }
  if (anyShown) parts.PMK_ToolHide->setChecked(false);
  // Visibility comes before the layout and the desktop check below, because that check skips bars
  // that aren't visible.
  parts.ShowToolBarsByFlags();
  QPoint monitor(0, 0);
  if (const QScreen* s = M.screen()) monitor = s->geometry().topLeft();
  // The monitor's top goes before its left in this call. Without a screen both are 0.
  LoadToolbarLayout(M, ini, "ToolWindow", monitor.y(), monitor.x());
  // A floating tool bar left outside the desktop comes back 10 pixels inside it.
  if (const QScreen* s = M.screen())
    for (int n = 1; n <= 17; ++n) {
      QToolBar* bar = parts.ToolBars[std::size_t(n)];
      if (!bar || !bar->isVisible() || !bar->isFloating()) continue;
      const QRect desk = s->virtualGeometry();
      QPoint at = bar->pos();
      // The bar's top left corner is tested, one axis at a time. On a desktop from 0 to 1919
      // across, a bar at x = 2500 moves to x = 10 and keeps its y.
      if (at.x() < desk.left() || at.x() > desk.right()) at.setX(desk.left() + 10);
      if (at.y() < desk.top() || at.y() > desk.bottom()) at.setY(desk.top() + 10);
      bar->move(at);
    }
}

// Mirrors LoadFormPos key by key. The file's present content is read first and changed in memory,
// so keys not written this time keep their earlier values.
void SaveFormPos(TFCadMain& M) {
  if (SettingsDir.empty()) return;
  // One read and one write of the file for every part of the program that keeps keys in it.
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  ExchangeFormPosIni(ini, M, true);
  ExchangeCommandModeKeys(ini, M, true);
  ExchangeTextFormPos(ini, M, true);
  TMainWindowParts& parts = MainParts(M);
  ini.WriteInteger("TLine", "画面表示線太さ", RenderShared().DisplayWidthMode);
  ini.WriteInteger("DSPColor", "画面表示色", RenderShared().DisplayColorMode);
  ini.WriteBool("Display", "補助線画面表示", RenderShared().ShowAuxLines);
  ini.WriteBool("Display", "太線画面表示表現", M.ThickLineDisplay);
  ini.WriteBool(MainWindow, KeepKey, parts.ToolBarRemember);
  WriteInputKeys(M, ini);
  ExchangeInputDefaults(ini, M, true);
  ExchangeExportKeys(ini, M, true);
  if (QDockWidget* over = OverviewWindow(M)) ini.WriteBool("SubWindow", "上空表示Window", !over->isHidden());
  // Asks the controls and not the stored field, since the user may have pressed other snap buttons
  // since the start.
  ini.WriteInteger("SELSNAP", "選択スナップモード", TMainAttributes::Of(M).SelSnapModeShown());
  ini.WriteBool("OutPut", "DXF_Text", M.DxfSplitVertical);
  ini.WriteBool("OutPut", "DXF_RndFlag", M.DxfRound);
  ini.WriteInteger("OutPut", "DXF_Keta", M.DxfRoundMode);
  ini.WriteInteger("OutPut", "DXF_RndSW", M.DxfDigits);
  // With the switch off, the bounds, state, shape, visibility and layout in the file stay as they
  // were. The switch itself is written earlier, outside this block, so that turning it off is
  // remembered.
  if (parts.ToolBarRemember) {
    const Qt::WindowStates state = M.windowState();
    // The minimised flag is tested first, so a window that is both minimised and maximised is
    // stored as 1, which LoadFormPos opens as a normal window.
    const int code = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
    // A maximised or minimised window's bounds aren't its normal ones; leaving the four keys alone
    // keeps the last normal size in the file.
    if (code == 0) {
      const QRect g = M.geometry();
      ini.WriteInteger(MainWindow, "Left", g.left());
      ini.WriteInteger(MainWindow, "Top", g.top());
      ini.WriteInteger(MainWindow, "Width", g.width());
      ini.WriteInteger(MainWindow, "Height", g.height());
    }
    ini.WriteInteger(MainWindow, "State", code);
    ini.WriteInteger(MainWindow, ShapeKey, parts.ToolBarLayout);
    for (int n = 1; n <= 17; ++n) ini.WriteBool(MainWindow, ToolBarKey(n), parts.ToolBarVisible[std::size_t(n)]);
    SaveToolbarLayout(M, ini, "ToolWindow");
  }
  ini.WriteString("DataPath", "LastPath", LastPath);
  for (int n = 0; n < 16; ++n) ini.WriteInteger("DlgColor", "Col" + std::to_string(n), CustomColors[std::size_t(n)]);
  // The changes above are held in memory until this call, so a return added before it would drop
  // them all.
  ini.UpdateFile();
}

// --- Controls made after the window ---

namespace {
// In the order of the snap modes: button i stands for mode i + 1.
const char* const SnapButtons[3] = {"SB_SelSnap_Mov", "SB_SelSnap_Mod", "SB_SelSnap_Rot"};
}  // namespace

// Brings the snap controls in line with SelSnapMode. If the command host or one of the four
// controls is missing, nothing is changed, and the mode stays in its field.
void TMainAttributes::ApplySelSnapMode() {
  if (!M.CadSub) return;
  auto* all = dynamic_cast<TSCheckBox*>(M.CadSub->PanelControl(0, "CHB_SelSnap_All"));
  TShineSpeedButton* buttons[3] = {};
  for (int i = 0; i < 3; ++i) buttons[i] = dynamic_cast<TShineSpeedButton*>(M.CadSub->PanelControl(0, SnapButtons[i]));
  if (!all || !buttons[0] || !buttons[1] || !buttons[2]) return;
  // A box already ticked is cleared first and its click handler called by hand, so the host has
  // left the "all" state before the buttons change.
  if (all->Checked()) {
    all->SetChecked(false);
    M.CadSub->Selection().CHB_SelSnap_AllClick();
  }
  // Mode 4 keeps the move button down under the ticked box; mode 0 leaves all three up.
  const int down = SelSnapMode >= 1 && SelSnapMode <= 3 ? SelSnapMode - 1 : SelSnapMode == 4 ? 0 : -1;
  // Mode 2 makes down 1, so SB_SelSnap_Mod goes down and the other two up; -1 matches no button.
  for (int i = 0; i < 3; ++i) {
    const bool allUp = buttons[i]->AllowAllUp();
    // A grouped button may refuse to come up while its group requires one down. Allowing it for
    // the moment makes mode 0 possible, and the button's own setting is put back afterwards.
    buttons[i]->SetAllowAllUp(true);
    buttons[i]->SetDown(i == down);
    buttons[i]->SetAllowAllUp(allUp);
  }
  // The box is ticked after the buttons are set, so its handler runs with the move button already
  // down.
  if (SelSnapMode == 4) {
    all->SetChecked(true);
    M.CadSub->Selection().CHB_SelSnap_AllClick();
  }
}

// Works out the mode from the controls, and gives the stored field when there is no command host.
// The box is asked before the buttons: in mode 4 the move button is down too and would otherwise
// be taken for mode 1.
std::int32_t TMainAttributes::SelSnapModeShown() const {
  if (!M.CadSub) return SelSnapMode;
  if (auto* all = dynamic_cast<TSCheckBox*>(M.CadSub->PanelControl(0, "CHB_SelSnap_All")); all && all->Checked())
    return 4;
  // Goes from the last button to the first, so if several are down the highest mode wins; none
  // down is mode 0.
  for (int i = 2; i >= 0; --i)
    if (auto* b = dynamic_cast<TShineSpeedButton*>(M.CadSub->PanelControl(0, SnapButtons[i])); b && b->Down())
      return i + 1;
  return 0;
}

void TMainAttributes::ApplyExportChoices() {
  TSaveDialogPanels* p = M.SavePanels.get();
  // Before the save dialog's panels exist, the choices simply wait in Export.
  if (!p) return;
  M.SetJwwVersion(Export.JwwVersion);
  p->Ck_JWWImage->setChecked(Export.JwwImage);
  p->SetOutScaleChoice(Export.Scale);
  p->SetOutBlockChoice(Export.Block);
  p->CB_SXFScale->setChecked(Export.SxfAreaScale);
  p->CB_SXFMove->setChecked(Export.SxfAreaMove);
}

void TMainAttributes::TakeExportChoices() {
  const TSaveDialogPanels* p = M.SavePanels.get();
  // With no panels made, Export keeps the loaded values and SaveFormPos writes those back. A
  // choice added here also needs its line in ApplyExportChoices, or the dialog would not show the
  // stored value.
  if (!p) return;
  Export.JwwVersion = p->JwwVersion();
  Export.JwwImage = p->Ck_JWWImage->isChecked();
  Export.Scale = p->GetOutScaleChoice();
  Export.Block = p->GetOutBlockChoice();
  Export.SxfAreaScale = p->CB_SXFScale->isChecked();
  Export.SxfAreaMove = p->CB_SXFMove->isChecked();
}
