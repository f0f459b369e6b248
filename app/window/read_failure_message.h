#pragma once
// The message a failed read of a drawing file shows. The open and insert and the file
// browser's preview take it from here, and make the checks that choose it here, so that
// one file says the same wherever it is read.

#include <cstdint>
#include <string>

// A file of no bytes, and a DXF file the reader refused: its contents are no drawing.
extern const char* const BadDataFormatMessage;
// A file whose reader failed for a reason it does not name, and a picture that cannot
// be loaded.
extern const char* const UnrecognisedDataMessage;

// The message of a native or parts reader's failure result; empty for none (-300: the
// reader has already reported).
std::string ReadFailureMessage(std::int32_t Result, const std::string& FileName);

// The message of a JWC drawing's or a JWK figure's header that could not be read: the
// header readers report what they find wrong inside a file, but pass a file without the
// signature over in silence, so that one gets the format message here; empty for the
// others (already reported) and for a file that is not there.
std::string JwcHeaderFailureMessage(const std::string& FileName);
std::string JwkHeaderFailureMessage(const std::string& FileName);

// Whether the DXF entity pass failed, by its result and its failed flag: an error
// result, or a file that stopped before anything was read from it (a file cut short
// after some records keeps them).
bool DxfEntitiesFailed(std::int32_t Result, bool ReadFailed);
// The message of a DXF read that failed (its tables pass or its entity pass) with the
// entity pass's Result; empty when the user stopped it.
std::string DxfReadFailureMessage(std::int32_t Result);

// The message of a picture file the picture loader could not take.
std::string PictureLoadFailureMessage();
