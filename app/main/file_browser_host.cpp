/*
 * Runs the file browser for the main window, exchanging values with it mostly through the Thum
 * globals. They are set before the browser is shown, read into Answer afterwards, and the host and
 * owner are then cleared, since they hold pointers to the main window. Answer is filled even when
 * nothing was chosen.
 */
#include "app/main/file_browser_host.h"

#include "app/commands/cad_sub.h"
#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/main/cad_main.h"
#include "app/main/main_data_sets.h"
#include "app/main/progress_window.h"
#include "app/window/render/draw_context.h"

bool ChooseFilesInBrowser(TFCadMain& Main, bool InsertMode, std::int32_t FileKind, bool LinkLocked,
                          const TPaperSize& Paper, const TDrawData* TargetEnv, std::vector<std::string>& Files,
                          TFileOpenAnswer& Answer) {
  ThumInsertMode = InsertMode;
  ThumFileKind = FileKind;
  // Kept because a locked link forces the global to true; the earlier value returns after
  // Answer.Link is read. Without the lock, the value the browser leaves stays in force.
  const bool savedLink = ThumLinkFile;
  if (LinkLocked) ThumLinkFile = true;
  ThumHost.Main = &Main;
  ThumHost.InsertBase = Main.PasteBase;
  ThumHost.ThumSelect = Main.CadSub ? &Main.CadSub->QoiThumSelect : nullptr;
  ThumHost.Progress = &ProgressWindow;
  ThumHost.CommandLineFolder = Main.DataFolderOverride;
  TFCadMain* m = &Main;
  ThumHost.DrawBasePointMark = [m](TPaintBoxView& Box) {
    PaintBasePointMark(Box, m->PasteBase[0], m->PasteBase[1], ScreenColour(ScreenColor::MoveBase));
  };
  ThumHost.AfterInputStep = [m] { m->RepaintIfPending(); };
  // The preview's snapping cuts area members at their area as the drawing's does, by
  // the state the area clip switch sets.
  ThumHost.ClipLock = [] { return RenderShared().ClipLock; };
  ThumOwner = &Main;
  Answer = TFileOpenAnswer{};
  double numer = 1.0;
  std::int32_t denom = 1;
  bool textScale = false;
  // TargetEnv is passed on only in insert mode; otherwise the browser gets null.
  const bool chosen =
      ShowFileOpenBrowser(LinkLocked, Paper, std::string(), textScale, numer, denom, Files, InsertMode ? TargetEnv : nullptr);
  Answer.TextScale = textScale;
  Answer.Scale = numer;
  Answer.Denominator = denom;
  Answer.Link = ThumLinkFile;
  Answer.AbsolutePath = !ThumRelativeLink;
  Answer.NewArea = ThumNewArea;
  Answer.LineWidthMode = ThumLineWidthMode;
  if (LinkLocked) ThumLinkFile = savedLink;
  ThumHost = TThumHost{};
  ThumOwner = nullptr;
  return chosen;
}
