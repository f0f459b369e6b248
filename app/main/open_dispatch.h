#pragma once
// What the open and insert dispatcher decides by itself: the extension it branches on,
// the message it shows for a reader's result and the paper an opened drawing takes.

#include <cstdint>
#include <string>

#include "model/environment/paper_sizes.h"

// The paper an opened drawing takes: the one its file gave, else the main window's.
TPaperSize OpenedPaper(const TPaperSize& Read, const TPaperSize& MainPaper);
// The last three characters of the name, ASCII upper-cased ("KVD").
std::string DispatchExtension(const std::string& FileName);
// The message of a native or parts reader's failure result; empty for none (-300: the
// reader has already reported).
std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName);
