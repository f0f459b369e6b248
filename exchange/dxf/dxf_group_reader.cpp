// The readers of the three DXF passes over the pair reader, and its parts that most
// pairs never reach.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_binary.h"
#include "exchange/dxf/dxf_group.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_pair_reader.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "platform/codepage.h"
#include "platform/file_stream.h"
#include "platform/stream.h"
#include "platform/text_file.h"

const char* const DxfInvalidFileMessage = "無効なDXF ファイル";

EDxfInvalidFile::EDxfInvalidFile() : std::runtime_error(DxfInvalidFileMessage) {}

namespace {

// FileName opened when it is a binary DXF file; null for any other file, which is read
// as text.
std::unique_ptr<TFileStream> OpenBinaryDxfFile(const std::string& FileName) {
  auto file = std::make_unique<TFileStream>(FileName, TFileMode::OpenRead);
  if (!file->IsOpen()) return nullptr;
  char head[BinaryDxfSentinel.size()];
  if (file->Read(head, sizeof head) != sizeof head || !IsBinaryDxf(std::string_view(head, sizeof head))) return nullptr;
  if (!file->SetPosition(0)) return nullptr;
  return file;
}

}  // namespace

bool OpenDxfTextFile(TTextFile& File, const std::string& FileName) {
  // A binary DXF file is read as the text it stands for, made as it is read.
  if (std::unique_ptr<TFileStream> binary = OpenBinaryDxfFile(FileName)) {
    File.OpenRead(std::make_unique<TBinaryDxfTextStream>(std::move(binary)), TLineEnding::LineFeed);
    return true;
  }
  return File.OpenRead(FileName, TLineEnding::LineFeed);
}

namespace dxf_pair_reader {

namespace {

bool HasHighByte(const std::string& Text) {
  for (char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

std::int32_t ReadCodeLine(TTextFile& File, std::string& Spill, std::int32_t* LineCount) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::int32_t code = 0;
    if (TryIntegerLine(ReadCountedLine(File, Spill, LineCount), code)) return code;
  }
  ReadCountedLine(File, Spill, LineCount);
  Spill.clear();
  throw EDxfInvalidFile();
}

void ConvertStringValue(std::string& Text) {
  try {
    if (DxfUtf8Text && HasHighByte(Text)) {
      std::string sjis;
      if (DxfUtf8ToAnsi(Text, sjis)) Text = std::move(sjis);
      else Text.clear();
    }
    DecodeDxfCarets(Text);
    DecodeDxfEscapes(Text);
  } catch (const std::exception&) {
    Text.clear();
  }
}

}  // namespace dxf_pair_reader

void ReadDxfHeaderGroup(TTextFile& File, _Group& Group) {
  dxf_pair_reader::ReadPair(dxf_pair_reader::HeaderPass, File, File.Ahead(), Group, nullptr);
}

void ReadDxfTableGroup(TTextFile& File, _Group& Group) {
  dxf_pair_reader::ReadPair(dxf_pair_reader::TablesPass, File, File.Ahead(), Group, nullptr);
}

void ReadDxfGroup(TTextFile& File, _Group& Group, std::int32_t& LineCount) {
  ReadDxfEntityGroup(File, File.Ahead(), Group, LineCount);
}
