#pragma once
// A temporary home for the install helpers' tests: $HOME, $XDG_CONFIG_HOME and
// $XDG_DATA_HOME inside one scratch folder (for this process, and handed to the
// programs it starts), with settings folders of the user, of other users and of
// another generation, a folder that is no settings folder and a linked one.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "model/environment/environment_reset.h"
#include "model/environment/settings_folder.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"

namespace kvtest {

class TInstallTestEnv {
public:
  TInstallTestEnv() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      Saved.push_back({name, v != nullptr, v != nullptr ? v : ""});
    }
    setenv("HOME", Dir.Os("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Dir.Os("config").c_str(), 1);
    setenv("XDG_DATA_HOME", Dir.Os("share").c_str(), 1);
    QDir().mkpath(QString::fromStdString(Dir.Os("home/Documents")));
    ResetEnvironmentState();
    ResetMessageBoxTestState();
  }
  ~TInstallTestEnv() {
    ResetEnvironmentState();
    ResetMessageBoxTestState();
    for (const TSaved& s : Saved) {
      if (s.Had) setenv(s.Name, s.Value.c_str(), 1);
      else unsetenv(s.Name);
    }
  }
  TInstallTestEnv(const TInstallTestEnv&) = delete;
  TInstallTestEnv& operator=(const TInstallTestEnv&) = delete;

  const TScratchFolder& Folder() const { return Dir; }

  // Settings folders below the scratch folder (names relative to it, with "/").
  static constexpr const char* Own = "config/ZOQ/Kivado/Kivad_ENV";
  static constexpr const char* Bob = "users/bob/ZOQ/Kivado/Kivad_ENV";
  static constexpr const char* Old = "users/old/ZOQ/Kivado/Kivad_ENV";
  static constexpr const char* Linked = "users/link/ZOQ/Kivado/Kivad_ENV";  // a link to "target"
  static constexpr const char* Documents = "home/Documents";
  static constexpr const char* ListFile = "share/ZOQ/Kivado/.logs";

  // A settings folder of the given generation's version text, with Kivad.ini.
  void MakeSettingsFolder(const std::string& Name, const std::string& Version = "1.5.4") const {
    Dir.Put(Name + "/kivver.ini", "[KIV]\r\nVersion=" + Version + "\r\nENVSW=2\r\n");
    Dir.Put(Name + "/Kivad.ini", "[ＵＩ]\r\n");
  }
  void MakeLinkedFolder() const {
    MakeSettingsFolder("target");
    QDir().mkpath(QString::fromStdString(Dir.Os("users/link/ZOQ/Kivado")));
    QFile::link(QString::fromStdString(Dir.Os("target")), QString::fromStdString(Dir.Os(Linked)));
  }
  // The program path of a folder, with its delimiter, as the list holds it.
  std::string Listed(const std::string& Name) const { return Dir.Path(Name) + "\\"; }
  void WriteList(const std::vector<std::string>& Names) const {
    std::vector<std::string> folders;
    for (const std::string& n : Names) folders.push_back(Listed(n));
    QDir().mkpath(QString::fromStdString(Dir.Os("share/ZOQ/Kivado")));
    ASSERT_TRUE(WriteSettingsList(Dir.Path(ListFile), folders));
  }

  QProcessEnvironment ChildEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(Dir.Os("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(Dir.Os("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(Dir.Os("share")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
  }

private:
  struct TSaved {
    const char* Name;
    bool Had;
    std::string Value;
  };
  TScratchFolder Dir;
  std::vector<TSaved> Saved;
};

}  // namespace kvtest
