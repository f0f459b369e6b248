#include "platform/font_faces.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/codepage.h"
#include "platform/font_files.h"

namespace {

struct TFaceMap {
  const char16_t* Windows;
  const char16_t* Installed;
};

// Windows faces of Japanese drawings and the IPA faces that stand in for them (the
// fonts scripts/deps installs, so metrics are the same on every machine).
const TFaceMap cFaces[] = {
    {u"ＭＳ ゴシック", u"IPAGothic"},   {u"MS Gothic", u"IPAGothic"},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"}, {u"MS PGothic", u"IPAPGothic"},
    {u"MS UI Gothic", u"IPAPGothic"},   {u"メイリオ", u"IPAPGothic"},
    {u"Meiryo", u"IPAPGothic"},         {u"Meiryo UI", u"IPAPGothic"},
    {u"游ゴシック", u"IPAPGothic"},      {u"Yu Gothic", u"IPAPGothic"},
    {u"ＭＳ 明朝", u"IPAMincho"},        {u"MS Mincho", u"IPAMincho"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},     {u"MS PMincho", u"IPAPMincho"},
    {u"游明朝", u"IPAPMincho"},          {u"Yu Mincho", u"IPAPMincho"},
};

QString Face(const char16_t* Text) { return QString::fromUtf16(Text); }

QString WithoutAt(const std::string& FaceName) {
  QString name = SjisToQString(FaceName);
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

// Qt names a family that several foundries provide once per foundry ("Nimbus Roman
// [urw]", "Nimbus Roman [UKWN]"); a drawing stores the bare family name, so the list
// holds each family once under that name.
QStringList InstalledFamilies() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {};
  QStringList families;
  for (QString family : QFontDatabase::families()) {
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    if (bracket > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(bracket);
    if (!families.contains(family, Qt::CaseInsensitive)) families.append(family);
  }
  return families;
}

}  // namespace

QString MapFaceName(const std::string& FaceName) {
  const QString name = WithoutAt(FaceName);
  for (const TFaceMap& m : cFaces)
    if (name.compare(Face(m.Windows), Qt::CaseInsensitive) == 0) return Face(m.Installed);
  return name;
}

bool FontFaceAvailable(const std::string& FaceName) {
  const QString name = WithoutAt(FaceName);
  if (name.isEmpty()) return false;
  for (const TFaceMap& m : cFaces)
    if (name.compare(Face(m.Windows), Qt::CaseInsensitive) == 0) return true;
  return InstalledFamilies().contains(name, Qt::CaseInsensitive);
}

bool SameFaceName(const std::string& A, const std::string& B) {
  return SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}

std::vector<TFontFaceInfo> EnumerateFontFaces() {
  std::vector<TFontFaceInfo> faces;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return faces;
  auto add = [&](const QString& Name, bool Japanese, bool Fixed) {
    TFontFaceInfo f;
    f.FaceName = QStringToSjis(Name);
    f.CharSet = Japanese ? 128 : 0;
    f.FixedPitch = Fixed;
    faces.push_back(f);
    if (Japanese) {
      f.FaceName = "@" + f.FaceName;
      faces.push_back(f);
    }
  };
  for (const QString& family : InstalledFamilies()) {
    // Qt adds the generic "Serif", "Sans Serif" and "Monospace"; they name no font.
    if (!IsInstalledFontFamily(family)) continue;
    const bool japanese = QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
    add(family, japanese, QFontDatabase::isFixedPitch(family));
  }
  for (const TFaceMap& m : cFaces) {
    const QString installed = Face(m.Installed);
    add(Face(m.Windows), true, QFontDatabase::isFixedPitch(installed));
  }
  return faces;
}
