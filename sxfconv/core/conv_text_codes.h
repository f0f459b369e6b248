#pragma once
// Native drawing texts are formatted: Shift-JIS characters mixed with backslash codes
// ("\P" a line break, "\H3.5;" a parameter code, "\L" a switch, "\\", "\{", "\}") and
// braces grouping a stretch. SXF texts are plain: the import escapes the reserved
// characters, the export splits a formatted text into its lines without codes. Both
// walk the text character by character, a lead byte and its trail byte as one.

#include <cstdint>
#include <string>
#include <vector>

namespace sxfconv {

// Every single-byte "\", "{" and "}" preceded by "\".
std::string EscapeFormatChars(const std::string& Text);
// The next run of plain characters of Text. Consumed: the bytes read (at least 1 for a
// non-empty text); LineBreak set when the run ended at "\P" (the caller clears it);
// StyleChange set when a code ended the run after plain characters; State the brace
// flag the caller keeps between the calls for one text.
std::string NextTextRun(const std::string& Text, std::size_t From, std::int32_t& State, std::size_t& Consumed,
                        bool& LineBreak, bool& StyleChange);
// The text's lines without codes; returns their number.
std::int32_t SplitTextLines(const std::string& Text, std::vector<std::string>& Lines);

}  // namespace sxfconv
