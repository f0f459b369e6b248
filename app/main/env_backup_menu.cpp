// The settings backup and restore menu items, and the work they leave for the end.
#include "app/dialogs/env_backup/env_backup_dialog.h"
#include "app/main/env_backup_menu.h"

#include "app/main/cad_main.h"
#include "app/main/hourglass.h"
#include "app/window/cad_mdi.h"
#include "model/environment/env_backup.h"
#include "model/environment/message_box.h"

#include <memory>

void PMK_EnvRecClick(TFCadMain& Main, int Tag) {
  // Refused while a drawing would ask to be saved on closing (as its close test asks):
  // the program closes at the end, and the work runs only once every drawing is gone.
  for (const TFCadMDI* w : Main.DrawingWindows())
    if (w->CloseConfirmed == 0 && (w->OpeUndo.CanUndo() || w->OpeUndo.CanRedo()) && w->IsModified() &&
        !Main.SavePromptSuppressed) {
      CadMessageDlg("全ての図面を閉じてから行ってください。", mtError, {mbOK}, 0, &Main);
      return;
    }
  TFEnvBackup dialog(&Main);
  dialog.SetMode(Tag == 2 ? 1 : 0);
  if (dialog.Run() == mrYes) Main.close();
}

void RunRecordedEnvWork() {
  if (!EnvRestore.DoBackup && !EnvRestore.DoRestore) return;
  const TEnvRestore request = EnvRestore;
  ResetEnvRestore();
  std::unique_ptr<THourglass> wait;
  if (QApplication::instance()) wait = std::make_unique<THourglass>();
  if (request.DoBackup) {
    EnvRestore.BackupFile = request.BackupFile;
    RunEnvBackup();
  }
  if (request.DoRestore) {
    EnvRestore.RestoreFile = request.RestoreFile;
    RunEnvRestore();
  }
  ResetEnvRestore();
}
