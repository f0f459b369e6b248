/*
 * Holds the checks and conversions behind an editing dialog as free functions that keep no state
 * beyond one constant table. Entry texts are cut at fixed byte positions and read as numbers. The
 * row table gives each numeric field its kind and limits, a typed value is tested against its row,
 * and the names of refused rows can be joined into one message. Two further functions find the
 * line pattern behind a list entry and load a picture by file type.
 */
#include "app/dialogs/element_info/info_edit_rules.h"

#include <QImage>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/dialogs/element_info/cad_get_info.h"
#include "foundation/sjis_string.h"
#include "model/environment/number_text.h"
#include "platform/file_stream.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/program_path.h"

std::int32_t InfoLeadNumber(const std::string& Entry, std::size_t Count) {
  return ValInt(TrimZenSpaces(Entry.substr(0, Count)));
}

std::int32_t InfoPenNumber(const std::string& Entry) {
  // The length test must come first, as substr throws when its start lies beyond the end of the
  // text.
  return Entry.size() > 4 ? InfoLeadNumber(Entry.substr(4), 3) : 0;
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. Real
// rows come first, then the integer ones.
const std::vector<TInfoNumberRow>& InfoNumberRows() {
  constexpr std::int64_t i32min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t i32max = std::numeric_limits<std::int32_t>::max();
  static const std::vector<TInfoNumberRow> rows = [] {
    std::vector<TInfoNumberRow> r;
    for (const char* n : {"PG_LineWidth", "PG_T_Angle", "PG_T_MKX", "PG_T_MKY", "PG_T_MKX2", "PG_T_MKY2", "PG_T_Pitch",
                          "PG_T_Height", "PG_T_Width", "PG_D_X", "PG_D_Y", "PG_D_Z", "PG_D_Size", "PG_D_Angle",
                          "PG_L_X1", "PG_L_Y1", "PG_L_Z1", "PG_L_X2", "PG_L_Y2", "PG_L_Z2", "PG_L_EdgeSize1",
                          "PG_L_EdgeSize2", "PG_A_CX", "PG_A_CY", "PG_A_CZ", "PG_A_R", "PG_A_Slant", "PG_A_FlatRatio",
                          "PG_A_SA", "PG_A_EA", "PG_A_EdgeSize1", "PG_A_EdgeSize2", "PG_P_X", "PG_P_Y", "PG_P_Z",
                          "PG_I_X", "PG_I_Y", "PG_I_W", "PG_I_H", "PG_I_KKD", "PG_B_X", "PG_B_Y", "PG_B_XPitch",
                          "PG_B_YPitch", "PG_B_XScale", "PG_B_YScale", "PG_B_Angle", "PG_ModiX", "PG_ModiY", "PG_Dist"})
      r.push_back({n, false, 0, 0});
    // Limits are inclusive. Real rows carry 0, 0 instead, which is not read for them because their
    // bound is InfoMaxReal.
    const TInfoNumberRow ints[] = {{"PG_Alpha", true, i32min, i32max},   {"PG_B_XLine", true, i32min, i32max},
                                   {"PG_B_YLine", true, i32min, i32max}, {"PG_GroupL", true, 0, 255},
                                   {"PG_FugoExpNo", true, 0, 255},       {"PG_KijunID", true, 0, 65535},
                                   {"PG_ExAttr1", true, 0, 255},         {"PG_ExAttr2", true, 0, 255},
                                   {"PG_ExAttr3", true, 0, 65535},       {"PG_DSPInfo", true, -128, 127},
                                   {"PG_LinkNo", true, i32min, i32max}};
    r.insert(r.end(), std::begin(ints), std::end(ints));
    return r;
  }();
  return rows;
}

// Blanks are trimmed before the empty test, so a value of blanks alone is refused as well. For
// PG_GroupL, "255" fits and "256" does not.
bool InfoNumberFits(const TInfoNumberRow& Row, const std::string& Value) {
  const std::string v = TrimZenSpaces(Value);
  if (v.empty()) return false;
  if (Row.Integer) {
    std::int32_t i = 0;
    return TryStrToInt(v, i) && i >= Row.Min && i <= Row.Max;
  }
  double d = 0;
  return TryStrToFloat(v, d) && std::isfinite(d) && std::abs(d) <= InfoMaxReal;
}

std::string InvalidValuesMessage(const std::vector<std::string>& Keys) {
  if (Keys.empty()) return std::string();
  std::string message, run;
  for (const std::string& k : Keys) {
    if (!run.empty()) run += ", ";
    run += k;
    // Tested after the key is added, so a line can run past 50 bytes but no key is split. Keys of
    // 12 bytes give 12, 26, 40, 54, and the line ends after the fourth.
    if (run.size() > 50) {
      message += run + "\r";
      run.clear();
    }
  }
  if (!run.empty()) message += run + "\r";
  return message + "不正な値が設定されています";
}

// Counts only the patterns that are listed, starting at entry 10. If pattern 8 has a "|" and 6, 7
// and 9 have none, entry 12 is pattern 9. This must stay in step with how the list is filled, or
// entries name the wrong pattern.
std::int32_t InfoPatternOfEntry(std::int32_t N, const TLinePatTable& Pats, std::int32_t Count) {
  std::int32_t entry = 10;
  const std::int32_t last = std::min(Count, std::int32_t(MaxLinePats));
  for (std::int32_t i = 6; i <= last; ++i) {
    // In Shift-JIS the byte of "|" can also be the second half of a two-byte character, so a plain
    // byte search could skip a pattern wrongly.
    if (PosSjis("|", Pats[i].DataName) != 0) continue;
    if (entry == N) return i;
    ++entry;
  }
  return 0;
}

bool LoadInfoPicture(const std::string& FileName, TPicture& Picture) {
  constexpr std::int64_t MaxBytes = std::int64_t(256) << 20;
  const std::string ext = UpperCaseAscii(ExtractFileExt(FileName));
  if (ext == ".WMF" || ext == ".EMF") {
    TFileStream in(FileName, TFileMode::OpenRead);
    // The size is checked before the buffer is allocated: empty files and those above 256 MiB are
    // refused. A metafile that fails here is not tried with the other readers.
    if (!in.IsOpen() || in.Size() <= 0 || in.Size() > MaxBytes) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
    return in.Read(bytes.data(), bytes.size()) == bytes.size() && Picture.LoadMetafile(bytes.data(), bytes.size());
  }
  if (Picture.LoadFromFile(FileName, MaxBytes)) return true;
  // Icons and the other formats of the platform's image readers.
  const QImage image = ReadImageFile(FileName, MaxBytes, QSize(), false);
  if (image.isNull()) return false;
  Picture.SetImage(image.convertToFormat(QImage::Format_ARGB32));
  return true;
}
