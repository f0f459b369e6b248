#pragma once
// What the writer tests share: a drawing to write (elements, blocks, areas, pictures,
// A4 landscape paper), the writers' calls, an archive walker that lists every object
// of a written JWW file with its tag, and the read-back through the readers.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jwc_writer.h"
#include "exchange/jww/jww_header.h"
#include "exchange/jww/jww_objects.h"
#include "exchange/jww/jww_writer.h"
#include "jwc_public_layout.h"
#include "jww_test_support.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/program_path.h"
#include "support/test_support.h"

namespace kvtest {

// One object of a written file as the archive holds it.
struct TWalkedObject {
  std::uint16_t Tag = 0;
  std::string Class;
  TCDataSen Sen;
  TCDataEnko Enko;
  TCDataTen Ten;
  TCDataMoji Moji;
  TCDataSolid Solid;
  TCDataBlock Block;
  TCDataList List;
  std::vector<TWalkedObject> Contents;  // of a block definition
};

struct TWalkedFile {
  bool Ok = false;        // read to the last byte without a fault
  std::string Fault;
  TJWWHead Head;
  std::size_t HeaderBytes = 0;
  std::vector<TWalkedObject> Objects;
  std::vector<TWalkedObject> Definitions;
  std::vector<std::pair<std::string, std::uint32_t>> Pictures;  // name, data size
};

// Walks Bytes as the archive layout says: header, tagged objects, definitions, pictures.
inline TWalkedFile WalkJww(const std::string& Bytes) {
  TWalkedFile w;
  TReadOnlyMemoryStream s(Bytes.data(), Bytes.size());
  TJwwArchiveReader ar(s);
  std::map<std::uint32_t, std::string> classes;
  std::uint32_t map = 1;
  std::uint32_t version = 0;
  auto object = [&](TWalkedObject& o) {
    o.Tag = ar.U16();
    std::uint32_t index = 0;
    if (o.Tag == 0xFFFF) {
      if (ar.U16() != 300) throw EJwwReadError("schema");
      o.Class = ar.Bytes(ar.U16());
      classes[map++] = o.Class;
    } else {
      index = o.Tag == 0x7FFF ? (ar.U32() & 0x7FFFFFFF) : (o.Tag & 0x7FFF);
      if (o.Tag < 0x8000 && o.Tag != 0x7FFF) throw EJwwReadError("back reference");
      o.Class = classes.at(index);
    }
    ++map;
    if (o.Class == "CDataSen") o.Sen = ReadJwwSen(ar, version);
    else if (o.Class == "CDataEnko") o.Enko = ReadJwwEnko(ar, version);
    else if (o.Class == "CDataTen") o.Ten = ReadJwwTen(ar, version);
    else if (o.Class == "CDataMoji") o.Moji = ReadJwwMoji(ar, version);
    else if (o.Class == "CDataSolid") o.Solid = ReadJwwSolid(ar, version);
    else if (o.Class == "CDataBlock") o.Block = ReadJwwBlock(ar, version);
    else if (o.Class == "CDataList") o.List = ReadJwwList(ar, version);
    else throw EJwwReadError("class " + o.Class);
  };
  try {
    if (ar.Bytes(8) != "JwwData.") throw EJwwReadError("signature");
    version = ar.U32();
    if (!ReadJwwHeader(ar, version, w.Head)) throw EJwwReadError("header");
    w.HeaderBytes = static_cast<std::size_t>(ar.Position());
    for (std::uint32_t n = ar.Count(); n > 0; --n) {
      w.Objects.emplace_back();
      object(w.Objects.back());
    }
    for (std::uint32_t n = ar.U16(); n > 0; --n) {
      TWalkedObject d;
      object(d);
      if (d.Class != "CDataList") throw EJwwReadError("definition class");
      for (std::uint32_t k = d.List.ContentsCount; k > 0; --k) {
        d.Contents.emplace_back();
        object(d.Contents.back());
      }
      w.Definitions.push_back(d);
    }
    if (version >= 700)
      for (std::uint32_t n = ar.U32(); n > 0; --n) {
        const std::string name = ar.CString();
        const std::uint32_t size = ar.U32();
        ar.Skip(size);
        w.Pictures.emplace_back(name, size);
      }
    w.Ok = ar.AtEnd();
    if (!w.Ok) w.Fault = "bytes after the end";
  } catch (const std::exception& e) {
    w.Fault = e.what();
  }
  return w;
}

// A drawing for the writers, on A4 landscape at 1:1, every layer shown and editable.
class JwwWriteTest : public JwwReadTest {
protected:
  JwwWriteTest() {
    DrawingSettings.MakeBackup = false;
    for (TIni_Layer& l : WEnv.Layers) l.Shown = true;
    for (std::size_t p = 0; p < WEnv.Pens.size(); ++p) WEnv.Pens[p].Color = static_cast<std::int32_t>(p * 0x10101);
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    WAreas.push_back(base);
    Paper.Width = 297;
    Paper.Height = 210;
  }
  ~JwwWriteTest() override { SetJwwWriteFailAfterObjects(0); }

