// Reads arbitrary bytes as a DXF file with all three passes of the import, as the open
// command runs them (header, tables, entities), with the block mode and read scale the
// last byte picks. Any input must end in bounded time without a crash, a leak or an
// exception let out, and leave ids and block references consistent. A binary file is
// read as the text it stands for, as the passes open one.
#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "exchange/dxf/dxf_binary.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "model/environment/draw_data.h"
#include "model/text/font_table.h"
#include "platform/message_box.h"
#include "platform/stream.h"
#include "platform/text_file.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "fuzz_dxf_entities";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  // Kept to the end of the process, as the font engines Qt caches are.
  new QGuiApplication(argc, argv);
  BuildFontTable();
}

// As the passes open a file: a binary one as the text it stands for.
void Open(TTextFile& File, const std::uint8_t* Data, std::size_t Size) {
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  if (IsBinaryDxf(bytes))
    File.OpenRead(std::make_unique<TMemoryStream>(BinaryDxfAsText(bytes)), TLineEnding::LineFeed);
  else
    File.OpenRead(std::make_unique<TReadOnlyMemoryStream>(Data, Size), TLineEnding::LineFeed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  EnsureApplication();
  // Small enough for the fuzzer's memory limit, large enough for every seed.
  DxfMaxRecords = 20000;
  const std::uint8_t last = Size > 0 ? Data[Size - 1] : 0;
  TDrawData env;
  {
    TTextFile f;
    Open(f, Data, Size);
    EstimateDxfScaleFrom(false, f);
  }
  {
    TTextFile f;
    Open(f, Data, Size);
    ReadDxfTablesFrom(false, f, DxfLayerNameMode::IntoDrawing, env);
  }
  TAry_CadRec recs, blockRecs;
  TAry_PicRec pics;
  TAry_BlockG blocks;
  TStrPool pool;
  std::uint32_t nextId = 0, nextPic = 0, nextBlock = 0;
  std::int32_t nextGroup = 0;
  TDxfEntityTarget t;
  t.DrawRecs = &recs;
  t.BlockRecs = &blockRecs;
  t.Pics = &pics;
  t.BlockDefs = &blocks;
  t.Pool = &pool;
  t.NextEntityId = &nextId;
  t.NextPictureId = &nextPic;
  t.NextBlockId = &nextBlock;
  t.NextGroupId = &nextGroup;
  t.KeepBlocks = (last & 1) != 0;
  t.InsertMode = (last & 2) != 0;
  t.Scale = (last & 4) != 0 ? 100 : 1;
  t.OffsetX = (last & 8) != 0 ? 10 : 0;
  t.ScaleTexts = (last & 16) != 0;
  t.DefaultTextHeight = 2.5;
  // What the texts said beyond their records is kept, as the open command keeps it.
  TDxfTextSources kept;
  t.TextSources = &kept;
  bool failed = false;
  {
    TTextFile f;
    Open(f, Data, Size);
    ReadDxfEntitiesFrom(failed, f, "C:\\fuzz\\input.dxf", t);
  }
  // Every insert names a block that was defined.
  std::unordered_set<std::uint32_t> ids;
  for (const TBlockG& b : blocks) ids.insert(b.BHandle);
  for (const TAry_CadRec* a : {&recs, &blockRecs})
    for (const TCadRec& r : *a)
      if (r.Kind == CadKind::Insert && ids.count(r.BHandle) == 0) __builtin_trap();
  ApplyDxfLinePatterns(env);
  ResetMessageBoxTestState();
  ResetDxfImportState();
  return 0;
}
