/*
 * Gives the process private XDG folders and a private copy of the source tree's data by changing
 * its own environment, so it has to run before any code that reads those variables.
 */
#include "bench_program_home.h"

#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "support/source_paths.h"

namespace {

void CopyDataTree(const QString& From, const QString& To) {
  QDirIterator it(From, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    // The rest of the path keeps its leading slash: From/a/b.txt becomes To/a/b.txt.
    const QString target = To + f.mid(From.size());
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy does not overwrite, so a file already below To stays as it is.
    QFile::copy(f, target);
  }
}

}  // namespace

void PrepareBenchProgramHome(const QString& Home) {
  setenv("XDG_CONFIG_HOME", (Home + QStringLiteral("/config")).toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", (Home + QStringLiteral("/share")).toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (Home + QStringLiteral("/rt")).toUtf8().constData(), 1);
  QDir().mkpath(Home + QStringLiteral("/rt"));
  // The XDG rules want this folder open to its owner alone.
  QFile::setPermissions(Home + QStringLiteral("/rt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  CopyDataTree(QString::fromStdString(::kvtest::SourcePath("data")), Home + QStringLiteral("/install"));
  setenv("KIVADO_DATA_DIR", (Home + QStringLiteral("/install")).toUtf8().constData(), 1);
}
