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
struct TPreviewCommand;
struct TPreviewFrame;
enum class TPreviewStage : std::uint8_t;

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
  // The family's share of the shared XOR preview. Every family is asked and acts only
  // while one of its commands runs: GatherPreview adds what the figures read of the
  // family's state; DrawPreviewStage draws a stage the family draws itself and says
  // whether it did (the host asks no further family then).
  virtual void GatherPreview(TPreviewCommand& C) const { (void)C; }
  virtual bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) {
    (void)Stage, (void)F, (void)Mode;
    return false;
  }
  // Whether the running command leaves the element it appended flagged (so that it
  // falls in the work lists' region); the work lists unflag it when they are drawn.
  virtual bool FlagsAppendedElement() const { return false; }

protected:
  TFCadSub& Host;
};
