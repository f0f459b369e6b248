#pragma once
// The command host's entries in the option forms' hooks (panel_hooks.h), set once when
// the host is created.

class TFCadSub;

void InstallCommandPanelHooks(TFCadSub& Sub);
