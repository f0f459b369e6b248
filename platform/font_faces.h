#pragma once
// Font faces: stored Windows face names ("ＭＳ ゴシック", "@ＭＳ 明朝" ...) are kept as they
// are in the data and mapped to installed Japanese faces when a font is made. This is the
// one table of that mapping.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// The installed family to use for a face name: the mapped family for the Windows faces
// of the table, the name itself otherwise. A leading "@" (vertical writing) is dropped.
QString MapFaceName(const std::string& FaceName);

// True when the name is an installed family or one of the mapped Windows faces (case
// folded as Unicode text, full-width letters included); a leading "@" is allowed.
bool FontFaceAvailable(const std::string& FaceName);

// Face names compared as the system compares them: Unicode case folded (full-width
// letters included), so "ＭＳ ゴシック" and "ｍｓ ゴシック" are one face.
bool SameFaceName(const std::string& A, const std::string& B);

// The faces a font list offers: every installed family (Qt's generic families left out), its "@" vertical form when it
// writes Japanese, and the mapped Windows faces. Font types are TrueType (4); CharSet is
// 128 (Shift-JIS) for faces that write Japanese, else 0.
struct TFontFaceInfo {
  std::string FaceName;
  std::uint32_t FontType = 4;
  std::uint8_t CharSet = 0;
  bool FixedPitch = false;
  bool VectorFont = false;
};
std::vector<TFontFaceInfo> EnumerateFontFaces();
