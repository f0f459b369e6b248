// The messages of the link to the settings programs and the layout program, and the
// buttons that bring those programs forward or start them.
//
// The settings reload (9221) and the layout hand-over (9238) change every drawing, so
// they wait while a command is in the middle of an input, a file is being opened or
// saved or a dialog is up, and run once the program is idle again.
#include <QApplication>
#include <QMenu>
#include <QCursor>
#include <QTimer>
#include <QWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/input_guard.h"
#include "app/main/cad_main.h"
#include "app/main/main_input_block.h"
#include "app/main/main_window_parts.h"
#include "app/main/hourglass.h"
#include "app/main/settings_programs.h"
#include "app/window/cad_mdi.h"
#include "app/window/dropped_files.h"
#include "components/controls/control_looks.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "foundation/system_helpers.h"
#include "model/entities/shared_routines.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"

namespace {
constexpr std::uint32_t MsgPresence = 9217, MsgToFront = 9218, MsgClose = 9219, MsgStarted = 9220,
                        MsgSettingsClosed = 9221, MsgLayout = 9238;
constexpr const char* SettingsLinkID = "Kivado-ENV-STD";
constexpr const char* LayoutLinkID = "KVQ-Haichi";

bool IsSettingsProgram(const std::string& ID) {
  return ID == "Kivado-ENV-STD" || ID == "Kivado-ENV-COL" || ID == "Kivado-ENV-EX";
}
}  // namespace

void TMainWindowParts::qcmMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
                       std::int32_t& MsgResult) {
  switch (Msg) {
    case MsgPresence:
      // A modal dialog of this program leaves the main window unusable: not present.
      MsgResult =
          Main.isEnabled() && !MainInputBlocked(Main) && Main.isVisible() && !QApplication::activeModalWidget() ? 1 : 0;
      break;
    case MsgToFront:
      Main.raise();
      Main.activateWindow();
      break;
    case MsgClose:
      // Closed from the event loop, not from inside the link's read.
      QTimer::singleShot(0, this, [this] { Main.close(); });
      break;
    case MsgStarted:
      if (MsgSenderID == LayoutLinkID) Main.qcm.Post(LayoutLinkID, MsgLayout, 1, 0);
      else if (MsgSenderID == SettingsLinkID) Main.qcm.Post(SettingsLinkID, MsgLayout, 0, 0);
      break;
    case MsgSettingsClosed:
      if (IsSettingsProgram(MsgSenderID) && LParam == 1) {
        LinkQueue.emplace_back(MsgSettingsClosed, 0);
        QTimer::singleShot(0, this, [this] { RunLinkQueue(); });
      }
      break;
    case MsgLayout:
      if (MsgSenderID == LayoutLinkID && WParam == 1) {
        LinkQueue.emplace_back(MsgLayout, WParam);
        QTimer::singleShot(0, this, [this] { RunLinkQueue(); });
      }
      break;
    default: break;
  }
}

void TMainWindowParts::RunLinkQueue() {
  if (LinkQueue.empty()) return;
  bool inputting = false;
  if (Main.CadSub) {
    TInputState s;
    s.OpeType = Main.OpeType;
    s.Step = static_cast<TPanelHost&>(*Main.CadSub).Step;
    s.InputPointCount = Main.InputPointCount;
    s.CurvePointCount1 = Main.CurvePointCount1;
    s.CurvePointCount2 = Main.CurvePointCount2;
    s.SelExists = Main.CurrentDrawing && Main.CurrentDrawing->SelExists != 0;
    inputting = IsInputInProgress(s);
  }
  if (Main.Busy() || inputting) {
    QTimer::singleShot(200, this, [this] { RunLinkQueue(); });
    return;
  }
  while (!LinkQueue.empty()) {
    const auto [msg, param] = LinkQueue.front();
    LinkQueue.pop_front();
    if (msg == MsgSettingsClosed) ReloadSettings();
    else TakeLayout(param);
  }
}

namespace {
// The frame of every drawing window rebuilt from the frame file of its paper, with the
// title-block texts of the hand-over file when there is one, as one undo generation.
void RebuildFrames(const std::vector<TFCadMDI*>& Windows) {
  for (TFCadMDI* w : Windows) {
    w->RebuildFrame(FileExists(FrameDir + "zuwaku.$$$"));
    w->OpeUndo.Save();
    if (w->DrawArea) w->DrawArea->Invalidate();
  }
}

// After a settings reload only the windows whose frame is built from something else now
// (another frame file or a changed one, the paper's frame switch, the frame layer or
// pen), or that take title-block texts handed over, get their frame rebuilt: a reload
// that leaves the frames as they were changes no drawing, its undo ring or its
// modified state.
std::vector<TFCadMDI*> FramesToRebuild(const std::vector<TFCadMDI*>& Windows, const std::vector<std::string>& Before) {
  const bool texts = FileExists(FrameDir + "zuwaku.$$$");
  std::vector<TFCadMDI*> out;
  for (std::size_t i = 0; i < Windows.size(); ++i)
    if (texts || i >= Before.size() || Windows[i]->FrameSource() != Before[i]) out.push_back(Windows[i]);
  return out;
}
}  // namespace

