/*
 * Turns program arguments into a plan of what to open and print, and packs arguments into a single
 * text that can be split again. CommandLineTokens has to run before PlanCommandLine, which finds
 * switches by exact comparison with their upper-cased two-byte form. Checks on files come in as
 * function pointers, so planning and list parsing work on strings alone. HandOverText and
 * SplitHandOverText must agree on quotes, separators and the closing NUL.
 */
#include "app/main/command_line.h"

#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
bool IsSwitch(const std::string& Upper) {
  if (Upper.size() < 2 || Upper[0] != '/') return false;
  const char c = Upper[1];
  return c == 'C' || c == 'F' || c == 'N' || c == 'R' || c == 'P';
}

// The last occurrence wins: "/N", "a", "/N", "b" gives "b". A switch that ends the list has no
// value and resets the result to empty, even after an earlier one had a value.
std::string ValueAfterLast(const std::vector<std::string>& Tokens, const std::string& Switch) {
  std::string value;
  for (std::size_t i = 0; i < Tokens.size(); ++i)
    if (Tokens[i] == Switch) value = i + 1 < Tokens.size() ? Tokens[i + 1] : std::string();
  return value;
}

bool HasToken(const std::vector<std::string>& Tokens, const std::string& T) {
  for (const std::string& s : Tokens)
    if (s == T) return true;
  return false;
}
}  // namespace

std::vector<std::string> CommandLineTokens(const std::vector<std::string>& Arguments) {
  std::vector<std::string> tokens;
  for (const std::string& a : Arguments) {
    const std::string upper = UpperCaseAscii(a.substr(0, 2));
    if (IsSwitch(upper)) {
      tokens.push_back(upper);
      if (a.size() > 2) tokens.push_back(a.substr(2));
    } else {
      tokens.push_back(a);
    }
  }
  return tokens;
}

bool HasExtension(const std::string& Name, const std::vector<std::string>& Extensions) {
  // The size is unsigned, so without this test the subtraction below would wrap around for names
  // shorter than three bytes.
  if (Name.size() < 3) return false;
  const std::string last = UpperCaseAscii(Name.substr(Name.size() - 3));
  for (const std::string& e : Extensions)
    if (last == e) return true;
  return false;
}

bool IsCommandLineDrawing(const std::string& Name) {
  return HasExtension(Name, {"KVD", "DXF", "JWC", "JWW", "DWG", "P21", "SFC"});
}

TCommandLinePlan PlanCommandLine(const std::vector<std::string>& Tokens,
                                 bool (*ListFileExists)(const std::string& Name)) {
  TCommandLinePlan plan;
  // The list file may stand anywhere among the tokens, not just after /C, and the last existing
  // one wins. If none exists, ListFile stays empty and the drawings named directly are used
  // instead.
  if (HasToken(Tokens, "/C"))
    for (const std::string& t : Tokens)
      if (HasExtension(t, {"CSV"}) && ListFileExists(t)) plan.ListFile = t;
  if (plan.ListFile.empty())
    for (const std::string& t : Tokens)
      if (IsCommandLineDrawing(t)) plan.Files.push_back(t);
  plan.Reframe = HasToken(Tokens, "/R");
  plan.DataFolder = ValueAfterLast(Tokens, "/F");
  plan.SaveName = ValueAfterLast(Tokens, "/N");
  plan.PrintOnly = HasToken(Tokens, "/P");
  return plan;
}

std::vector<std::string> ListFileDrawings(const std::string& Text, bool (*Exists)(const std::string& Name)) {
  std::vector<std::string> files;
  std::size_t at = 0;
  while (at < Text.size()) {
    std::size_t end = Text.find('\n', at);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(at, end - at);
    // With a CR left on, "a.dxf" would end in "XF" plus CR and fail the extension test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsCommandLineDrawing(line) && Exists(line)) files.push_back(line);
    // When the last line has no newline, end is the text size, so this steps past it and ends the
    // loop.
    at = end + 1;
  }
  return files;
}

std::string ExpandLongPath(const std::string& Path) {
  if (Path.empty() || Path.compare(0, 2, "\\\\") == 0) return Path;
  std::string p = Path;
  // The size test keeps a path that is just a delimiter from becoming empty.
  if (p.size() > 1 && IsPathDelimiterAt(p, p.size() - 1)) p.pop_back();
  if (!IsAbsoluteProgramPath(p)) p = ExpandProgramPath(CurrentProgramFolder(), p);
  return NormalizeProgramPath(p);
}

std::string HandOverText(const std::vector<std::string>& Arguments) {
  std::string text;
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    if (i > 0) text += ' ';
    const std::string& a = Arguments[i];
    // An argument holding a quote goes in as it is, because SplitHandOverText would take that
    // inner quote as the end of a wrapped item.
    if (a.find('"') != std::string::npos)
      text += a;
    else
      text += '"' + a + '"';
  }
  text += '\0';
  return text;
}

std::vector<std::string> SplitHandOverText(const std::string& Text) {
  const std::string t = Text.substr(0, Text.find('\0'));
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == ',' || static_cast<unsigned char>(t[i]) < ' ')) ++i;
    if (i >= t.size()) break;
    std::string item;
    if (t[i] == '"') {
      // A quoted item; a doubled quote inside stands for one.
      ++i;
      // An item whose closing quote is absent runs to the end of the text. An empty pair of quotes
      // still yields an empty item.
      while (i < t.size()) {
        if (t[i] == '"') {
          if (i + 1 < t.size() && t[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += t[i++];
      }
    } else {
      while (i < t.size() && t[i] != ' ' && t[i] != ',') item += t[i++];
    }
    out.push_back(item);
  }
  return out;
}
