/*
 * Splits, joins and rewrites Shift-JIS path strings by text alone; only CurrentProgramFolder asks
 * the operating system for anything. Searches for delimiters, dots and wildcards go through
 * ForEachChar, which walks from the first byte, because a 0x5C byte is a delimiter or the second
 * half of a character depending on what precedes it. RootLength and SplitComponents cut a path
 * into root and names; NormalizeProgramPath and RelativeProgramPath work on those names.
 * ExpandProgramPath builds an absolute path and hands it to NormalizeProgramPath. The two OS
 * conversions swap delimiters bytewise, on whichever side of the code-page conversion makes that
 * unambiguous.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <vector>

#include "platform/codepage.h"

namespace {

bool IsAsciiLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
// Folds lower case to upper by value, independent of the locale. Callers must pass only
// single-byte characters: the second byte of a double-byte character can lie in a..z, and changing
// it would make another character.
char FoldAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

// Calls Visit(index, length) for each character: two bytes for a lead byte with a
// following byte, else one.
template <typename F>
void ForEachChar(const std::string& S, F Visit) {
  for (std::size_t i = 0; i < S.size();) {
    // A lead byte that ends the string has no partner and counts as one byte, so i + n never
    // passes the end and substr gets a full range.
    const std::size_t n = (IsSjisLeadByte(static_cast<unsigned char>(S[i])) && i + 1 < S.size()) ? 2 : 1;
    Visit(i, n);
    i += n;
  }
}

std::vector<std::string> SplitChars(const std::string& S) {
  std::vector<std::string> out;
  ForEachChar(S, [&](std::size_t i, std::size_t n) { out.push_back(S.substr(i, n)); });
  return out;
}

// Root part of a path: "X:\" / "\" / "\\" (UNC) / "X:" / "" and the rest.
std::size_t RootLength(const std::string& Path) {
  std::size_t n = HasDriveLetter(Path) ? 2 : 0;
  if (IsPathDelimiterAt(Path, n)) {
    ++n;
    if (n == 1 && IsPathDelimiterAt(Path, 1)) ++n;  // "\\server"
  }
  return n;
}

// Walks from byte 0 even when From is larger, so character boundaries are right, and skips what
// lies before From. The result has at least one element: "a\\b" gives "a", "", "b", and a trailing
// delimiter gives a last "".
std::vector<std::string> SplitComponents(const std::string& Path, std::size_t From) {
  std::vector<std::string> parts;
  std::string current;
  ForEachChar(Path, [&](std::size_t i, std::size_t n) {
    if (i < From) return;
    if (n == 1 && (Path[i] == '\\' || Path[i] == '/')) {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(Path, i, n);
    }
  });
  parts.push_back(current);
  return parts;
}

std::string RootOf(const std::string& Path) {
  std::string root = Path.substr(0, RootLength(Path));
  for (char& c : root)
    if (c == '/') c = '\\';
  return root;
}

}  // namespace


bool IsPathDelimiterAt(const std::string& Path, std::size_t Index) {
  // The cheap byte test comes first; only a byte that looks like a delimiter costs a walk over the
  // whole string.
  if (Index >= Path.size() || (Path[Index] != '\\' && Path[Index] != '/')) return false;
  bool single = false;
  ForEachChar(Path, [&](std::size_t i, std::size_t n) {
    if (i == Index) single = n == 1;
  });
  return single;
}

// With WithDrive, a single-byte ':' at any position counts, not just the one after a drive letter.
std::size_t LastDelimiter(const std::string& Path, bool WithDrive) {
  std::size_t last = std::string::npos;
  ForEachChar(Path, [&](std::size_t i, std::size_t n) {
    if (n == 1 && (Path[i] == '\\' || Path[i] == '/' || (WithDrive && Path[i] == ':'))) last = i;
  });
  return last;
}

bool EndsWithPathDelimiter(const std::string& Path) { return !Path.empty() && IsPathDelimiterAt(Path, Path.size() - 1); }

std::string IncludeTrailingPathDelimiter(const std::string& Path) {
  return EndsWithPathDelimiter(Path) ? Path : Path + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path) {
  // A root ("\", "C:\") keeps its delimiter: without it, it would name another folder.
  if (EndsWithPathDelimiter(Path) && Path.size() > RootLength(Path)) return Path.substr(0, Path.size() - 1);
  return Path;
}

std::string ExtractFilePath(const std::string& Path) {
  const std::size_t p = LastDelimiter(Path, true);
  return p == std::string::npos ? std::string() : Path.substr(0, p + 1);
}

std::string ExtractFileDir(const std::string& Path) {
  const std::size_t p = LastDelimiter(Path, true);
  if (p == std::string::npos) return std::string();
  // Keep the delimiter of a root ("\" or "C:\"), which is not a trailing one.
  if (p + 1 <= RootLength(Path)) return Path.substr(0, p + 1);
  return Path.substr(0, p);
}

std::string ExtractFileName(const std::string& Path) {
  const std::size_t p = LastDelimiter(Path, true);
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

// Dots before the last delimiter belong to folders: "C:\a.b\c" has no extension. The last dot
// wins, so "a.b.kvd" gives ".kvd", and a name such as ".kvd" is all extension.
std::string ExtractFileExt(const std::string& Path) {
  const std::size_t nameStart = LastDelimiter(Path, true) + 1;  // npos + 1 == 0
  std::size_t dot = std::string::npos;
  ForEachChar(Path, [&](std::size_t i, std::size_t n) {
    if (i >= nameStart && n == 1 && Path[i] == '.') dot = i;
  });
  return dot == std::string::npos ? std::string() : Path.substr(dot);
}

std::string ChangeFileExt(const std::string& Path, const std::string& Ext) {
  // The extension is always the tail of Path, so cutting its length off the end leaves the folder
  // and the bare name. With no extension nothing is cut and Ext is appended.
  return Path.substr(0, Path.size() - ExtractFileExt(Path).size()) + Ext;
}

bool HasDriveLetter(const std::string& Path) { return Path.size() >= 2 && IsAsciiLetter(Path[0]) && Path[1] == ':'; }

bool IsAbsoluteProgramPath(const std::string& Path) {
  return IsPathDelimiterAt(Path, 0) || (HasDriveLetter(Path) && IsPathDelimiterAt(Path, 2));
}

std::string ProgramPathToOsPath(const std::string& Path) {
  // Dropping the drive leaves "C:dir" as the relative "dir", while "C:\dir" stays rooted.
  std::string p = HasDriveLetter(Path) ? Path.substr(2) : Path;
  // In UTF-8 a 0x5C byte is only ever the backslash character, so after decoding the
  // delimiters can be replaced byte by byte.
  std::string utf8 = SjisToOsName(p);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return utf8;
}

std::string ShownPathText(const std::string& Text) {
  std::string out = Text;
  ForEachChar(out, [&](std::size_t i, std::size_t n) {
    if (n == 1 && out[i] == '\\') out[i] = '/';
  });
  return out;
}

std::string OsPathToProgramPath(std::string_view OsPath) {
  std::string sjis = OsNameToSjis(OsPath);
  // 0x2F is never a trail byte, so every "/" here is the delimiter.
  for (char& c : sjis)
    if (c == '/') c = '\\';
  return sjis;
}

bool OsPathToProgramPathExact(std::string_view OsPath, std::string& Out) {
  Out = OsPathToProgramPath(OsPath);
  // The trip back turns every delimiter into "/", so an OS name that itself contains "\" returns
  // as two names and the comparison fails.
  return ProgramPathToOsPath(Out) == OsPath;
}

// Rebuilds the path from its root and a stack of names. "C:\a\..\..\b" pushes "a", pops it,
// ignores the second ".." at the root and gives "C:\b". The relative "a\..\..\b" has no root to
// stop at, so it keeps one ".." and gives "..\b".
std::string NormalizeProgramPath(const std::string& Path) {
  if (Path.empty()) return Path;
  const std::size_t rootLen = RootLength(Path);
  const std::string root = RootOf(Path);
  const bool rooted = IsAbsoluteProgramPath(Path);
  std::vector<std::string> kept;
  const std::vector<std::string> parts = SplitComponents(Path, rootLen);
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A kept ".." must not be popped by the next one: "..\.." climbs two folders and would
      // otherwise collapse to nothing.
      if (!kept.empty() && kept.back() != "..") kept.pop_back();
      else if (!rooted) kept.push_back(part);
      continue;
    }
    kept.push_back(part);
  }
  std::string out = root;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += PathDelim;
    out += kept[i];
  }
  // A last "." or ".." names a folder, so "C:\a\b\.." becomes "C:\a\" with a delimiter. Reading
  // parts.back() is valid because SplitComponents never returns an empty vector.
  const bool trailing = EndsWithPathDelimiter(Path) || parts.back() == "." || parts.back() == "..";
  if (trailing && !kept.empty()) out += PathDelim;
  // A relative path that cancels out, such as "a\..", becomes "." because an empty string would no
  // longer name a folder.
  if (out.empty()) out = ".";
  return out;
}

std::string ExpandProgramPath(const std::string& Base, const std::string& FileName) {
  if (FileName.empty()) return FileName;
  if (IsAbsoluteProgramPath(FileName)) return NormalizeProgramPath(FileName);
  std::string base = Base.empty() ? CurrentProgramFolder() : Base;
  if (!IsAbsoluteProgramPath(base)) base = IncludeTrailingPathDelimiter(CurrentProgramFolder()) + base;
  // "C:name" is relative to the folder of drive C:, which is the base folder here.
  const std::string rel = HasDriveLetter(FileName) ? FileName.substr(2) : FileName;
  return NormalizeProgramPath(IncludeTrailingPathDelimiter(base) + rel);
}

std::string RelativeProgramPath(const std::string& BaseFolder, const std::string& FileName) {
  if (FileName.empty() || !IsAbsoluteProgramPath(FileName) || !IsAbsoluteProgramPath(BaseFolder)) return FileName;
  if (HasDriveLetter(FileName) && HasDriveLetter(BaseFolder) && FoldAscii(FileName[0]) != FoldAscii(BaseFolder[0]))
    return FileName;
  const std::string base = NormalizeProgramPath(BaseFolder), file = NormalizeProgramPath(FileName);
  // Drive letters name the same tree, so compare what follows them.
  std::vector<std::string> b = SplitComponents(base, RootLength(base));
  std::vector<std::string> f = SplitComponents(file, RootLength(file));
  // A trailing delimiter on the base leaves an empty last component, and a bare root gives just
  // one. Left in, it would count as a folder and add a "..\" too many.
  if (!b.empty() && b.back().empty()) b.pop_back();
  // With the drive left out, a local root is 1 long and a UNC root 2, so unequal sizes mean that
  // no chain of ".." leads from one to the other.
  if (RootOf(base).size() - (HasDriveLetter(base) ? 2 : 0) != RootOf(file).size() - (HasDriveLetter(file) ? 2 : 0))
    return FileName;  // UNC against a local path
  std::size_t common = 0;
  while (common < b.size() && common + 1 < f.size() && b[common] == f[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < b.size(); ++i) out += std::string("..") + PathDelim;
  for (std::size_t i = common; i < f.size(); ++i) {
    out += f[i];
    if (i + 1 < f.size()) out += PathDelim;
  }
  return out;
}

std::string CurrentProgramFolder() {
  std::vector<char> buf(4096);
  // getcwd fails when the folder is gone or its path does not fit the buffer; the root is then
  // returned, so callers still get an absolute path.
  if (getcwd(buf.data(), buf.size()) == nullptr) return std::string(1, PathDelim);
  return OsPathToProgramPath(buf.data());
}

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
  // "*.*" is answered here because the general match would demand a dot in the name.
  if (Mask == "*.*" || Mask == "*") return true;
  const std::vector<std::string> n = SplitChars(Name), m = SplitChars(Mask);
  // Iterative wildcard match with one back-tracking point for the last "*".
  std::size_t ni = 0, mi = 0, starM = std::string::npos, starN = 0;
  // Double-byte characters must be equal byte for byte; only single-byte ones are folded.
  auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.size() == 2 ? a == b : FoldAscii(a[0]) == FoldAscii(b[0]));
  };
  while (ni < n.size()) {
    if (mi < m.size() && m[mi] == "*") {
      starM = mi++;
      starN = ni;
    } else if (mi < m.size() && (m[mi] == "?" || same(m[mi], n[ni]))) {
      ++mi;
      ++ni;
    } else if (starM != std::string::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes after it. For
      // "aab" against "*ab", the "*" first takes nothing, "b" fails on the second "a", then the
      // "*" takes one "a" and the rest fits. An earlier "*" need not be retried, as the last one
      // can absorb whatever it would.
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == "*") ++mi;
  return mi == m.size();
}

bool HasWildcard(const std::string& Path) {
  bool found = false;
  ForEachChar(Path, [&](std::size_t i, std::size_t n) {
    if (n == 1 && (Path[i] == '*' || Path[i] == '?')) found = true;
  });
  return found;
}

bool SameTextAscii(const std::string& A, const std::string& B) { return UpperCaseAscii(A) == UpperCaseAscii(B); }

std::string UpperCaseAscii(std::string S) {
  ForEachChar(S, [&](std::size_t i, std::size_t n) {
    if (n == 1) S[i] = FoldAscii(S[i]);
  });
  return S;
}
