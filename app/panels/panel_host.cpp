/*
 * Keeps two process-wide tables keyed by host address: the set of hosts not yet being destroyed,
 * which Alive asks, and the command hooks. The constructor enters the host in the set; the
 * destructor takes it out and drops its hooks.
 */
#include "app/panels/panel_host.h"

#include <map>
#include <set>

#include "app/panels/panel_hooks.h"
#include "model/dimensions/dimension_detail.h"

namespace {
std::set<const TPanelHost*>& LiveHosts() {
  static std::set<const TPanelHost*> hosts;
  return hosts;
}

std::map<const TPanelHost*, TCommandPanelHooks>& Hooks() {
  static std::map<const TPanelHost*, TCommandPanelHooks> hooks;
  return hooks;
}
}  // namespace

TPanelHost::TPanelHost(TMainLink& MainWindow) : Main(MainWindow), MeasureKeta(CurSunpoDTL.Keta) {
  LiveHosts().insert(this);
}

TPanelHost::~TPanelHost() {
  LiveHosts().erase(this);
  DropCommandPanelHooks(*this);
}

// Looks up the address without dereferencing it, so a pointer to a destroyed host may be passed.
bool TPanelHost::Alive(const TPanelHost* Host) { return Host && LiveHosts().count(Host) != 0; }

// The first call for a host creates a default entry, so a call after the drop would leave a new
// one behind.
TCommandPanelHooks& CommandPanelHooks(const TPanelHost& Host) { return Hooks()[&Host]; }

void DropCommandPanelHooks(const TPanelHost& Host) { Hooks().erase(&Host); }
