#include "app/main/frame_command.h"

#include <QInputDialog>
#include <QStringList>

#include "app/main/cad_main.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

void ChangeDrawingFrame(TFCadMain& Main) {
  if (Main.NoActiveDrawing()) return;
  TFCadMDI& d = *Main.CurrentDrawing;
  if (FindPaperSizeIndex(d.Paper) == 0) {
    CadMessageDlg("ユーザー定義用紙には図枠は読み込めません", mtError, {mbOK});
    return;
  }
  // The frames of the frame folder, by their names without ".kvf".
  QStringList names;
  int current = 0;
  for (const std::string& f : FindMatchingFiles(FrameDir + "*.kvf", true)) {
    std::string name = ExtractFileName(f);
    name = name.substr(0, name.size() - 4);
    if (SameTextAscii(name, d.FrameName)) current = names.size();
    names << SjisToQString(name);
  }
  if (names.isEmpty()) return;
  bool ok = false;
  const QString chosen = QInputDialog::getItem(&Main, SjisToQString("図面枠デ－タ選択"), SjisToQString("図面枠"), names,
                                               current, false, &ok);
  if (!ok || chosen.isEmpty()) return;
  const std::string name = QStringToSjis(chosen);
  d.ReadFrameFile(name + ".kvf");
  d.FrameName = name;
  d.ClearAllSelection();
  d.SelectFrameRecs(1);
  d.DeleteSelection();
  d.ClearAllSelection();
  d.BuildFrame(true);
  d.OpeUndo.Save();
  if (d.DrawArea) d.DrawArea->Repaint();
}
