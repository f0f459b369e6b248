// The BLOCKS section of the DXF export and the DXF names of blocks and drawing areas:
// the two standard blocks, one block per drawing area with content (drawn at real size
// about its left-bottom corner) and one per named block with content records.

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"

namespace {

const std::string& LayerZeroName(const TDxfWriteState& S) { return S.LayerNames[0]; }

// X and Y are the base point as ready text. The name goes out twice, as groups 2 and 3, and the
// subclass markers (group 100) are left out for Version 0, the R12 format. The caller writes the
// block's entities next and then BlockEnd.
void BlockHead(TDxfWriteState& S, const std::string& Name, const std::string& X, const std::string& Y) {
  AddDxfGroup(S, "  0", "BLOCK");
  NextEntityHandle(S);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, "  8", LayerZeroName(S));
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbBlockBegin");
  AddDxfGroup(S, "  2", Name);
  AddDxfGroup(S, 70, "    0");
  AddDxfGroup(S, 10, X);
  AddDxfGroup(S, 20, Y);
  AddDxfGroup(S, 30, "0.0");
  AddDxfGroup(S, "  3", Name);
  AddDxfGroup(S, "  1", "");
}

// The end of a user or area block. It lies in model space, so it carries no 67 group.
void BlockEnd(TDxfWriteState& S) {
  AddDxfGroup(S, "  0", "ENDBLK");
  NextEntityHandle(S);
  if (S.Version == 0) return;
  AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, "  8", LayerZeroName(S));
  AddDxfGroup(S, 100, "AcDbBlockEnd");
}

// The section head waits for the first block that has something to write. BlocksOpen then tells
// WriteDxfBlockDefinitions to close the section, and WriteDocument that the standard blocks are
// already out.
void OpenBlocks(TDxfWriteState& S) {
  if (S.BlocksOpen) return;
  WriteDxfBlocksHead(S);
  S.BlocksOpen = true;
}

// An area with Scale 1 and ScaleDen 50 gives 50, the enlargement from drawn to real size. A Scale
// of 0 counts as 1:1 instead of dividing by zero.
double AreaFactor(const TCadCutArea& A) { return A.Scale != 0 ? A.ScaleDen / A.Scale : 1.0; }

// Appends, so it must run once per area in ascending order: area n lands at index n - 1.
// BlockNames must be complete before, because the name is made unique against both lists.
void NameArea(TDxfWriteState& S, std::int32_t N) {
  std::string name = TrimZenSpaces(DxfUpperName(S.Areas[static_cast<std::size_t>(N)].Name));
  if (name.empty()) name = "A";
  name = MakeDxfNameSafe(name);
  S.AreaBlockNames.push_back(DxfUniqueName(name, {&S.AreaBlockNames, &S.BlockNames}));
}

