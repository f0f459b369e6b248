#pragma once
// One command family (the point command, the line command, the selection commands …):
// the state it keeps between events, its handlers of the operation items it serves,
// the controls it shows in the command bars when one of its commands starts, and its
// finishing work. The command host owns one object of each family, made from the
// command table, and lends it what every command shares (the current drawing, the step,
// the work lists, the snap search, the preview and the panels).
//
// A family lives in its own folder under app/commands/ and includes no other family's
// header: what two families share belongs to the host.

#include <cstdint>

class TFCadSub;

class TCadCommand {
public:
  explicit TCadCommand(TFCadSub& Host) : Host(Host) {}
  virtual ~TCadCommand() = default;
  TCadCommand(const TCadCommand&) = delete;
  TCadCommand& operator=(const TCadCommand&) = delete;

  // Puts the family's handlers on the host's operation items (once, when the host is built).
  virtual void Bind() = 0;
  // Shows the family's controls for the command whose item has Tag; false when the Tag
  // is not the family's. BarWidth is the command bar's width, which the family may set.
  virtual bool ShowPanels(int Tag, int& BarWidth) {
    (void)Tag, (void)BarWidth;
    return false;
  }

protected:
  TFCadSub& Host;
};
