#pragma once
// A temporary home for the settings tests: the user's configuration and data folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME) and a copy of the installation's data folder
// (KIVADO_DATA_DIR) inside one scratch folder, with the program-wide settings state
// reset before and after. Nothing outside the scratch folder is read or written.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "model/environment/environment_reset.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "model/records/pchar_stream.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "support/test_support.h"

namespace kvtest {

// The bytes of a "ScaleList.inb": the 11-byte header (a length byte and the text), the
// count, then the texts.
inline std::string ScaleListBytes(const std::string& Header, std::int32_t Count, const std::vector<std::string>& Texts) {
  TMemoryStream s;
  std::uint8_t head[11] = {};
  head[0] = static_cast<std::uint8_t>(Header.size());
  std::copy(Header.begin(), Header.end(), head + 1);
  s.WriteExact(head, sizeof head);
  s.WriteI32(Count);
  for (const std::string& t : Texts) WriteStreamPChar(s, t);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

// The first Count papers of the global table equal Expected's, field by field.
inline void ExpectPapers(const std::vector<TPaperSize>& Expected, int Count) {
  ASSERT_GE(IniPapers.size(), static_cast<std::size_t>(Count));
  for (int n = 0; n < Count; ++n) {
    const TPaperSize& a = IniPapers[static_cast<std::size_t>(n)];
    const TPaperSize& b = Expected[static_cast<std::size_t>(n)];
    EXPECT_EQ(std::tie(a.Width, a.Height, a.Name, a.Direction, a.Lock, a.TopMargin, a.BottomMargin, a.LeftMargin, a.RightMargin),
              std::tie(b.Width, b.Height, b.Name, b.Direction, b.Lock, b.TopMargin, b.BottomMargin, b.LeftMargin, b.RightMargin))
        << n;
  }
}

inline void CopyOsTree(const QString& From, const QString& To) {
  QDir().mkpath(To);
  QDirIterator it(From, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = To + QStringLiteral("/") + QDir(From).relativeFilePath(path);
    if (QFileInfo(path).isDir()) QDir().mkpath(target);
    else QFile::copy(path, target);
  }
}

class TSettingsTestEnv {
public:
  // With CopyInstall the installation's data folder of the source tree is copied.
  explicit TSettingsTestEnv(bool CopyInstall = true) {
    Save("XDG_CONFIG_HOME", SavedConfig, HadConfig);
    Save("XDG_DATA_HOME", SavedData, HadData);
    Save("KIVADO_DATA_DIR", SavedInstall, HadInstall);
    Save("XDG_STATE_HOME", SavedState, HadState);
    setenv("XDG_STATE_HOME", Dir.Os("state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Dir.Os("config").c_str(), 1);
    setenv("XDG_DATA_HOME", Dir.Os("share").c_str(), 1);
    setenv("KIVADO_DATA_DIR", Dir.Os("install").c_str(), 1);
    QDir().mkpath(QString::fromStdString(Dir.Os("install")));
    if (CopyInstall)
      CopyOsTree(QString::fromStdString(::kvtest::SourcePath("data")), QString::fromStdString(Dir.Os("install")));
    ResetEnvironmentState();
    ResetMessageBoxTestState();
  }
  ~TSettingsTestEnv() {
    ResetEnvironmentState();
    ResetMessageBoxTestState();
    Restore("XDG_CONFIG_HOME", SavedConfig, HadConfig);
    Restore("XDG_DATA_HOME", SavedData, HadData);
    Restore("KIVADO_DATA_DIR", SavedInstall, HadInstall);
    Restore("XDG_STATE_HOME", SavedState, HadState);
  }
  TSettingsTestEnv(const TSettingsTestEnv&) = delete;
  TSettingsTestEnv& operator=(const TSettingsTestEnv&) = delete;

  // Names below the scratch folder ("config/ZOQ/Kivado/Kivad_ENV/kivver.ini").
  const TScratchFolder& Folder() const { return Dir; }
  static constexpr const char* UserSettings = "config/ZOQ/Kivado/Kivad_ENV/";
  static constexpr const char* Base = "install/BASE_ENV/";
  static constexpr const char* ListFile = "share/ZOQ/Kivado/.logs";

  // Uses a folder of the scratch folder as the settings folder without the start-up.
  void UseSettingsFolder(const std::string& Name) {
    QDir().mkpath(QString::fromStdString(Dir.Os(Name)));
    SettingsDir = IncludeTrailingPathDelimiter(Dir.Path(Name));
    InstallDir = IncludeTrailingPathDelimiter(Dir.Path("install"));
    UserBaseDir = IncludeTrailingPathDelimiter(Dir.Path("config"));
  }

private:
  static void Save(const char* Name, std::string& Value, bool& Had) {
    const char* v = std::getenv(Name);
    Had = v != nullptr;
    if (v) Value = v;
  }
  static void Restore(const char* Name, const std::string& Value, bool Had) {
    if (Had) setenv(Name, Value.c_str(), 1);
    else unsetenv(Name);
  }

  TScratchFolder Dir;
  std::string SavedConfig, SavedData, SavedInstall, SavedState;
  bool HadConfig = false, HadData = false, HadInstall = false, HadState = false;
};

}  // namespace kvtest
