#pragma once
// A drawing as the DXF open command leaves it (tables, then entities), and its DXF
// export (release 2000), for the benchmarks that read or write DXF files.

#include <string>

#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_writer.h"
#include "model/environment/draw_data.h"

struct TDxfLoadedDrawing {
  TDrawData Env;
  TAry_CadRec Recs, BlockRecs;
  TAry_PicRec Pics;
  TAry_BlockG Blocks;
  TStrPool Pool;
  TAry_CadCutArea Areas;
  TAry_AreaPoly Polys;

  // Reads File; false when the entity pass failed or gave no record.
  bool Load(const std::string& File) {
    ReadDxfTables(false, File, DxfLayerNameMode::IntoDrawing, Env);
    std::uint32_t nextId = 0, nextPic = 0, nextBlock = 0;
    std::int32_t nextGroup = 0;
    TDxfEntityTarget t;
    t.DrawRecs = &Recs;
    t.BlockRecs = &BlockRecs;
    t.Pics = &Pics;
    t.BlockDefs = &Blocks;
    t.Pool = &Pool;
    t.NextEntityId = &nextId;
    t.NextPictureId = &nextPic;
    t.NextBlockId = &nextBlock;
    t.NextGroupId = &nextGroup;
    bool failed = false;
    ReadDxfEntities(failed, File, t);
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    Areas.push_back(base);
    return !failed && Recs.Count() > 0;
  }

  void Write(const std::string& File) const {
    TDxfWriteOptions o;
    o.Version = 3;
    TDxfWriteDrawing d;
    d.DrawRecCount = Recs.Count();
    d.DrawRecs = &Recs;
    d.BlockRecCount = BlockRecs.Count();
    d.BlockRecs = &BlockRecs;
    d.BlockDefCount = static_cast<std::int32_t>(Blocks.size());
    d.BlockDefs = &Blocks;
    d.StrPool = &Pool;
    d.DrawData = &Env;
    d.Areas = &Areas;
    d.AreaPolys = &Polys;
    WriteDxfFile(nullptr, File, o, d);
  }
};