// Prepare names the area and notes whether it has content; the writing pass tests the content
// again and writes the block. Meanwhile the area in S is enlarged in place, because the extents
// and entity code read offset and outline from there.
void WriteAreaBlock(TDxfWriteState& S, bool Prepare, std::int32_t N) {
  const std::size_t n = static_cast<std::size_t>(N);
  if (Prepare) NameArea(S, N);
  const TCadCutArea kept = S.Areas[n];
  TCadCutArea& area = S.Areas[n];
  const double f = AreaFactor(area);
  const bool scaled = !IsEqualTol(f, 1.0, LibEpsilon);
  TPoint2D a{0, 0}, c{0, 0};
  if (scaled) {
    const double L = area.Left, B = area.Bottom;
    // Together a and c turn (P + a) x f + c into L + (P - L) x f, a scaling about the left-bottom
    // corner. With L = 10, OrgX = 30 and f = 2, a is 10 and c is -30, and P = 15 goes to 20. Both
    // must be taken before OrgX and OrgY change below.
    a = TPoint2D{area.OrgX - 2 * L, area.OrgY - 2 * B};
    c = TPoint2D{L + (L - area.OrgX) * f, B + (B - area.OrgY) * f};
    area.Width *= f;
    area.Height *= f;
    area.OrgX = L - (L - area.OrgX) * f;
    area.OrgY = B - (B - area.OrgY) * f;
    // The outline must follow the enlarged area, or the scaled records would be clipped at the old
    // size.
    MakeAreaPoly(N, S.Areas, S.AreaPolys);
  }
  // Puts the area and its outline back on both ways out; WriteAreaInserts later needs the unscaled
  // corner.
  auto restore = [&] {
    S.Areas[n] = kept;
    MakeAreaPoly(N, S.Areas, S.AreaPolys);
  };
  try {
    std::copy(S.AreaPolys[n].begin(), S.AreaPolys[n].end(), S.AreaPoly.begin());
    bool content = false;
    // Stops at the first record that counts. A run of vertices is decided at its last vertex, so
    // the records must be tested in their stored order.
    for (std::int32_t j = 1; j <= S.DrawRecCount && !content; ++j) {
      const TCadRec& r = (*S.DrawRecs)[j];
      if (r.Attr.ParentNo != N || DxfHiddenFrameRecord(S, r, false)) continue;
      TCadRec copy = r;
      if (scaled) ScaleDxfRecord(copy, a, f, c);
      TRect2D box;
      content = DxfEntityExtents(S, j, copy, box);
    }
    S.AreaBlockWritten[n] = content;
    if (content && !Prepare) {
      OpenBlocks(S);
      // Names count from 0 and the written flags from 1, hence n - 1 here beside n above.
      const std::string& name = S.AreaBlockNames[n - 1];
      BlockHead(S, name, "0.0", "0.0");
      const double bx = area.Left, by = area.Bottom;
      // Outline and records move by the same amount, so clipping still matches once the corner
      // lies at 0,0. WriteAreaInserts puts the block back at the area's corner.
      for (TPoint2D& p : S.AreaPoly) p.X -= bx, p.Y -= by;
      for (std::int32_t j = 1; j <= S.DrawRecCount; ++j) {
        const TCadRec& r = (*S.DrawRecs)[j];
        if (r.Attr.ParentNo != N) continue;
        TCadRec rec = r;
        if (scaled) ScaleDxfRecord(rec, a, f, c);
        MoveDxfRecord(rec, -bx, -by);
        rec.Attr.Tag = 0;
        TAry_InsertBase none;
        WriteDxfEntity(S, 1, DefaultCadAttr, rec, 0, 1, 0, none);
      }
      BlockEnd(S);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void WriteUserBlock(TDxfWriteState& S, bool Prepare, std::size_t I) {
  const TBlockG& block = (*S.BlockDefs)[I];
  bool content = false;
  for (std::int32_t j = 1; j <= S.BlockRecCount && !content; ++j) content = (*S.BlockRecs)[j].OwnerBHandle == block.BHandle;
  S.BlockWritten[I] = content && block.External;
  if (Prepare || !S.BlockWritten[I]) return;
  OpenBlocks(S);
  BlockHead(S, S.BlockNames[I], FormatDxfNumber(S, block.BaseX), FormatDxfNumber(S, block.BaseY));
  for (std::int32_t j = 1; j <= S.BlockRecCount; ++j) {
    const TCadRec& r = (*S.BlockRecs)[j];
    if (r.OwnerBHandle != block.BHandle) continue;
    TCadRec copy = r;
    copy.Attr.Tag = -1;
    TAry_InsertBase none;
    WriteDxfEntity(S, 1, DefaultCadAttr, copy, 0, 0, 0, none);
  }
  BlockEnd(S);
}

}  // namespace

// Leaves the section open: the caller adds ENDSEC. Above Version 0 it also writes the empty model
// and paper space blocks, the latter marked by group 67.
void WriteDxfBlocksHead(TDxfWriteState& S) {
  AddDxfGroup(S, "  0", "SECTION");
  AddDxfGroup(S, "  2", "BLOCKS");
  if (S.Version == 0) return;
  AddDxfGroup(S, "  0", "BLOCK");
  NextEntityHandle(S);
  AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, "  8", "0");
  AddDxfGroup(S, 100, "AcDbBlockBegin");
  AddDxfGroup(S, "2", "*MODEL_SPACE");
  AddDxfGroup(S, 70, "     0");
  AddDxfGroup(S, 10, "0.0");
  AddDxfGroup(S, 20, "0.0");
  AddDxfGroup(S, 30, "0.0");
  AddDxfGroup(S, "  3", "*MODEL_SPACE");
  AddDxfGroup(S, "  1", "");
  AddDxfGroup(S, "  0", "ENDBLK");
  NextEntityHandle(S);
  AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, "  8", LayerZeroName(S));
  AddDxfGroup(S, 100, "AcDbBlockEnd");
  AddDxfGroup(S, "  0", "BLOCK");
  NextEntityHandle(S);
  AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, 67, "     1");
  AddDxfGroup(S, "  8", LayerZeroName(S));
  AddDxfGroup(S, 100, "AcDbBlockBegin");
  AddDxfGroup(S, "  2", "*PAPER_SPACE");
  AddDxfGroup(S, 70, "     0");
  AddDxfGroup(S, 10, "0.0");
  AddDxfGroup(S, 20, "0.0");
  AddDxfGroup(S, 30, "0.0");
  AddDxfGroup(S, "  3", "*PAPER_SPACE");
  AddDxfGroup(S, "  1", "");
  AddDxfGroup(S, "  0", "ENDBLK");
  NextEntityHandle(S);
  AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, 67, "     1");
  AddDxfGroup(S, "  8", LayerZeroName(S));
  AddDxfGroup(S, 100, "AcDbBlockEnd");
}

