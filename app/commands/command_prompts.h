#pragma once
// The title and the one-line instruction the status bar shows for the running command:
// chosen by the operation slot, its variant and the step, from one table of data.

#include <cstdint>
#include <string>

#include "app/commands/command_codes.h"

// What the choice depends on.
struct TPromptQuery {
  int Slot = 0;
  int SubMode = 0;       // the operation's sub-mode
  int MeasureKind = 0;
  int Step = cStepStart;
  bool FixedValueOn = false;  // a size or value typed on the command's panel
  int CurveRow = 0;      // the chosen curve kind
  int PolyRow = 0;       // rectangle (0) or polygon (1)
  int ArcRow = 0;        // the chosen circle or arc kind
  int OffsetRow = 0;     // offset: move (0) or copy (1)
  int PolygonMode = 1;   // the drawing's polygon input mode 1..4
  bool ArcDiameterDown = false;
  bool TextBoxHasText = false;
  bool LineCutCursor = false;
};

struct TPromptTexts {
  std::string Title;  // empty: the title panel keeps its text
  std::string Guide;  // empty: the guide panel keeps its text ...
  bool ClearGuide = false;  // ... unless this is set (the divide command's first step)
};

TPromptTexts CommandPrompt(const TPromptQuery& Query);
// Whether the texts of the slot depend on OffsetRow (the other slots take any value).
bool PromptReadsOffsetRow(int Slot);
