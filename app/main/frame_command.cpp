/*
 * Exchanges the frame of the current drawing for one chosen in a dialog, which is fed and answers
 * through the shared ZuWaku variables. The order counts: the new file is read, the old frame's
 * elements are deleted, the frame is built, and the undo generation is saved last.
 */
#include "app/main/frame_command.h"

#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "components/dialogs/frame_data/frame_data_dialogs.h"
#include "components/view/qpaint_box.h"
#include "model/environment/message_box.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"

void ChangeDrawingFrame(TFCadMain& Main) {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  const std::int32_t paper = FindPaperSizeIndex(d.Paper);
  if (paper == 0) {
    CadMessageDlg("ユーザー定義用紙には図枠は読み込めません", mtError, {mbOK});
    return;
  }
  ZuWakuPaperFilter = static_cast<std::uint8_t>(paper);
  ZuWakuSelectTarget = 1;
  ZuWakuEditName = d.FrameName;
  {
    TFCadZWSel select(&Main);
    select.FrameFolder = FrameDir;
    select.SettingsFolder = SettingsDir;
    if (select.Run() != QDialog::Accepted) return;
  }
  const std::string name = ZuWakuEditName;
  d.ReadFrameFile(name + ".kvf");
  d.FrameName = name;
  // DeleteSelection works on the selection, so elements the user had selected must leave it before
  // the frame's are added.
  d.ClearAllSelection();
  d.SelectFrameRecs(1);
  d.DeleteSelection();
  d.ClearAllSelection();
  d.BuildFrame(true);
  d.OpeUndo.Save();
  if (d.DrawArea) d.DrawArea->Repaint();
}
