#pragma once
// The text replacement list: whole texts of a drawing replaced by others, from a plain
// text file of lines "old","new" (Shift-JIS).

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

using TTextReplaceList = std::vector<std::string>;

// Replaces List by the non-empty lines of FileName, in order; a missing file leaves
// List as it is.
void LoadTextReplaceList(const std::string& FileName, TTextReplaceList& List);

// OldText := the characters between the first one and the separator "," (quote, comma,
// quote); NewText := those after the separator up to the last one. The first and last
// characters are taken for the enclosing quotes without being checked; a line without
// the separator gives an empty OldText.
void SplitReplaceLine(const std::string& Line, std::string& OldText, std::string& NewText);

// Every text record 1..Count whose whole text equals the old text of a line takes the
// new text of the first such line (a single blank for an empty one). Replaced texts are
// not compared again, so replacements never chain. Replaced, when given, receives the
// indices of the replaced records in order.
void ApplyTextReplaceList(const TTextReplaceList& List, std::int32_t Count, TAry_CadRec& Records, TStrPool& Pool,
                          std::vector<std::int32_t>* Replaced = nullptr);
