#pragma once
// What the open and insert dispatcher decides by itself: the extension it branches on,
// the message it shows for a reader's result and the paper an opened drawing takes.

#include <cstdint>
#include <string>

#include "app/window/read_failure_message.h"
#include "model/environment/paper_sizes.h"

// The paper an opened drawing takes: the one its file gave, else the main window's.
TPaperSize OpenedPaper(const TPaperSize& Read, const TPaperSize& MainPaper);
// The last three characters of the name, ASCII upper-cased ("KVD").
std::string DispatchExtension(const std::string& FileName);
