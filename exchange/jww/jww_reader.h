#pragma once
// Reading JWW files (the drawing files of Jw_cad, versions 230 to 700): the quick check
// callers run before opening, and the reader that turns a file into entity records,
// block definitions, pictures, pooled texts and drawing settings.
//
// The reader keeps its state in this module (the header record, the block list, the
// inserts and the version of the last file), so reads never overlap; everything runs
// on the caller's thread and reports only through the common message box.

#include <cstdint>
#include <string>

#include "exchange/jww/jww_read_options.h"
#include "platform/stream.h"

class TPaintBoxView;

// Quick check of FileName: 0 for a JWW file of an accepted version whose header reads
// completely (PaperCode := the header's paper code, Scale := the scale of layer group
// 0), -1 when the file does not exist, -1000 when it does not start with "JwwData."
// (or names a version that is no positive number), the version itself when it is not
// accepted, minus the version when the header ends early. Failed is 1 unless the
// result is 0 and the file could be read: a file that exists but cannot be opened
// gives 0 with Failed 1. ShowErrors shows an unexpected error's message.
std::int32_t CheckJwwFile(bool ShowErrors, std::uint8_t& Failed, const std::string& FileName,
                          std::int32_t& PaperCode, double& Scale);

// The message of CheckJwwFile's result ("" for 0; a header cut short says that the file
// ends inside its data); Warning tells the kind (a refused version warns, the others are
// errors).
std::string JwwCheckMessage(std::int32_t Result, bool& Warning);

// Reads FileName into Target (appending from element 1 of its empty arrays). Memo gets
// the file memo; Failed is 1 until the read ends normally. Returns the number of entity
// records, 0 for a missing or unaccepted file (nothing changed), JwwReadCancelled when
// Options.Progress asked to stop. A damaged object list shows its message (whatever
// ShowErrors says) and keeps what was read before it; any other error shows its
// message only with ShowErrors and leaves Failed at 1. Surface measures texts.
std::int32_t ReadJwwFile(TPaintBoxView& Surface, const TJwwReadOptions& Options, TJwwTarget& Target,
                         const std::string& FileName, std::string& Memo, std::uint8_t& Failed);
// The same on an open stream; FileName is the file it came from (pictures referenced
// by relative paths are looked for in its folder).
std::int32_t ReadJwwStream(TStream& File, TPaintBoxView& Surface, const TJwwReadOptions& Options,
                           TJwwTarget& Target, const std::string& FileName, std::string& Memo,
                           std::uint8_t& Failed);

// The version of the last file checked or read on this thread; 0 when that check
// failed.
extern thread_local std::uint32_t JwwLastVersion;
// The note of the last read on this thread: the number of characters of its Unicode strings that
// Shift-JIS lacks (each read as "・"), and the message saying so (empty when none).
extern thread_local std::uint32_t JwwLostChars;
extern thread_local std::string JwwReadNote;

// Empties this thread's module state (tests call it between cases).
void ResetJwwReaderState();
