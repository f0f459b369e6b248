/*
 * Chooses the installed family that draws a face name stored in a drawing. The name loses its "@",
 * is decoded from Shift-JIS and is looked up in FaceMappings, which gives a kind of face that
 * FamilyOfKind turns into an IPA family. QtFamilyForFaceName goes on to installed families and
 * then to a guess from words in the name, so it has an answer for unknown names as well.
 * IsScreenFontName is stricter: it makes no guess and requires the resulting family to be
 * installed.
 */
#include "platform/font_map.h"

#include "platform/codepage.h"
#include "platform/font_files.h"

// These five faces are also in FaceMappings, with kinds that lead to the same families; a change
// to a family here has to be made there too.
constexpr TWindowsJapaneseFace WindowsJapaneseFaces[5] = {
    {u"ＭＳ ゴシック", u"MS Gothic", u"MS-Gothic", u"MS Gothic.ttf", IpaGothicFamily},
    {u"ＭＳ Ｐゴシック", u"MS PGothic", u"MS-PGothic", u"MS PGothic.ttf", IpaPGothicFamily},
    {u"MS UI Gothic", u"MS UI Gothic", u"MS-UIGothic", u"MS UI Gothic.ttf", IpaPGothicFamily},
    {u"ＭＳ 明朝", u"MS Mincho", u"MS-Mincho", u"MS Mincho.ttf", IpaMinchoFamily},
    {u"ＭＳ Ｐ明朝", u"MS PMincho", u"MS-PMincho", u"MS PMincho.ttf", IpaPMinchoFamily},
};

namespace {

enum TFaceKind { fkGothic, fkPGothic, fkMincho, fkPMincho };

QStringView FamilyOfKind(TFaceKind Kind) {
  switch (Kind) {
    case fkGothic: return IpaGothicFamily;
    case fkPGothic: return IpaPGothicFamily;
    case fkMincho: return IpaMinchoFamily;
    case fkPMincho: return IpaPMinchoFamily;
  }
  // Reached only by a value outside the enumerators; a new kind needs its own case above.
  return IpaGothicFamily;
}

struct TFaceMapping {
  QStringView Name;
  TFaceKind Kind;
};

// Japanese faces found in Windows drawings, by both their Japanese and English names.
// Fixed-pitch faces go to the fixed IPA faces, proportional ones ("P", "HGP", "HGS",
// the UI faces, Meiryo and Yu) to the proportional IPA faces.
const TFaceMapping FaceMappings[] = {
    {u"ＭＳ ゴシック", fkGothic},         {u"MS Gothic", fkGothic},
    {u"ＭＳ Ｐゴシック", fkPGothic},      {u"MS PGothic", fkPGothic},
    {u"MS UI Gothic", fkPGothic},         {u"ＭＳ 明朝", fkMincho},
    {u"MS Mincho", fkMincho},             {u"ＭＳ Ｐ明朝", fkPMincho},
    {u"MS PMincho", fkPMincho},           {u"メイリオ", fkPGothic},
    {u"Meiryo", fkPGothic},               {u"Meiryo UI", fkPGothic},
    {u"游ゴシック", fkPGothic},           {u"Yu Gothic", fkPGothic},
    {u"游ゴシック体", fkPGothic},         {u"YuGothic", fkPGothic},
    {u"游ゴシック Medium", fkPGothic},    {u"Yu Gothic Medium", fkPGothic},
    {u"Yu Gothic UI", fkPGothic},         {u"游明朝", fkPMincho},
    {u"Yu Mincho", fkPMincho},            {u"游明朝体", fkPMincho},
    {u"YuMincho", fkPMincho},             {u"BIZ UDゴシック", fkGothic},
    {u"BIZ UDGothic", fkGothic},          {u"BIZ UDPゴシック", fkPGothic},
    {u"BIZ UDPGothic", fkPGothic},        {u"BIZ UD明朝 Medium", fkMincho},
    {u"BIZ UDMincho Medium", fkMincho},   {u"BIZ UDP明朝 Medium", fkPMincho},
    {u"BIZ UDPMincho Medium", fkPMincho}, {u"HGｺﾞｼｯｸE", fkGothic},
    {u"HGPｺﾞｼｯｸE", fkPGothic},            {u"HGSｺﾞｼｯｸE", fkPGothic},
    {u"HGｺﾞｼｯｸM", fkGothic},              {u"HGPｺﾞｼｯｸM", fkPGothic},
    {u"HGSｺﾞｼｯｸM", fkPGothic},            {u"HG丸ｺﾞｼｯｸM-PRO", fkPGothic},
    {u"HG創英角ｺﾞｼｯｸUB", fkGothic},       {u"HGP創英角ｺﾞｼｯｸUB", fkPGothic},
    {u"HGS創英角ｺﾞｼｯｸUB", fkPGothic},     {u"HG創英角ﾎﾟｯﾌﾟ体", fkGothic},
    {u"HGP創英角ﾎﾟｯﾌﾟ体", fkPGothic},     {u"HGS創英角ﾎﾟｯﾌﾟ体", fkPGothic},
    {u"HG明朝B", fkMincho},               {u"HGP明朝B", fkPMincho},
    {u"HGS明朝B", fkPMincho},             {u"HG明朝E", fkMincho},
    {u"HGP明朝E", fkPMincho},             {u"HGS明朝E", fkPMincho},
    {u"HG創英ﾌﾟﾚｾﾞﾝｽEB", fkMincho},       {u"HGP創英ﾌﾟﾚｾﾞﾝｽEB", fkPMincho},
    {u"HGS創英ﾌﾟﾚｾﾞﾝｽEB", fkPMincho},     {u"HG教科書体", fkMincho},
    {u"HGP教科書体", fkPMincho},          {u"HGS教科書体", fkPMincho},
    {u"HG行書体", fkMincho},              {u"HGP行書体", fkPMincho},
    {u"HG正楷書体-PRO", fkPMincho},
};

// Words that tell the kind of an unknown Japanese face ("ＤＦ平成明朝体W3" ...).
const QStringView MinchoWords[] = {u"明朝", u"mincho", u"教科書", u"楷書", u"行書"};
// Ignoring case does not make half-width and full-width katakana equal, so both spellings are
// listed.
const QStringView GothicWords[] = {u"ゴシック", u"ｺﾞｼｯｸ", u"gothic"};
// Matched with case: "TopGothic" contains "pGothic" but not "PGothic", so it is not taken for a
// proportional face.
const QStringView ProportionalMarks[] = {u"Ｐ", u"HGP", u"HGS", u"PGothic", u"PMincho", u"UDP"};

bool ContainsAny(const QString& Name, const QStringView* Words, std::size_t Count, Qt::CaseSensitivity Cs) {
  for (std::size_t i = 0; i < Count; ++i)
    if (Name.contains(Words[i], Cs)) return true;
  return false;
}

// Takes the count from the array itself, so a word list can grow without a number to update.
template <std::size_t N>
bool ContainsAny(const QString& Name, const QStringView (&Words)[N], Qt::CaseSensitivity Cs) {
  return ContainsAny(Name, Words, N, Cs);
}

// The IPA family for a name that only says what kind of face it is; empty otherwise.
QString GuessedFamily(const QString& Name) {
  const bool proportional = ContainsAny(Name, ProportionalMarks, Qt::CaseSensitive);
  // Mincho words are tried first and win when a name has both. "ＤＦ平成明朝体W3" has no proportional
  // mark and contains "明朝", so it gets the fixed Mincho family; with "Ｐ" in the name it would get
  // the proportional one.
  if (ContainsAny(Name, MinchoWords, Qt::CaseInsensitive))
    return FamilyOfKind(proportional ? fkPMincho : fkMincho).toString();
  if (ContainsAny(Name, GothicWords, Qt::CaseInsensitive))
    return FamilyOfKind(proportional ? fkPGothic : fkGothic).toString();
  return {};
}

QString HorizontalName(const std::string& FaceName) { return SjisToQString(HorizontalFaceName(FaceName)); }

}  // namespace

