#pragma once
// The 45 operation slots: for each the mode button that shows it pressed (none for a
// few), the button's caption, the name of the command's operation item and the item's
// Tag (the number of its mode button, which for the parts save is not its button).

#include <string>
#include <vector>

struct TOperationSlot {
  int Slot;
  const char* Button;   // nullptr: no mode button
  const char* Caption;  // Shift-JIS
  const char* Item;     // nullptr: no item
  int Tag;              // 0: no item
};

const std::vector<TOperationSlot>& OperationSlots();
// A caption without its leading and trailing blanks, for menus and narrow buttons.
std::string TrimmedCaption(const std::string& Caption);
