#pragma once
// Text another program put on the desktop clipboard, as a formatted drawing text.

#include <string>

// The Shift-JIS text as a formatted drawing text: "{", "}" and "\\" escaped, each line
// end (CR LF, a lone CR or a lone LF) "\\P", double-byte characters kept whole (a lead
// byte that ends the text is dropped).
std::string ClipboardTextToFormatted(const std::string& Sjis);
