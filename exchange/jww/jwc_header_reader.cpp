// The header readers of JWC drawings and JWK figures.
#include <cmath>
#include <cstring>

#include "exchange/jww/jwc_bytes.h"
#include "exchange/jww/jwc_reader.h"
#include "model/environment/binary_settings.h"
#include "model/environment/message_box.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

// Reads and checks the fixed part of JWC and JWK files and fills the header records that the data
// readers start from. For JWC, the signature, comma areas, tables and group scales are read in
// file order, the unit factor is settled, the reference points are scaled, and the position
// reached becomes DataStart. Only then does the reader jump past the drawing's records to fetch
// the names. Exceptions are caught in the stream functions, which leave Failed true, and the
// header may then be partly filled. The last functions copy layer states and text styles from a
// finished header into the program's tables.
const char* const TJwcBytes::TruncatedMessage = "ファイルがデータの途中で終わっています";
const char* const TJwcBytes::TooMuchTextMessage = "ファイルの文字列が正しくありません（文字列の領域を超えています）";
const char* const JwcNotJwcMessage = "データ形式が正しくないため、読込を中止します";

namespace {

constexpr double PaperWidths[5] = {1189, 841, 594, 420, 297};  // A0 .. A4

void ShowError(bool ShowErrors, const std::exception& E) {
  if (ShowErrors) CadMessageDlg(E.what(), mtError, {mbOK});
}

// Opens a header file; a missing one is always reported, with a beep.
bool OpenHeaderFile(const std::string& FileName, std::unique_ptr<TFileStream>& File) {
  if (!FileExists(FileName)) {
    ShowPlainMessage(JwcMissingHeaderMessage(FileName));
    return false;
  }
  // A pipe or device under the name would block the open.
  if (!IsRegularFile(FileName)) return false;
  File = std::make_unique<TFileStream>(FileName, TFileMode::OpenRead);
  return File->IsOpen();
}

// Keeps a negative count from moving the seeks in ReadNames backwards.
std::int64_t CheckedCount(std::int32_t Count) {
  if (Count < 0) throw EJwcReadError("JWCファイルの要素数が正しくありません");
  return Count;
}

// Each loop reads as many values as its array holds, so changing an array's size shifts everything
// read after it. Style sizes are stored in tenths: 35 becomes 3.5.
void ReadPointAndStyleTables(TJwcBytes& In, TJwcHeaderRec& H) {
  for (float& x : H.PointX) x = In.F32();
  for (float& y : H.PointY) y = In.F32();
  In.Read(H.PointBytes.data(), H.PointBytes.size());
  In.Read(H.Bytes22.data(), H.Bytes22.size());
  for (float& w : H.StyleWidth) w = In.I16() / 10.0f;
  for (float& h : H.StyleHeight) h = In.I16() / 10.0f;
  for (float& s : H.StyleSpacing) s = In.I16() / 10.0f;
}

// Group scales of the form byte 22 names; field 10 of 0 takes group 1's scale, which
// then also enters the unit factor.
void ReadGroupScales(TJwcBytes& In, TJwcHeaderRec& H, TJwcFirstArea& First, double& Group0Scale) {
  // Both forms hold 16 scales but differ in width, so the wrong choice would also misplace the
  // layer tables behind them.
  const bool floats = H.Head[JwcFloatFormByte] == 'f';
  double scales[16];
  for (int g = 0; g < 16; ++g) {
    if (floats)
      scales[g] = H.GroupScalesFloat[static_cast<std::size_t>(g)] = In.F32();
    else
      scales[g] = H.GroupScalesInt[static_cast<std::size_t>(g)] = In.I16();
  }
  if (First.Scale == 0) {
    First.Scale = scales[1];
    // With a paper width of 420, a resolution of 840 and a scale of 50 in group 1, the unit factor
    // goes from 0.5 to 25.
    H.UnitFactor = H.PaperWidth / First.Resolution * scales[1];
  }
  Group0Scale = scales[0];
}

// State bytes lie between blocks that are kept as they are. The position after Block3 is where the
// drawing's records begin.
void ReadLayerTables(TJwcBytes& In, TJwcHeaderRec& H) {
  In.Read(H.Block1.data(), H.Block1.size());
  In.Read(H.LayerStates1.data(), H.LayerStates1.size());
  In.Read(H.Block2.data(), H.Block2.size());
  In.Read(H.LayerStates2.data(), H.LayerStates2.size());
  In.Read(H.Block3.data(), H.Block3.size());
}

// The layer names lie after the text area, whose end only the last text shows.
void ReadNames(TJwcBytes& In, TJwcHeaderRec& H, const TJwcFirstArea& First) {
  const std::int64_t lines = CheckedCount(First.Ints[1]), arcs = CheckedCount(First.Ints[2]);
  const std::int64_t texts = CheckedCount(First.Ints[3]), points = CheckedCount(First.Ints[4]);
  // Lines and arcs have fixed sizes, so they can be jumped over without being read.
  In.Seek(H.DataStart + lines * JwcLineBytes + arcs * JwcArcBytes);
  const std::int64_t textArea = In.Position() + texts * JwcTextBytes;
  std::int64_t areaEnd = textArea;
  if (texts > 0) {
    // The offset field follows the four floats of a text record, hence 16 bytes into the last one.
    In.Seek(textArea - JwcTextBytes + 16);
    const std::uint32_t lastOffset = In.U32() & 0xFFFF;
    In.Seek(textArea + lastOffset);
    // Read only to move past the closing zero byte; the text itself is dropped.
    In.ZeroEnded();
    areaEnd = In.Position();
  }
  // Without texts the area is empty, and the points follow the arcs directly.
  In.Seek(areaEnd + points * JwcPointBytes);
  for (std::string& name : H.LayerNames) CutAtNul(In.Bytes(JwcLayerNameBytes), name);
  for (std::string& name : H.GroupNames) {
    const std::string raw = In.Bytes(JwcGroupNameBytes);
    name.clear();
    // Drops zero bytes but keeps what follows them, so the bytes A, 0, B give AB.
    for (char c : raw)
      if (c != '\0') name += c;
  }
}

void ReadJwcHeaderFields(TStream& File, double Factor, double OffsetX, double OffsetY, double& Group0Scale,
                         TJwcHeaderRec& H, bool& Complete) {
  TJwcBytes in(File);
  in.Read(H.Head.data(), H.Head.size());
  // Returns without an exception, so a file of another kind fails with no message from here.
  if (std::memcmp(H.Head.data(), JwcSignature, JwcSignatureBytes) != 0) return;
  TJwcFirstArea first = ParseJwcFirstArea(JwcCommaArea(H.Head.data(), JwcFirstAreaOffset));
  const bool known = first.PaperSize >= 0 && first.PaperSize <= 4;
  // Paper sizes 0 to 4 become 1, 3, 5, 7 and 9. Any other size is treated as 0, with a width of
  // 1189.
  H.PaperCode = static_cast<std::int16_t>(known ? 2 * first.PaperSize + 1 : 1);
  H.PaperWidth = known ? PaperWidths[first.PaperSize] : PaperWidths[0];
  H.UnitFactor = H.PaperWidth / first.Resolution;
  StoreJwcCommaArea(H.Head.data(), JwcSecondAreaOffset,
                    FormatJwcSecondArea(ParseJwcSecondArea(JwcCommaArea(H.Head.data(), JwcSecondAreaOffset))));
  ReadPointAndStyleTables(in, H);
  ReadGroupScales(in, H, first, Group0Scale);
  // Written back only after ReadGroupScales, so that a scale taken from group 1 is stored too.
  // ReadJwcSections parses this same area again later.
  StoreJwcCommaArea(H.Head.data(), JwcFirstAreaOffset, FormatJwcFirstArea(first));
  // A scale that is no positive number (a damaged header) leaves the points unscaled.
  if (!(Factor > 0)) Factor = first.Scale > 0 && std::isfinite(1 / first.Scale) ? 1 / first.Scale : 1.0;
  for (std::size_t i = 0; i < H.PointX.size(); ++i) {
    // Needs the final unit factor, which ReadGroupScales may still have changed.
    H.PointX[i] = static_cast<float>(H.PointX[i] * H.UnitFactor * Factor + OffsetX);
    H.PointY[i] = static_cast<float>(H.PointY[i] * H.UnitFactor * Factor + OffsetY);
  }
  ReadLayerTables(in, H);
  // Must be saved before ReadNames, which uses it for its first seek and then moves the stream
  // elsewhere.
  H.DataStart = static_cast<std::int32_t>(in.Position());
  ReadNames(in, H, first);
  Complete = true;
}

}  // namespace