void TMainWindowParts::ReloadSettings() {
  THourglass hourglass;
  std::vector<std::string> framesBefore;
  for (TFCadMDI* w : Main.DrawingWindows()) framesBefore.push_back(w->FrameSource());
  ApplySettings(false, true, true);
  Main.SetupFileTypes();
  // The command host's multi-line text box lies over the drawing: it takes the screen's
  // background colour.
  auto* textBox = dynamic_cast<TSRichEdit*>(Main.MTextBox.data());
  if (textBox) textBox->SetColor(ScreenSettings.Colors[0]);
  Main.ClearMainSelection();
  const std::vector<TFCadMDI*> windows = Main.DrawingWindows();
  if (windows.empty()) {
    Main.ShowPaperInCombo(Main.MainPaper);
  } else {
    RebuildFrames(FramesToRebuild(windows, framesBefore));
    if (!Main.NoActiveDrawing()) {
      Main.SyncWithDrawing();
      Main.CurrentDrawing->FillLineStyleCombos();
      Main.ShowPaperInCombo(Main.CurrentDrawing->Paper);
    }
  }
  if (textBox) textBox->SetVerticalRotate(DrawingSettings.VerticalFontRotatesHalfWidth);
  LoadWallpapers();
  ApplyButtonStyle();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->ApplyWindowSettings(false);
  // The host's own panels among the bars take the panel wallpaper again.
  if (Main.CadSub)
    for (const char* name : {"Pnl_Sel_Snap", "GE_Pnl_PosXY", "GE_Pnl_Select"})
      if (QWidget* panel = Main.CadSub->Panels().Control(name)) ApplyPanelWallpaper(*panel);
  if (!Main.NoActiveDrawing() && Main.CurrentDrawing->DrawArea) Main.CurrentDrawing->DrawArea->Repaint();
}

void TMainWindowParts::TakeLayout(std::int32_t WParam) {
  {
    THourglass hourglass;
    if (Main.DrawingWindows().empty()) Main.NewDrawingWindow(true, -1);
    if (Main.NoActiveDrawing()) return;
    if (!ReadLayoutExchangeFile(*Main.CurrentDrawing)) return;
    Main.CurrentDrawing->PlaceNewArea = WParam != 0;
  }
  if (TShineSpeedButton* move = Main.FindModeButton("SB_Mode61")) {
    move->SetDown(true);
    Main.Sel_OpeBtn(move);
  }
  if (!Main.NoActiveDrawing()) RebuildFrames({Main.CurrentDrawing});
}

void TMainWindowParts::SB_IniSetClick() {
  THourglass hourglass;
  // A running copy answers the presence query and only comes to the front.
  if (Main.qcm.Send(SettingsLinkID, MsgPresence, 2, 0)) {
    Main.qcm.Post(SettingsLinkID, MsgToFront, 2, 0);
    return;
  }
  const std::string program = CompanionProgram("KVE_STD");
  if (program.empty()) {
    // Not installed: said, rather than nothing happening.
    CadMessageDlg("環境設定プログラム KVE_STD が見つかりません", mtError, {mbOK}, 0, &Main);
    return;
  }
  std::string tail;
  MakeQcommArgs({Main.qcm.ID()}, tail);
  const std::string handle = std::to_string(static_cast<std::uint64_t>(Main.winId()));
  ShellExecuteWait(&Main, program, handle + tail, "", false, 1);
}

void TMainWindowParts::SB_HaichiClick() {
  THourglass hourglass;
  if (Main.qcm.Send(LayoutLinkID, MsgPresence, 0, 0)) {
    Main.qcm.Post(LayoutLinkID, MsgToFront, 0, 0);
    return;
  }
  const std::string program = CompanionProgram("KVQ_Hai");
  if (program.empty()) {
    CadMessageDlg("この拡張機能は本バージョンではサポートされていません。", mtInformation, {mbOK}, 0, &Main);
    return;
  }
  std::string tail;
  MakeQcommArgs({Main.qcm.ID()}, tail);
  ShellExecuteWait(&Main, program, tail, "", false, 1);
}

void TMainWindowParts::BtnColClick() {
  if (Main.PM_Col) Main.PM_Col->popup(QCursor::pos());
}
