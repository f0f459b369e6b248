// The main window's own keys of "formpos.ini": its bounds and state, the tool-bar shape,
// visibility and layout, the screen display modes, the start-up input settings, the DXF
// choices of the save dialog and the colour dialog's custom colours. The file is read
// and written as a whole, so the sections of other windows survive.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/command_mode_keys.h"
#include "app/main/form_positions.h"
#include "app/main/text_form_positions.h"
#include "app/main/main_window_parts.h"
#include "app/main/toolbar_layout.h"
#include "app/window/render/render_shared.h"
#include "model/environment/custom_colors.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {
const char* const MainWindow = "MainWindow";
const char* const ShapeKey = "形状 [1.ワイド, 2.シンプル, 3.非表示]";
const char* const KeepKey = "フォーム位置保持";

std::string ToolBarKey(int N) { return "ツールバー表示" + std::to_string(N); }

// A base point 1..9; anything else is Default.
std::uint8_t BasePoint(std::int32_t V, std::uint8_t Default) { return std::uint8_t(V >= 1 && V <= 9 ? V : Default); }
// A colour source switch 0..3 or a byte value in range; anything else is Default.
std::uint8_t InRange(std::int32_t V, std::int32_t Lo, std::int32_t Hi, std::uint8_t Default) {
  return std::uint8_t(V >= Lo && V <= Hi ? V : Default);
}
double Finite(double V, double Default) { return std::isfinite(V) && std::fabs(V) < 1e9 ? V : Default; }

void ReadBounds(TFCadMain& M, const TIniFile& Ini) {
  const QRect now = M.geometry();
  // A damaged file may hold any number: the window stays of a size a screen can show.
  auto read = [&](const char* Key, int Default, int Lo, int Hi) {
    return std::clamp(Ini.ReadInteger(MainWindow, Key, Default), Lo, Hi);
  };
  const int left = read("Left", now.left(), -20000, 20000), top = read("Top", now.top(), -20000, 20000);
  const int width = read("Width", now.width(), 100, 20000), height = read("Height", now.height(), 100, 20000);
  M.setGeometry(left, top, width, height);
  // A minimised window is never restored; a maximised one opens maximised.
  if (Ini.ReadInteger(MainWindow, "State", 0) == 2) M.setWindowState(M.windowState() | Qt::WindowMaximized);
}

void ReadInputKeys(TFCadMain& M, const TIniFile& Ini) {
  TInpData& in = M.InputState;
  TMainAttributes& a = TMainAttributes::Of(M);
  a.RectSizeBase = BasePoint(Ini.ReadInteger("INPUTRECT", "基点", 5), 5);
  a.RectSizeW = Finite(Ini.ReadFloat("INPUTRECT", "W", 1000), 1000);
  a.RectSizeH = Finite(Ini.ReadFloat("INPUTRECT", "H", 1000), 1000);
  in.LStyle = Ini.ReadInteger("SubCom", "入力線種", in.LStyle);
  in.WideLStyle = Ini.ReadInteger("SubCom", "幅中心線入力線種", in.WideLStyle ? in.WideLStyle : 1);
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
  if (in.LineUseWidthSw != 0) in.LineWidth = -1.0;
  else if (in.LineWidth < 0) in.LineWidth = 0.13;
  const double dot = Finite(Ini.ReadFloat("InpDot", "サイズ", 2.5), 2.5);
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

// The screen modes and their menu checks: widths 1 pen, 2 layer, 3 own; colours the same.
void ShowDisplayModes(TFCadMain& M) {
  const std::uint8_t w = RenderShared().DisplayWidthMode, c = RenderShared().DisplayColorMode;
  if (M.PMK_TLinePen) M.PMK_TLinePen->setChecked(w == 1);
  if (M.PMK_TLineLay) M.PMK_TLineLay->setChecked(w == 2);
  if (M.PMK_TLineData) M.PMK_TLineData->setChecked(w == 3);
  for (auto [item, mode] : {std::pair<QAction*, int>{M.PMK_ColPen, 1}, {M.PMK_ColLay, 2}, {M.PMK_ColData, 3},
                            {M.PMK_PEN, 1}, {M.PMK_LAYER, 2}, {M.PMK_DATA, 3}})
    if (item) item->setChecked(c == mode);
}

void ApplyShape(TMainWindowParts& P, std::uint8_t Shape) {
  P.ToolBarLayout = Shape;
  P.PMK_ToolWide->setChecked(Shape == 1);
  P.PMK_ToolSimple->setChecked(Shape == 2);
  P.PMK_ToolHide->setChecked(Shape == 3);
  if (Shape == 1 || Shape == 2) P.ApplyButtonLayout(Shape);
}
}  // namespace