// A file that cannot be opened or is shorter than the signature gives false, not an error.
bool FileHasJwcSignature(const std::string& FileName) {
  TFileStream file(FileName, TFileMode::OpenRead);
  char head[JwcSignatureBytes];
  return file.IsOpen() && file.Read(head, sizeof head) == sizeof head &&
         std::memcmp(head, JwcSignature, JwcSignatureBytes) == 0;
}

bool FileHasJwkSignature(const std::string& FileName) {
  TFileStream file(FileName, TFileMode::OpenRead);
  char head[JwcSignatureBytes];
  return file.IsOpen() && file.Read(head, sizeof head) == sizeof head &&
         std::memcmp(head, JwkSignature, JwcSignatureBytes) == 0;
}

std::string JwcMissingHeaderMessage(const std::string& FileName) {
  return "参照ヘッダファイル：" + FileName + "が見つかりません！";
}

void ReadJwcHeaderStream(TStream& File, bool ShowErrors, bool& Failed, double Factor, double OffsetX, double OffsetY,
                         double& Group0Scale, TJwcHeaderRec& Header) {
  Failed = true;
  try {
    bool complete = false;
    ReadJwcHeaderFields(File, Factor, OffsetX, OffsetY, Group0Scale, Header, complete);
    // Covers the wrong signature, where no exception is thrown.
    Failed = !complete;
  } catch (const std::exception& e) {
    ShowError(ShowErrors, e);
  }
}

