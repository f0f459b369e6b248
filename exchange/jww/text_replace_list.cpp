#include "exchange/jww/text_replace_list.h"

#include <unordered_map>

#include "foundation/sjis_string.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

const char* const Separator = "\",\"";

}  // namespace

void LoadTextReplaceList(const std::string& FileName, TTextReplaceList& List) {
  // Only a regular file is read: a pipe or a device named here must not block the program.
  if (!IsRegularFile(FileName)) return;
  TTextFile file;
  if (!file.OpenRead(FileName)) return;
  List.clear();
  std::string line;
  while (file.ReadLine(line))
    if (!line.empty()) List.push_back(line);
  file.Close();
}

void SplitReplaceLine(const std::string& Line, std::string& OldText, std::string& NewText) {
  const std::int32_t p = PosSjis(Separator, Line);  // 1-based, 0 when absent
  const std::size_t n = Line.size();
  OldText = p > 1 ? Line.substr(1, static_cast<std::size_t>(p) - 2) : std::string();
  const std::size_t from = static_cast<std::size_t>(p) + 2;  // 0-based start of the new text
  NewText = n >= 1 && from < n - 1 ? Line.substr(from, n - 1 - from) : std::string();
}

void ApplyTextReplaceList(const TTextReplaceList& List, std::int32_t Count, TAry_CadRec& Records, TStrPool& Pool,
                          std::vector<std::int32_t>* Replaced) {
  // The first line of each old text wins.
  std::unordered_map<std::string, std::string> replacements;
  for (const std::string& line : List) {
    std::string oldText, newText;
    SplitReplaceLine(line, oldText, newText);
    replacements.emplace(oldText, newText.empty() ? std::string(" ") : newText);
  }
  for (std::int32_t i = 1; i <= Count && i <= Records.Count(); ++i) {
    TCadRec& r = Records[i];
    if (r.Kind != CadKind::Text) continue;
    std::string text;
    std::int32_t id = r.TextId;
    StrPoolGet(Pool, id, text);
    const auto found = replacements.find(text);
    if (found == replacements.end()) continue;
    StrPoolSet(Pool, r.TextId, found->second);
    if (Replaced) Replaced->push_back(i);
  }
}
