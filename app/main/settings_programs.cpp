// Starting the colour settings program, or bringing a running one forward over the
// link.
#include "app/main/cad_main.h"
#include "app/main/hourglass.h"
#include "foundation/system_helpers.h"
#include "model/entities/shared_routines.h"
#include "model/environment/settings_folder.h"

namespace {
constexpr const char* ColorSettingsLinkID = "Kivado-ENV-COL";
constexpr std::uint32_t LinkPresenceQuery = 9217, LinkToFront = 9218;
}  // namespace

void TFCadMain::SB_BGCClick() {
  THourglass hourglass;
  // A running copy answers the presence query: it only comes to the front.
  if (qcm.Send(ColorSettingsLinkID, LinkPresenceQuery, 2, 0)) {
    qcm.Post(ColorSettingsLinkID, LinkToFront, 2, 0);
    return;
  }
  std::string tail;
  MakeQcommArgs({qcm.ID()}, tail);
  // Started, not waited for; it reports its end over the link. A failed start is not
  // reported.
  const std::string handle = std::to_string(static_cast<std::uint64_t>(winId()));
  ShellExecuteWait(this, ExeDir + "KVE_COL.exe", handle + tail, "", false, 1);
}
