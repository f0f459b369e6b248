/*
 * Keeps one process-wide set of function pointers taken from a shared library and sends four
 * character decoders through it. Loading unbinds first, then fills the slots by name, and a
 * decoder whose slot is null reports false. Loading and freeing replace the pointers a decode
 * uses, so neither may run during one.
 */
#include "exchange/dxf/dxf_code_page_binding.h"

#include <string_view>

#include "codepage/tranzel_exports.h"
#include "platform/app_folders.h"
#include "platform/codepage.h"
#include "platform/program_path.h"
#include "platform/shared_library.h"

namespace {

enum TExport { exBig5, exWansung, exJohab, exGb2312, ExportCount };

// Indexed by TExport, as is Exports, so names and enum values must keep the same order.
constexpr const char* cExportNames[ExportCount] = {"GetBig5", "GetWansung", "GetJohab", "GetGb2312"};

struct TCodePageBinding {
  TSharedLibrary Library;
  TTranzelDecodeFunc Exports[ExportCount] = {};
  TTranzelFreeFunc Free = nullptr;  // the library's own free of the strings it returns
};

TCodePageBinding& Binding() {
  static TCodePageBinding binding;
  return binding;
}

bool DecodeThrough(TExport Which, const std::string& Hex, std::string& Ch) {
  const TCodePageBinding& b = Binding();
  const TTranzelDecodeFunc decode = b.Exports[Which];
  if (decode == nullptr) return false;
  const TCountedString src(Hex);
  BSTR wide = nullptr;
  const std::int32_t result = decode(src.Chars(), &wide);
  Ch = Utf16ToCodePage(cpShiftJis, std::u16string_view(wide != nullptr ? wide : u"", SysStringLen(wide)));
  // The string is freed after the conversion into Ch has read it, and by the allocator that
  // belongs to it.
  if (b.Free != nullptr) b.Free(wide);
  else SysFreeString(wide);  // a library without its own free shares the program's
  // Only the low byte counts: 0x101 is true, 0x100 is false.
  return (result & 0xFF) != 0;
}

}  // namespace

void LoadCodePageLibrary() { LoadCodePageLibraryFrom(ExecutableFolder()); }

void LoadCodePageLibraryFrom(const std::string& Folder) {
  // Unbinding comes first, so a rejected folder or a failed load leaves nothing bound instead of
  // the previous library.
  FreeCodePageLibrary();
  TCodePageBinding& b = Binding();
  if (Folder.empty() || !IsAbsoluteProgramPath(Folder)) return;
  if (!b.Library.Load(IncludeTrailingPathDelimiter(Folder) + SharedLibraryFileName(TranzelLibraryName))) return;
  for (int e = 0; e < ExportCount; ++e)
    b.Exports[e] = reinterpret_cast<TTranzelDecodeFunc>(b.Library.Symbol(cExportNames[e]));
  b.Free = reinterpret_cast<TTranzelFreeFunc>(b.Library.Symbol("FreeTranzelString"));
}

void FreeCodePageLibrary() {
  TCodePageBinding& b = Binding();
  // The pointers are cleared before the library is released, so none is left pointing into
  // unloaded code.
  for (TTranzelDecodeFunc& e : b.Exports) e = nullptr;
  b.Free = nullptr;
  b.Library.Free();
}

bool IsCodePageExportBound(const std::string& Name) {
  for (int e = 0; e < ExportCount; ++e)
    if (Name == cExportNames[e]) return Binding().Exports[e] != nullptr;
  return false;
}

bool DxfBig5CharToAnsi(const std::string& Hex, std::string& Ch) { return DecodeThrough(exBig5, Hex, Ch); }
bool DxfWansungCharToAnsi(const std::string& Hex, std::string& Ch) { return DecodeThrough(exWansung, Hex, Ch); }
bool DxfJohabCharToAnsi(const std::string& Hex, std::string& Ch) { return DecodeThrough(exJohab, Hex, Ch); }
bool DxfGb2312CharToAnsi(const std::string& Hex, std::string& Ch) { return DecodeThrough(exGb2312, Hex, Ch); }