void LoadFormPos(TFCadMain& M) {
  if (SettingsDir.empty()) return;
  ExchangeFormPosIni(M, false);
  ExchangeCommandModeKeys(M, false);
  ExchangeTextFormPos(M, false);
  TMainWindowParts& parts = MainParts(M);
  const std::string name = SettingsDir + "formpos.ini";
  // The first start takes the wide tool-bar layout of its template.
  if (!FileExists(name)) parts.PMK_ToolWideClick();
  const TIniFile ini(name, TIniMode::InMemory);

  const std::int32_t widths = ini.ReadInteger("TLine", "画面表示線太さ", 2);
  const std::int32_t colours = ini.ReadInteger("DSPColor", "画面表示色", 3);
  RenderShared().DisplayWidthMode = InRange(widths, 1, 3, 2);
  RenderShared().DisplayColorMode = InRange(colours, 1, 3, 3);
  ShowDisplayModes(M);
  RenderShared().ShowAuxLines = ini.ReadBool("Display", "補助線画面表示", true);
  if (M.PMK_DSPHojyo) M.PMK_DSPHojyo->setChecked(RenderShared().ShowAuxLines);
  M.ThickLineDisplay = ini.ReadBool("Display", "太線画面表示表現", false);
  if (M.PMK_DspTraceLine) M.PMK_DspTraceLine->setChecked(M.ThickLineDisplay);
  parts.ToolBarRemember = ini.ReadBool(MainWindow, KeepKey, true);
  ReadBounds(M, ini);
  const std::int32_t shape = ini.ReadInteger(MainWindow, ShapeKey, 1);
  ApplyShape(parts, InRange(shape, 1, 3, 1));
  LastPath = ini.ReadString("DataPath", "LastPath", LastPath);
  ReadInputKeys(M, ini);

  M.DxfSplitVertical = ini.ReadBool("OutPut", "DXF_Text", true);
  M.DxfRound = ini.ReadBool("OutPut", "DXF_RndFlag", false);
  // "DXF_Keta" holds the rounding mode (0..2), "DXF_RndSW" the digits (0..16).
  M.DxfRoundMode = InRange(ini.ReadInteger("OutPut", "DXF_Keta", 0), 0, 2, 0);
  M.DxfDigits = InRange(ini.ReadInteger("OutPut", "DXF_RndSW", 5), 0, 16, 5);

  for (int n = 0; n < 16; ++n)
    CustomColors[std::size_t(n)] = ini.ReadInteger("DlgColor", "Col" + std::to_string(n), CustomColors[std::size_t(n)]);

  // Tool bar 15 starts hidden, the numeric input bar is always there.
  bool anyShown = false;
  for (int n = 1; n <= 17; ++n) {
    const bool shown = n == 17 || ini.ReadBool(MainWindow, ToolBarKey(n), n != 15);
    parts.ToolBarVisible[std::size_t(n)] = shown;
    anyShown = anyShown || shown;
  }
  if (anyShown) parts.PMK_ToolHide->setChecked(false);
  parts.ShowToolBarsByFlags();
  QPoint monitor(0, 0);
  if (const QScreen* s = M.screen()) monitor = s->geometry().topLeft();
  LoadToolbarLayout(M, ini, "ToolWindow", monitor.y(), monitor.x());
  // A floating tool bar left outside the desktop comes back 10 pixels inside it.
  if (const QScreen* s = M.screen())
    for (int n = 1; n <= 17; ++n) {
      QToolBar* bar = parts.ToolBars[std::size_t(n)];
      if (!bar || !bar->isVisible() || !bar->isFloating()) continue;
      const QRect desk = s->virtualGeometry();
      QPoint at = bar->pos();
      if (at.x() < desk.left() || at.x() > desk.right()) at.setX(desk.left() + 10);
      if (at.y() < desk.top() || at.y() > desk.bottom()) at.setY(desk.top() + 10);
      bar->move(at);
    }
}

void SaveFormPos(TFCadMain& M) {
  if (SettingsDir.empty()) return;
  ExchangeFormPosIni(M, true);
  ExchangeCommandModeKeys(M, true);
  ExchangeTextFormPos(M, true);
  TMainWindowParts& parts = MainParts(M);
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  ini.WriteInteger("TLine", "画面表示線太さ", RenderShared().DisplayWidthMode);
  ini.WriteInteger("DSPColor", "画面表示色", RenderShared().DisplayColorMode);
  ini.WriteBool("Display", "補助線画面表示", RenderShared().ShowAuxLines);
  ini.WriteBool("Display", "太線画面表示表現", M.ThickLineDisplay);
  ini.WriteBool(MainWindow, KeepKey, parts.ToolBarRemember);
  WriteInputKeys(M, ini);
  ini.WriteBool("OutPut", "DXF_Text", M.DxfSplitVertical);
  ini.WriteBool("OutPut", "DXF_RndFlag", M.DxfRound);
  ini.WriteInteger("OutPut", "DXF_Keta", M.DxfRoundMode);
  ini.WriteInteger("OutPut", "DXF_RndSW", M.DxfDigits);
  if (parts.ToolBarRemember) {
    const Qt::WindowStates state = M.windowState();
    const int code = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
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
  ini.UpdateFile();
}
