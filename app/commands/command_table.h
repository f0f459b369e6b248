#pragma once
// The command table: one row per command family, in the order the host makes them.
// Adding a command is a folder of its own under app/commands/, one row here (in
// command_table.cpp) and its row in the menus.

#include <memory>
#include <vector>

#include "app/commands/prompt_rows.h"

class TCadCommand;
class TFCadSub;

struct TCommandRow {
  const char* Name;                                  // the family's folder
  std::unique_ptr<TCadCommand> (*Make)(TFCadSub&);   // its object, owned by the host
  const TPromptRows& (*Prompts)();                   // its rows of the prompt table
};

const std::vector<TCommandRow>& CommandTable();
