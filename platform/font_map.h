#pragma once
// Windows face names as drawings and settings store them ("ＭＳ ゴシック", "MS Mincho",
// "@ＭＳ 明朝" ...) and the installed faces that stand in for them: gothic faces draw
// with IPA Gothic, mincho faces with IPA Mincho, the proportional ("P") faces with the
// proportional IPA faces. Stored names are never rewritten; they are mapped only when a
// font is created. A leading "@" marks the vertical-writing form of a face.

#include <QString>
#include <string>

// The installed IPA families.
inline constexpr QStringView IpaGothicFamily = u"IPAGothic";
inline constexpr QStringView IpaPGothicFamily = u"IPAPGothic";
inline constexpr QStringView IpaMinchoFamily = u"IPAMincho";
inline constexpr QStringView IpaPMinchoFamily = u"IPAPMincho";

// True when the face name (Shift-JIS) begins with "@".
bool IsVerticalFaceName(const std::string& FaceName);
// The name without its leading "@".
std::string HorizontalFaceName(const std::string& FaceName);

// The QFont family that draws a stored face name (with or without "@"): a Windows
// Japanese face of the table maps to its IPA face; an installed family stays itself;
// another name that says mincho or gothic maps to the IPA face of that kind; anything
// else is passed on for the font system's own substitution.
QString QtFamilyForFaceName(const std::string& FaceName);

// The IPA family a Windows Japanese face name (without "@") stands for; empty when the
// name is not a known Windows face. Case is ignored.
QString MappedWindowsFaceFamily(const QString& FaceName);

// Whether a face name belongs to the screen's font list: installed itself or a known
// Windows face whose stand-in is installed. A name with "@" also needs a face that
// covers Japanese, as only those have vertical forms. Case is ignored.
bool IsScreenFontName(const std::string& Name);

// The Japanese faces every Japanese Windows installation has, with the names their
// font files give them, and the installed stand-in of each.
struct TWindowsJapaneseFace {
  QStringView FaceName;        // the name Windows selects it by: "ＭＳ ゴシック"
  QStringView EnglishName;     // "MS Gothic"
  QStringView PostScriptName;  // "MS-Gothic"
  QStringView FontFileName;    // "MS Gothic.ttf": these faces live in collections
  QStringView Family;          // the IPA family that draws it
};
extern const TWindowsJapaneseFace WindowsJapaneseFaces[5];