// Only the first byte may be tested: in Shift-JIS the second byte of a character can also have the
// value of "@".
bool IsVerticalFaceName(const std::string& FaceName) { return !FaceName.empty() && FaceName[0] == '@'; }

std::string HorizontalFaceName(const std::string& FaceName) {
  return IsVerticalFaceName(FaceName) ? FaceName.substr(1) : FaceName;
}

// The whole name must match, and a leading "@" must already be removed. An empty result means the
// face is not in the table.
QString MappedWindowsFaceFamily(const QString& FaceName) {
  for (const TFaceMapping& m : FaceMappings)
    if (m.Name.compare(FaceName, Qt::CaseInsensitive) == 0) return FamilyOfKind(m.Kind).toString();
  return {};
}

QString QtFamilyForFaceName(const std::string& FaceName) {
  const QString name = HorizontalName(FaceName);
  QString family = MappedWindowsFaceFamily(name);
  if (!family.isEmpty()) return family;
  // Has to come before the guess, which looks for words anywhere in a name: an installed Latin
  // face with "Gothic" in its name would otherwise be replaced by an IPA face.
  if (IsInstalledFontFamily(name)) return name;
  family = GuessedFamily(name);
  return family.isEmpty() ? name : family;
}

bool IsScreenFontName(const std::string& Name) {
  const QString name = HorizontalName(Name);
  const QString mapped = MappedWindowsFaceFamily(name);
  const QString family = mapped.isEmpty() ? name : mapped;
  if (!IsInstalledFontFamily(family)) return false;
  // An "@" name also needs Japanese in the family that will draw it: "@" before an installed Latin
  // family gives false, the same name without "@" gives true.
  return !IsVerticalFaceName(Name) || InstalledFamilyCoversJapanese(family);
}