  TJwwWriteDrawing Drawing() {
    TJwwWriteDrawing d;
    d.Env = &WEnv;
    d.Paper = Paper;
    d.Elements = &WRecs;
    d.BlockRecs = &WBlockRecs;
    d.Blocks = &WBlocks;
    d.Pictures = &WPics;
    d.Pool = &WPool;
    d.Areas = &WAreas;
    d.AreaPolys = &WPolys;
    return d;
  }
  // Writes the drawing as Name in the scratch folder and returns the file's bytes.
  std::string WriteJww(const std::string& Name = "out.jww") {
    WriteJwwFile(&View, Dir.Path(Name), WOptions, Drawing(), &JwwNotes);
    return Dir.Get(Name);
  }
  TJwWriteNotes JwwNotes;  // of the last JWW written
  TJwcHeaderRec JwcTemplate() {
    TJwcHeaderRec h;
    bool failed = true;
    double g0 = 0;
    ReadJwcHeader(false, failed, OsPathToProgramPath(::kvtest::SourcePath("data/BASE_ENV/jwchead.dta")), 0, 0, 0, g0, h);
    EXPECT_FALSE(failed);
    WriteJwcTextStyles(h, WEnv);
    return h;
  }
  // Every file written is held to the layout as Jw_cad writes it, by a reader of its own.
  std::string WriteJwc(const std::string& Name = "out.jwc", std::uint8_t ScaleSetting = 1) {
    WriteJwcFile(&View, Dir.Path(Name), JwcTemplate(), ScaleSetting, Drawing(), &JwcNotes);
    const std::string bytes = Dir.Get(Name);
    EXPECT_EQ(::kvtest::JwcLayoutReport(bytes), "") << Name;
    return bytes;
  }
  TJwWriteNotes JwcNotes;  // of the last JWC written

