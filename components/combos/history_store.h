#pragma once
// Input histories: lists of recent inputs, most recent first, kept in a section of an
// ini file (HisIniFile) or under a registry key path (HisRegistryKey), one entry per
// key "0", "1", "2" ... The three history components share these properties and the
// load, add and save rules; their owners call the operations, the components never
// load or save on their own.
//
// The registry has no counterpart here: a key path stands for a section of one ini
// file of the settings folder ("His_Registry.ini"), named by the path, with the
// registry's rules (loading reads only it when a key is set, saving writes both).

#include <cstdint>
#include <string>
#include <vector>

class QObject;

class THistoryStore {
public:
  std::int32_t HistoryCount() const { return Count; }
  void SetHistoryCount(std::int32_t Value) { Count = Value; }
  const std::string& HisRegistryKey() const { return RegistryKey; }
  // A value that does not end with "\" gets one; an empty value stays empty.
  void SetHisRegistryKey(const std::string& Value);
  const std::string& HisSubKey() const { return SubKey; }
  void SetHisSubKey(const std::string& Value) { SubKey = Value; }
  const std::string& HisIniFile() const { return IniFile; }
  void SetHisIniFile(const std::string& Value) { IniFile = Value; }

  // The section (or subkey) name: HisSubKey, else the component's name.
  std::string StoreName(const std::string& ComponentName) const;

  // Reads entries 0..HistoryCount (missing numbers skipped) into List and returns true;
  // false, List untouched, when the key or section does not exist.
  bool LoadEntries(const std::string& ComponentName, std::vector<std::string>& List) const;
  // Rewrites the key and/or the ini section with List numbered from 0. An entry that
  // holds CR, LF or a zero byte cannot be stored in an ini file: it is left out and
  // the others are numbered without a gap.
  void SaveEntries(const std::string& ComponentName, const std::vector<std::string>& List) const;

private:
  std::int32_t Count = 10;
  std::string RegistryKey, SubKey, IniFile;
};

// The ini file that holds the registry keys of the histories (in the settings folder);
// empty before the settings folder is known.
std::string HistoryRegistryFile();

// The component's name as a program string.
std::string ComponentName(const QObject& Component);

// A history as the add rule sees it: entries compared as Entry gives them.
class THistoryList {
public:
  virtual ~THistoryList() = default;
  virtual int Count() const = 0;
  virtual std::string Entry(int Index) const = 0;
  virtual void Remove(int Index) = 0;
  virtual void InsertFirst(const std::string& Text) = 0;
};

// True for a text that is empty once blanks and control characters are trimmed.
bool IsBlankHistoryText(const std::string& Text);
// Puts Text (untrimmed) at the top, removing every entry equal to it, and cuts the
// list to HistoryCount entries. A blank text changes nothing: false.
bool AddHistoryEntry(THistoryList& List, const std::string& Text, std::int32_t HistoryCount);
