/*
 * Connects the program to the two SXF converter libraries and writes the binary tables they are
 * given. An import or export first loads its library, then writes a table from the current
 * settings, then calls the library's entry with full paths in the work folder. An import copies
 * the source there and succeeds only if the native drawing appears. An export backs up its target
 * and lets the library write it directly. The module and entry addresses stay in a record per
 * kind, so later conversions reuse them.
 */
#include "exchange/pdf_sxf/sxf_bridge.h"

#include <cstring>

#include "model/environment/binary_settings.h"
#include "model/environment/data_folders.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

namespace {
// The holder is a local static, so it is built on first use and does not depend on the
// initialization order of other globals.
std::shared_ptr<TSxfConverterBridge>& Installed() {
  static std::shared_ptr<TSxfConverterBridge> bridge;
  return bridge;
}

using TImportEntry = std::int32_t (*)(const char*, const char*, const char*, unsigned char, unsigned char,
                                      unsigned char, char**, std::int32_t*, char**);
using TExportEntry = std::int32_t (*)(const char*, const char*, const char*, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t, char**, std::int32_t*, char**);

// ---- table files ----------------------------------------------------------------------

void PutInt32(std::string& B, std::int32_t V) {
  // Shifting the unsigned value fixes the order to lowest byte first on every host: 500 (0x1F4)
  // becomes F4 01 00 00.
  const auto u = static_cast<std::uint32_t>(V);
  for (int i = 0; i < 4; ++i) B.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void PutInt16(std::string& B, std::int16_t V) {
  const auto u = static_cast<std::uint16_t>(V);
  B.push_back(static_cast<char>(u & 0xFF));
  B.push_back(static_cast<char>(u >> 8));
}
void PutDouble(std::string& B, double V) {
  // Copying the bits into an integer lets the double be written lowest byte first without breaking
  // the aliasing rules.
  std::uint64_t u;
  std::memcpy(&u, &V, 8);
  for (int i = 0; i < 8; ++i) B.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
// Length with the zero byte, the text (at most 255 bytes, never half a character), zero.
void PutString(std::string& B, const std::string& S) {
  // Counts whole characters only. After 254 single bytes a two-byte character would reach 256, so
  // it is left out and the stored length is 255. A lead byte with nothing after it is dropped too.
  std::size_t n = 0;
  while (n < S.size() && S[n] != 0) {
    const std::size_t w = IsSjisLeadByte(static_cast<std::uint8_t>(S[n])) ? 2 : 1;
    if (n + w > 255 || n + w > S.size()) break;
    n += w;
  }
  PutInt32(B, static_cast<std::int32_t>(n + 1));
  B.append(S, 0, n);
  B.push_back(0);
}

// Turns null into an empty text and reads at most 255 bytes, so a text that fills its 256-byte
// buffer without a zero byte is not overrun.
std::string SafeDetail(const char* Text) {
  if (!Text) return std::string();
  return std::string(Text, strnlen(Text, 255));
}

}  // namespace

void SetSxfConverterBridge(std::shared_ptr<TSxfConverterBridge> Bridge) { Installed() = std::move(Bridge); }

// The pointer carries no ownership: it stays valid only while the bridge is installed or another
// shared pointer holds it.
TSxfConverterBridge* GetSxfConverterBridge() { return Installed().get(); }

std::string SxfConverterMissingMessage(const std::string& Extension) {
  const bool p21 = Extension == "P21";
  return std::string("SXF(") + (p21 ? "p21" : "sfc") + ")ファイルの変換ライブラリ " +
         (p21 ? "libsxf202conv.so" : "libsxfconv.so") + " が組み込まれていないため、読み込めません";
}

std::string SxfWorkFile(const char* Name) { return IncludeTrailingPathDelimiter(TempDir) + Name; }

std::string SxfPatternTableBytes() {
  std::string b;
  // The count is clamped before it is written, so the number in the file matches the entries that
  // follow and the loop stays within 1..MaxLinePats.
  const std::int32_t n = IniLinePatCount < 0 ? 0 : IniLinePatCount > MaxLinePats ? MaxLinePats : IniLinePatCount;
  PutInt32(b, n);
  for (int i = 1; i <= n; ++i) {
    const TLPat& p = IniLinePats[i];
    PutInt16(b, static_cast<std::int16_t>(p.No));
    PutString(b, p.DataName);
    PutString(b, p.DXFName);
    for (int k = 1; k <= 10; ++k) PutInt32(b, LinePatDash(p, k));
    PutInt32(b, p.Reserved);
    b.push_back(p.WDef ? 1 : 0);
    PutInt32(b, p.Stroke);
  }
  // This count is a constant while the loop runs over the array, so the two must agree; otherwise
  // everything after it shifts for the reader. The same holds for the layer and text tables below.
  PutInt32(b, 256);
  for (const TPenEntry& p : IniPens) {
    PutInt32(b, p.Color);
    PutDouble(b, p.Width);
    PutInt16(b, p.LineType);
  }
  PutInt32(b, 256);
  for (const TIni_Layer& l : IniLayers) {
    b.push_back(l.Shown ? 1 : 0);
    b.push_back(l.Locked ? 1 : 0);
    PutInt32(b, l.Color);
    PutDouble(b, l.Width);
    PutInt16(b, l.LineType);
    PutString(b, l.Name);
    PutString(b, l.InName);
    PutString(b, l.OutName);
  }
  PutInt32(b, 256);
  for (const TIni_MojiSyu& s : IniMojiSyu) {
    b.push_back(static_cast<char>(s.PenNo));
    PutString(b, s.FontName);
    PutDouble(b, s.Height);
    PutDouble(b, s.Width);
    PutDouble(b, s.Spacing);
  }
  return b;
}

std::string SxfPenTableBytes() {
  std::string b;
  PutInt32(b, ScreenColorCount);
  for (std::int32_t c : ScreenSettings.Colors) PutInt32(b, c);
  return b;
}

bool WriteSxfPatternTable() {
  const std::string b = SxfPatternTableBytes();
  return WriteFileAtomic(SxfWorkFile(SxfPatternTableName), b.data(), b.size());
}

bool WriteSxfPenTable() {
  const std::string b = SxfPenTableBytes();
  return WriteFileAtomic(SxfWorkFile(SxfPenTableName), b.data(), b.size());
}

// ---- the libraries --------------------------------------------------------------------

TSxfLibraryBridge::TSxfLibraryBridge(std::string LibraryFolder, TReport Reporter)
    : Folder(std::move(LibraryFolder)), Report(std::move(Reporter)) {
  P21Lib.P21 = true;
}

void TSxfLibraryBridge::UseEntries(bool P21, void* ImportEntry, void* ExportEntry) {
  TLibrary& l = Kind(P21);
  l.StandIn = ImportEntry || ExportEntry;
  l.ImportEntry = ImportEntry;
  l.ExportEntry = ExportEntry;
}

bool TSxfLibraryBridge::Load(TLibrary& L) {
  if (L.StandIn) return L.ImportEntry && L.ExportEntry;
  if (L.Module.Loaded()) return L.ImportEntry && L.ExportEntry;
  L.ImportEntry = L.ExportEntry = nullptr;
  // Only the program's own folder: a bare name would take whatever the search order finds.
  if (Folder.empty() || !IsAbsoluteProgramPath(Folder)) return false;
  // Counted before the attempt, so a file that fails to open counts as well.
  ++Loads;
  if (!L.Module.Load(IncludeTrailingPathDelimiter(Folder) + (L.P21 ? "libsxf202conv.so" : "libsxfconv.so")))
    return false;
  L.ImportEntry = L.Module.Symbol(L.P21 ? "SXFAP202ToKVD" : "SXFpart21ToKVD");
  L.ExportEntry = L.Module.Symbol(L.P21 ? "KVDToSXFAP202" : "KVDToSXFpart21");
  if (!L.ImportEntry || !L.ExportEntry) {
    // Without both entries the library is of no use; the next call tries again.
    L.Module.Free();
    // Unloading makes any address taken from the module invalid, so neither may remain here.
    L.ImportEntry = L.ExportEntry = nullptr;
    return false;
  }
  return true;
}

bool TSxfLibraryBridge::Import(TLibrary& L, const TSxfImportArgs& A) {
  if (L.P21 && !FileExists(A.FileName)) return false;
  if (!Load(L)) {
    Report(L.P21 ? "DLLの読込に失敗しました" : "DLLのロードに失敗しました", true);
    return false;
  }
  if (!WriteSxfPatternTable()) {
    Report("作業ファイルを書き込めません（" + SxfWorkFile(SxfPatternTableName) + "）", true);
    return false;
  }
  const std::string kvd = A.KvdFileName.empty() ? SxfWorkFile("~temp.kvd") : A.KvdFileName;
  // A drawing left by an earlier run would make the existence check after the call pass even if
  // nothing had been written.
  if (FileExists(kvd)) DeleteFile(kvd);
  const std::string copy = SxfWorkFile(L.P21 ? "~temp.p21" : "~temp.sfc");
  if (!FileExists(A.FileName) || !CopyFile(A.FileName, copy, false)) {
    if (!A.Quiet) Report("ファイルの読込に失敗しました(-2)", true);
    return false;
  }
  char* message = nullptr;
  char* detail = nullptr;
  std::int32_t code = 0;
  const std::string pattern = SxfWorkFile(SxfPatternTableName);
  // The cast hides the signature from the compiler, so TImportEntry must match the library's
  // parameters exactly.
  std::int32_t result = reinterpret_cast<TImportEntry>(L.ImportEntry)(
      copy.c_str(), kvd.c_str(), pattern.c_str(), A.KeepBlocks ? 1 : 0, A.ScaleMode, A.LayerNameMode, &message,
      &code, &detail);
  // A zero result alone is not trusted: without the drawing file it becomes -1, and the import
  // fails.
  if (result == 0) {
    if (!FileExists(kvd)) {
      result = -1;
      if (!A.Quiet) Report("ファイルの読込に失敗しました(-1)", true);
    }
  } else if (!A.Quiet) {
    const std::string d = SafeDetail(detail);
    // The library's own text is preferred. Without it the numbers are shown: code 5 with result 3
    // reads "(5)3" for .sfc and "(5)" for .p21.
    if (!d.empty())
      Report(d + "(" + std::to_string(code) + ")", true);
    else
      Report("ファイルの読込に失敗しました(" + std::to_string(code) + ")" + (L.P21 ? "" : std::to_string(result)),
             true);
  }
  return result == 0;
}

bool TSxfLibraryBridge::Export(TLibrary& L, const TSxfExportArgs& A) {
  if (!Load(L)) {
    Report(L.P21 ? "DLLの読込に失敗しました" : "DLLのロードに失敗しました", true);
    return false;
  }
  // The library receives the addresses of these pointers, so it may fill the buffers or point
  // elsewhere. The strings must outlive the last read of both texts below.
  std::string messageBuffer(256, '\0'), detailBuffer(256, '\0');
  char* message = messageBuffer.data();
  char* detail = detailBuffer.data();
  std::int32_t code = 0;
  if (!WriteSxfPenTable()) {
    Report("作業ファイルを書き込めません（" + SxfWorkFile(SxfPenTableName) + "）", true);
    return false;
  }
  // The backup has to come before the call, which hands the library the target's own path. It
  // follows the load and the pen table, so a failure there leaves the target alone.
  MakeBackupCopy(A.FileName);
  const std::string kvd = A.KvdFileName.empty() ? SxfWorkFile("~temp.kvd") : A.KvdFileName;
  const std::string pen = SxfWorkFile(SxfPenTableName);
  const std::int32_t result = reinterpret_cast<TExportEntry>(L.ExportEntry)(
      kvd.c_str(), A.FileName.c_str(), pen.c_str(), A.Hidden, A.Auxiliary, A.AllLayers, A.BlockMode, A.ScaleMode,
      A.LayerNameMode, A.ColourMode, A.WidthMode, A.KeepAreaScale ? 1 : 0, A.MoveAreas ? 1 : 0, &message, &code,
      &detail);
  if (result != 0) {
    Report(SafeDetail(detail) + "(" + std::to_string(code) + ")", true);
    return false;
  }
  // A successful export may say what did not fit the file's tables.
  const std::string note = SafeDetail(message);
  if (!note.empty()) Report(note, false);
  return true;
}
