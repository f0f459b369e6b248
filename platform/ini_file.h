#pragma once
// Ini files with the rules of the Windows profile files the program's settings use.
//
// - Lines end with CR LF, LF or CR; CR LF is written. Blanks and tabs around section
//   names, keys and values are ignored. "[name]" starts a section (text after the last
//   "]" is ignored); "key=value" is a key (split at the first "="); lines starting with
//   ";" are comments. Comments, blank lines and lines that are neither are kept as they
//   are when the file is written back.
// - Section and key names are matched as exact Shift-JIS bytes, without case folding:
//   this is the program's convention for its own files (every reader and writer spells
//   a name the same way), and it keeps double-byte names free of any ASCII folding.
//   A name that appears twice is read at its first appearance.
// - A missing file, section or key reads as the caller's default, never as an error.
// - Numbers are read like the system's profile functions: the leading number of the
//   value counts ("12px" is 12, "0x1F" is 31), a value without one gives the default.
//   Booleans are integers, non-zero is true; written as "1" and "0".
// - Writes refuse what would not read back as written: a value holding CR, LF or a zero
//   byte, and a section or key name that is empty, holds "]", "=", CR, LF or a zero
//   byte, or has blanks at either end (a key may also not start with ";" or "["). A
//   refused write returns false and changes nothing, so no text can smuggle in a key.
//
// Two modes. Direct: every write goes to the file at once (an atomic save), and reads
// see the file as it is now (it is read again when it changed since). InMemory: the file
// is read once when the object is made; writes change the memory copy only, and
// UpdateFile() saves it whole. Files above 64 MiB are not taken as settings: they read
// as empty and are never overwritten.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TIniMode { Direct, InMemory };

class TIniFile {
public:
  explicit TIniFile(std::string FileName, TIniMode Mode = TIniMode::Direct);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return Name; }

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  std::int32_t ReadInteger(const std::string& Section, const std::string& Ident, std::int32_t Default) const;
  double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;

  // False when refused (see above) or, in direct mode, when the file could not be saved
  // (the file and the object then stay as they were).
  bool WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  bool WriteInteger(const std::string& Section, const std::string& Ident, std::int32_t Value);
  bool WriteFloat(const std::string& Section, const std::string& Ident, double Value);
  bool WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  // Key names of a section, in file order, each once.
  std::vector<std::string> ReadSection(const std::string& Section) const;
  // Section names in file order, each once.
  std::vector<std::string> ReadSections() const;
  // "key=value" for each key of a section (the value as ReadString gives it).
  std::vector<std::string> ReadSectionValues(const std::string& Section) const;

  // Removes every section of that name / every key of that name in it.
  bool EraseSection(const std::string& Section);
  bool DeleteKey(const std::string& Section, const std::string& Ident);

  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;

  // Saves the whole file (atomically). In direct mode there is nothing pending: true.
  bool UpdateFile();
  // Out := the whole file as UpdateFile would write it, for a caller that saves several
  // files together; false (Out unchanged) when UpdateFile would refuse to save.
  bool Text(std::string& Out) const;

  // Name checks used by the writers, for callers that build names.
  static bool ValidSectionName(const std::string& Section);
  static bool ValidKeyName(const std::string& Ident);
  static bool ValidValue(const std::string& Value);

private:
  struct TContent;
  void Refresh() const;           // direct mode: reload when the file changed
  bool Commit(TContent& Before);  // direct mode: save, or put Before back

  std::string Name;
  TIniMode Mode;
  std::unique_ptr<TContent> Content;
};
