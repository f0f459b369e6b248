// Starting the colour settings program, or bringing a running one forward over the
// link.
#include "app/main/settings_programs.h"

#include "app/main/cad_main.h"
#include "app/main/hourglass.h"
#include "model/environment/message_box.h"
#include "platform/file_system.h"
#include "foundation/system_helpers.h"
#include "model/entities/shared_routines.h"
#include "model/environment/settings_folder.h"

namespace {
constexpr const char* ColorSettingsLinkID = "Kivado-ENV-COL";
constexpr std::uint32_t LinkPresenceQuery = 9217, LinkToFront = 9218;
}  // namespace

std::string CompanionProgram(const std::string& Name) {
  for (const std::string& file : {ExeDir + Name, ExeDir + Name + ".exe"})
    if (FileExists(file)) return file;
  return std::string();
}

void TFCadMain::SB_BGCClick() {
  THourglass hourglass;
  // A running copy answers the presence query: it only comes to the front.
  if (qcm.Send(ColorSettingsLinkID, LinkPresenceQuery, 2, 0)) {
    qcm.Post(ColorSettingsLinkID, LinkToFront, 2, 0);
    return;
  }
  const std::string program = CompanionProgram("KVE_COL");
  if (program.empty()) {
    // Not installed: said, rather than nothing happening.
    CadMessageDlg("画面表示設定プログラム KVE_COL が見つかりません", mtError, {mbOK}, 0, this);
    return;
  }
  std::string tail;
  MakeQcommArgs({qcm.ID()}, tail);
  // Started, not waited for; it reports its end over the link.
  const std::string handle = std::to_string(static_cast<std::uint64_t>(winId()));
  ShellExecuteWait(this, program, handle + tail, "", false, 1);
}
