#pragma once
// Hints to the operating system about large blocks of memory.

#include <cstddef>

// Asks for huge pages behind a large block that has not been touched yet, so filling it
// takes one page fault per 2 MB instead of one per 4 KB. Blocks under a few megabytes
// and systems without the hint are left alone; the block's contents are not changed.
void AdviseHugePages(void* Data, std::size_t Bytes);