void ReadJwcHeader(bool ShowErrors, bool& Failed, const std::string& FileName, double Factor, double OffsetX,
                   double OffsetY, double& Group0Scale, TJwcHeaderRec& Header) {
  Failed = true;
  std::unique_ptr<TFileStream> file;
  // Failed is already true here, and a missing file has been reported even if ShowErrors is off.
  if (!OpenHeaderFile(FileName, file)) return;
  ReadJwcHeaderStream(*file, ShowErrors, Failed, Factor, OffsetX, OffsetY, Group0Scale, Header);
}

void ReadJwkHeaderStream(TStream& File, bool ShowErrors, bool& Failed, TJwkHeaderRec& Header) {
  Failed = true;
  try {
    TJwcBytes in(File);
    in.Read(Header.Head.data(), Header.Head.size());
    if (std::memcmp(Header.Head.data(), JwkSignature, JwcSignatureBytes) != 0) return;
    std::string rest = JwcCommaArea(Header.Head.data(), JwcFirstAreaOffset), field;
    for (int i = 1; i <= 4; ++i) {
      NextCommaField(",", rest, field);
      JwcFieldToInt(field);
    }
    // A JWK header has a fixed length, so the records start at the same place in each figure.
    Header.DataStart = JwkHeaderBytes;
    Failed = false;
  } catch (const std::exception& e) {
    ShowError(ShowErrors, e);
  }
}

void ReadJwkHeader(bool ShowErrors, bool& Failed, const std::string& FileName, TJwkHeaderRec& Header) {
  Failed = true;
  std::unique_ptr<TFileStream> file;
  if (!OpenHeaderFile(FileName, file)) return;
  ReadJwkHeaderStream(*file, ShowErrors, Failed, Header);
}

// The header must have been read successfully. State byte 0 in the first table locks a layer, and
// only 1 in the second shows it. Names come from the file if UseFileNames is 1, otherwise from the
// program's own layer settings.
void ReadJwcLayers(const TJwcHeaderRec& Header, std::uint8_t UseFileNames, TLayerTable& Layers) {
  for (std::size_t n = 0; n < Layers.size(); ++n) {
    Layers[n].Locked = Header.LayerStates1[n] == 0;
    Layers[n].Shown = Header.LayerStates2[n] == 1;
    Layers[n].Name = UseFileNames == 1 ? Header.LayerNames[n] : IniLayers[n].InName;
  }
}

// Copies styles 0 to 10 unscaled, while SetTextSizes multiplies the same values by the text factor
// and group scale for each text.
void ReadJwcTextStyles(const TJwcHeaderRec& Header, TDrawData& DrawData) {
  for (std::size_t i = 0; i <= 10; ++i) {
    DrawData.TextStyles[i].Height = Header.StyleHeight[i];
    DrawData.TextStyles[i].Width = Header.StyleWidth[i];
    DrawData.TextStyles[i].Spacing = Header.StyleSpacing[i];
  }
}
