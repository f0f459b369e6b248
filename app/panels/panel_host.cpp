#include "app/panels/panel_host.h"

#include <set>

namespace {
std::set<const TPanelHost*>& LiveHosts() {
  static std::set<const TPanelHost*> hosts;
  return hosts;
}
}  // namespace

TPanelHost::TPanelHost(TMainLink& MainWindow) : Main(MainWindow) { LiveHosts().insert(this); }

TPanelHost::~TPanelHost() { LiveHosts().erase(this); }

bool TPanelHost::Alive(const TPanelHost* Host) { return Host && LiveHosts().count(Host) != 0; }
