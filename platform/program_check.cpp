/*
 * Writes the message to stderr as UTF-8 and flushes it before abort, which need not flush streams.
 */
#include "platform/program_check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"

void ProgramCheckFailed(const std::string& What) {
  const std::string text = SjisToUtf8(What);
  std::fprintf(stderr, "Kivado: program check failed: %s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}
