/*
 * Answers which fonts are installed, from a fontconfig scan held in a static cache, and opens font
 * files as read-only streams. Queries go through Installed, which fills the cache under a lock
 * when it is not loaded. The same scan yields the list of font files and a table of families with
 * a Japanese flag; its keys are lower case, so a lookup must lower its name too.
 */
#include "platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/codepage.h"

namespace {

struct TInstalledFonts {
  bool Loaded = false;
  std::vector<TInstalledFontFile> Files;
  // Lower-case family name -> whether a font of it covers Japanese.
  QHash<QString, bool> Families;
};

TInstalledFonts& Cache() {
  static TInstalledFonts cache;
  return cache;
}

QString Utf8Value(FcPattern* Pattern, const char* Object, int Index) {
  FcChar8* value = nullptr;
  // The string belongs to the pattern, hence the copy. A missing value gives an empty string,
  // which ends the family loop in LoadInstalledFonts.
  if (FcPatternGetString(Pattern, Object, Index, &value) != FcResultMatch || !value) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

bool IsTrueTypeFileName(const QString& Path) {
  return Path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ||
         Path.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive);
}

void LoadInstalledFonts(TInstalledFonts& Fonts) {
  Fonts = TInstalledFonts{};
  // Set before the scan, so a scan that fails leaves empty lists and is not repeated by each
  // query.
  Fonts.Loaded = true;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_LANG, nullptr);
  FcFontSet* set = (all && objects) ? FcFontList(nullptr, all, objects) : nullptr;
  std::set<QString> paths;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcLangSet* langs = nullptr;
    const bool japanese = FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
                          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    for (int n = 0;; ++n) {
      const QString family = Utf8Value(font, FC_FAMILY, n);
      if (family.isEmpty()) break;
      // A new entry starts as false, and one font with Japanese is enough for its family: a
      // regular face with it and a bold one without give true in either order.
      bool& covers = Fonts.Families[family.toLower()];
      covers = covers || japanese;
    }
    const QString file = Utf8Value(font, FC_FILE, 0);
    // The same font is often reachable through a compatibility link too.
    const QString real = QFileInfo(file).canonicalFilePath();
    // The path is empty when the file does not exist. A font in an .otf file has its families
    // recorded above but gets no entry in Files.
    if (!real.isEmpty() && IsTrueTypeFileName(real)) paths.insert(real);
  }
  for (const QString& p : paths)
    Fonts.Files.push_back(TInstalledFontFile{QStringToSjis(p), QStringToSjis(QFileInfo(p).fileName())});
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (all) FcPatternDestroy(all);
}

// Loaded once under a lock: fonts are realised on more than one thread (the file
// browser measures the texts of the drawings it reads on a thread of its own).
const TInstalledFonts& Installed() {
  // The flag is tested under the lock too, so a second thread waits for a load in progress instead
  // of starting its own.
  static std::mutex lock;
  TInstalledFonts& fonts = Cache();
  const std::lock_guard<std::mutex> guard(lock);
  if (!fonts.Loaded) LoadInstalledFonts(fonts);
  return fonts;
}

class TReadOnlyFileStream : public TStream {
public:
  explicit TReadOnlyFileStream(const QString& Path) : File(Path) {}
  bool Open() { return File.open(QIODevice::ReadOnly); }

  std::size_t Read(void* Buffer, std::size_t Count) override {
    const qint64 got = File.read(static_cast<char*>(Buffer), static_cast<qint64>(Count));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Position() const override { return File.pos(); }
  // QFile accepts a seek past the end, so the range is tested first; the end itself is allowed.
  bool SetPosition(std::int64_t Pos) override { return Pos >= 0 && Pos <= File.size() && File.seek(Pos); }
  std::int64_t Size() const override { return File.size(); }

private:
  QFile File;
};

}  // namespace

std::vector<TInstalledFontFile> ListInstalledFontFiles() { return Installed().Files; }

std::unique_ptr<TStream> OpenFontFile(const std::string& Path) {
  auto stream = std::make_unique<TReadOnlyFileStream>(SjisToQString(Path));
  if (!stream->Open()) return nullptr;
  return stream;
}

bool IsInstalledFontFamily(const QString& Family) {
  return !Family.isEmpty() && Installed().Families.contains(Family.toLower());
}

bool InstalledFamilyCoversJapanese(const QString& Family) {
  return Installed().Families.value(Family.toLower(), false);
}

void ResetInstalledFontCache() { Cache() = TInstalledFonts{}; }
