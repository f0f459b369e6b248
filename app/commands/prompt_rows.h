#pragma once
// The rows of the prompt table. A row names a slot and, for commands with variants,
// where the variant is read and which value it must have; its guides are tried in order
// and the first whose step and condition match is shown. Rows are tried in order too,
// so a row with the variant value kOtherVariant after the specific ones catches the
// remaining variants. Each command family gives its own rows (the command table names
// them); the host's table holds the rest.

#include <cstdint>
#include <vector>

constexpr int kAnyStep = -1;
constexpr int kOtherVariant = -1;

enum class TPromptVariant : std::uint8_t { None, SubMode, CurveRow, PolyRow, ArcRow, OffsetRow, MeasureKind };

enum class TPromptCond : std::uint8_t {
  Always,
  FixedOn,
  DiameterDown,
  PolyMode12,
  PolyMode1,
  PolyMode2,
  PolyMode3,
  PolyMode4,
  TextBoxHasText,
  LineCutCursor,
};

struct TPromptGuide {
  int Step;
  const char* Text;
  TPromptCond Cond = TPromptCond::Always;
};

struct TPromptRow {
  int Slot;
  TPromptVariant Variant;
  int Value;
  const char* Title;  // nullptr: none
  std::vector<TPromptGuide> Guides;
  bool ClearGuideAtStart = false;
};

using TPromptRows = std::vector<TPromptRow>;