// The Prepare pass writes no groups; it fills the name lists and flags that the writing pass and
// WriteAreaInserts read, so it has to come first.
void WriteDxfBlockDefinitions(TDxfWriteState& S, bool Prepare) {
  if (Prepare) {
    S.AreaBlockWritten.assign(static_cast<std::size_t>(S.AreaCount) + 1, false);
    S.BlockWritten.assign(static_cast<std::size_t>(S.BlockDefCount) + 1, false);
  }
  S.BlocksOpen = false;
  // With no blocks wanted, the lists still get their full length with empty names, so lookups by
  // index hold.
  if (!(S.AreaCount > 0 && S.AreasAsBlocks) && !(S.BlockDefCount > 0 && S.KeepBlocks)) {
    if (Prepare) {
      S.AreaBlockNames.assign(static_cast<std::size_t>(S.AreaCount) + 1, std::string());
      S.BlockNames.assign(static_cast<std::size_t>(S.BlockDefCount), std::string());
    }
    return;
  }
  if (Prepare) {
    S.BlockNames.clear();
    S.AreaBlockNames.clear();
    for (std::int32_t i = 0; i < S.BlockDefCount; ++i) {
      const std::string name = S.KeepBlocks ? MakeDxfNameSafe(DxfUpperName((*S.BlockDefs)[static_cast<std::size_t>(i)].Name)) : std::string();
      S.BlockNames.push_back(S.KeepBlocks ? DxfUniqueName(name, {&S.BlockNames}) : name);
    }
  }
  if (S.AreasAsBlocks)
    for (std::int32_t n = 1; n <= S.AreaCount; ++n) WriteAreaBlock(S, Prepare, n);
  else if (Prepare)
    S.AreaBlockNames.assign(static_cast<std::size_t>(S.AreaCount) + 1, std::string());
  if (S.KeepBlocks)
    for (std::int32_t i = 0; i < S.BlockDefCount; ++i) WriteUserBlock(S, Prepare, static_cast<std::size_t>(i));
  if (!Prepare && S.BlocksOpen) AddDxfGroup(S, "  0", "ENDSEC");
}

// Points go through (P + A) x K + C and lengths through K alone; angles and FlatRatio stay, as a
// uniform scaling does not change them.
void ScaleDxfRecord(TCadRec& Rec, const TPoint2D& A, double K, const TPoint2D& C) {
  auto pt = [&](double& X, double& Y) {
    X = (X + A.X) * K + C.X;
    Y = (Y + A.Y) * K + C.Y;
  };
  switch (Rec.Kind) {
    case CadKind::Point: pt(Rec.X, Rec.Y); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      pt(Rec.X1, Rec.Y1);
      pt(Rec.X2, Rec.Y2);
      Rec.EdgeSize1 *= K;
      Rec.EdgeSize2 *= K;
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      pt(Rec.CX, Rec.CY);
      Rec.R *= K;
      Rec.EdgeSize1 *= K;
      Rec.EdgeSize2 *= K;
      break;
    case CadKind::Text:
      pt(Rec.MKX, Rec.MKY);
      Rec.Height *= K;
      Rec.Width *= K;
      Rec.Pitch *= K;
      break;
    case CadKind::Vertex:
      pt(Rec.X, Rec.Y);
      // The handles are positions, not offsets from the vertex, so they take the full mapping.
      pt(Rec.InX, Rec.InY);
      pt(Rec.OutX, Rec.OutY);
      break;
    case CadKind::Insert:
      pt(Rec.Box.BaseX, Rec.Box.BaseY);
      pt(Rec.BX, Rec.BY);
      pt(Rec.Box.OrgX, Rec.Box.OrgY);
      Rec.Box.Width *= K;
      Rec.Box.Height *= K;
      Rec.XScale = InsertScale(Rec.XScale) * K;
      Rec.YScale = InsertScale(Rec.YScale) * K;
      Rec.XPitch *= K;
      Rec.YPitch *= K;
      break;
    default: break;
  }
}

// Lengths need no change here. An insert moves by BX and BY alone, so the Box of a moved record no
// longer tells its place.
void MoveDxfRecord(TCadRec& Rec, double DX, double DY) {
  auto mv = [&](double& X, double& Y) { X += DX, Y += DY; };
  switch (Rec.Kind) {
    case CadKind::Point: mv(Rec.X, Rec.Y); break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: mv(Rec.X1, Rec.Y1); mv(Rec.X2, Rec.Y2); break;
    case CadKind::Circle:
    case CadKind::Arc: mv(Rec.CX, Rec.CY); break;
    case CadKind::Text: mv(Rec.MKX, Rec.MKY); break;
    case CadKind::Vertex: mv(Rec.X, Rec.Y); mv(Rec.InX, Rec.InY); mv(Rec.OutX, Rec.OutY); break;
    case CadKind::Insert: mv(Rec.BX, Rec.BY); break;
    default: break;
  }
}