  // Element builders: records of the drawing (or of a block with Owner).
  TCadRec& Add(std::uint8_t Kind, std::uint32_t Owner = 0) {
    TCadRec& r = Owner == 0 ? WRecs.Append() : WBlockRecs.Append();
    r.Handle = ++NextHandle;
    r.OwnerBHandle = Owner;
    r.Kind = Kind;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.Attr.Alpha = 100;
    return r;
  }
  TCadRec& AddLine(double X1, double Y1, double X2, double Y2, std::uint32_t Owner = 0) {
    TCadRec& r = Add(CadKind::Line, Owner);
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    return r;
  }
  TCadRec& AddArc(double CX, double CY, double R, double SA, double EA, std::uint32_t Owner = 0) {
    TCadRec& r = Add(EA - SA >= 2 * Pi - 1e-12 ? CadKind::Circle : CadKind::Arc, Owner);
    r.CX = CX, r.CY = CY, r.R = R, r.SA = SA, r.EA = EA, r.FlatRatio = 1;
    return r;
  }
  TCadRec& AddPoint(double X, double Y, std::uint8_t Marker = 0, std::uint32_t Owner = 0) {
    TCadRec& r = Add(CadKind::Point, Owner);
    r.X = X, r.Y = Y, r.DotType = Marker, r.DotSize = 2.5;
    return r;
  }
  TCadRec& AddText(double X, double Y, const std::string& Text, double Height = 5, std::uint32_t Owner = 0) {
    TCadRec& r = Add(CadKind::Text, Owner);
    r.MKX = X, r.MKY = Y, r.Height = Height, r.Width = Height, r.Posi = 3;
    r.TextId = StrPoolAdd(WPool, Text);
    r.FontId = StrPoolAdd(WPool, "ＭＳ ゴシック");
    UpdateRecExtents(View, WPool, r);
    return r;
  }
  // A run of vertices; Last is the flag of the last one (2 open, 3 closed).
  void AddRun(const std::vector<TPoint2D>& P, std::uint8_t Last, bool Fill = false, std::uint32_t Owner = 0) {
    const std::uint32_t handle = ++NextHandle;
    for (std::size_t i = 0; i < P.size(); ++i) {
      TCadRec& r = Add(CadKind::Vertex, Owner);
      r.Handle = handle;
      r.PointFlag = i == 0 ? VertexFlag::First : i + 1 == P.size() ? Last : VertexFlag::Middle;
      r.X = r.InX = r.OutX = P[i].X;
      r.Y = r.InY = r.OutY = P[i].Y;
      if (Fill) {
        r.Attr.FillPtn = FillPattern::Solid;
        r.Attr.FillCol = 0x00FF00;
      }
    }
  }
  TBlockG& AddBlock(const std::string& Name, bool Kept = true) {
    TBlockG b;
    b.BHandle = static_cast<std::uint32_t>(WBlocks.size()) + 1;
    b.Name = Name;
    b.External = Kept;
    WBlocks.push_back(b);
    return WBlocks.back();
  }
  TCadRec& AddInsert(std::uint32_t Block, double X, double Y, std::uint32_t Owner = 0) {
    TCadRec& r = Add(CadKind::Insert, Owner);
    r.BHandle = Block;
    r.BX = X, r.BY = Y, r.XScale = r.YScale = 1;
    r.XLine = r.YLine = 1;
    return r;
  }

  // A drawing area of scale 1 / ScaleDen whose origin is its lower left corner.
  void AddArea(const std::string& Name, std::int32_t ScaleDen, double Left, double Bottom, double Width,
               double Height) {
    TCadCutArea a;
    a.Name = Name;
    a.ScaleDen = ScaleDen;
    a.Scale = 1;
    a.Left = a.OrgX = Left, a.Bottom = a.OrgY = Bottom, a.Width = Width, a.Height = Height;
    WAreas.push_back(a);
  }

  // The file read back into fresh arrays at the paper's corner.
  struct TReadBack {
    TDrawData Env;
    TStrPool Pool;
    TAry_CadRec Recs, BlockRecs;
    TAry_BlockG Blocks;
    TAry_PicRec Pics;
    std::uint32_t EntityId = 0, BlockId = 0, PicId = 0;
    std::int32_t GroupId = 0;
    std::uint8_t Failed = 1;
  };
  std::unique_ptr<TReadBack> ReadBack(const std::string& Name, bool Keep = true) {
    auto b = std::make_unique<TReadBack>();
    TJwwReadOptions o;
    o.KeepBlocks = Keep;
    o.IgnoreGroupScales = true;
    o.OriginX = Paper.Width / 2;
    o.OriginY = Paper.Height / 2;
    TJwwTarget t{b->Env, b->Pool, b->Recs, b->Blocks, b->BlockRecs, b->Pics, b->EntityId, b->GroupId, b->BlockId,
                 b->PicId};
    std::string memo;
    ReadJwwFile(View, o, t, Dir.Path(Name), memo, b->Failed);
    return b;
  }

  TDrawData WEnv;
  TAry_CadRec WRecs, WBlockRecs;
  TAry_BlockG WBlocks;
  TAry_PicRec WPics;
  TStrPool WPool;
  TAry_CadCutArea WAreas;
  TAry_AreaPoly WPolys;
  TPaperSize Paper;
  TJwwWriteOptions WOptions;
  std::uint32_t NextHandle = 0;
};

}  // namespace kvtest
