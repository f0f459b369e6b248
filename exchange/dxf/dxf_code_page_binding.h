#pragma once
// The binding of the code-page library (libTranzel.so), through which the DXF escapes
// \M+2 to \M+5 decode their Big5, Wansung, Johab and GB2312 characters. The library is
// opened by its absolute path in the program's own folder only; without it (or without
// one of its exports) those escapes stay in the texts as written.

#include <string>

// Opens the library beside the program file and binds its four exports; nothing is
// reported when it or an export is missing. Folder is a program path; the library is
// looked for there instead (tests use their build folder). A relative Folder binds
// nothing.
void LoadCodePageLibrary();
void LoadCodePageLibraryFrom(const std::string& Folder);
void FreeCodePageLibrary();
// Whether the export of that name is bound ("GetBig5" ...).
bool IsCodePageExportBound(const std::string& Name);

// Hex holds the four hexadecimal digits of a character's two bytes. With the export
// bound: Ch := the decoded character in Shift-JIS ("?" when Shift-JIS lacks it),
// result the export's (false only when the library decoded the bytes to "?"). Without
// it: false, Ch unchanged.
bool DxfBig5CharToAnsi(const std::string& Hex, std::string& Ch);
bool DxfWansungCharToAnsi(const std::string& Hex, std::string& Ch);
bool DxfJohabCharToAnsi(const std::string& Hex, std::string& Ch);
bool DxfGb2312CharToAnsi(const std::string& Hex, std::string& Ch);
