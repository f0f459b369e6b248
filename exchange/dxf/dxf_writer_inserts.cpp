// Block inserts of the DXF export: an INSERT (an array insert with its counts and
// pitches) of a block the BLOCKS section defines, or the insert expanded into the
// placed contents of its block, through every level of nesting.

#include <cmath>

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_transform.h"

namespace {

constexpr double DegPerRad = 180.0 / 3.14159265358979323846;

// Deeper nesting than this is a cycle of blocks inserting each other.
constexpr std::size_t MaxInsertDepth = 64;

// Takes a record one nesting level outwards, from the coordinates of a block's contents to those
// the block's insert stands in. Deeper nesting needs one call per level, innermost first.
void PlaceByLevel(TCadRec& Rec, const TInsertBase& L) {
  PlaceRec(Rec, true, L.Angle, L.X, L.Y, L.BaseX, L.BaseY, L.ScaleX, L.ScaleY);
}

// Rec is moved in place, so the caller hands over a copy. The last element of Stack is the nearest
// enclosing insert, so the walk from the back places the record level by level out to the drawing.
void WriteInsertEntity(TDxfWriteState& S, TCadRec& Rec, std::size_t Block, const TAry_InsertBase& Stack) {
  for (auto it = Stack.rbegin(); it != Stack.rend(); ++it) PlaceByLevel(Rec, *it);
  const bool array = Rec.XLine > 1 || Rec.YLine > 1;
  WriteDxfEntityHead(S, "INSERT", DxfLayerName(S, Rec.Attr));
  if (S.Version > 0) AddDxfGroup(S, 100, array ? "AcDbMInsertBlock" : "AcDbBlockReference");
  WriteDxfLineType(S, Rec.Attr);
  WriteDxfColor(S, Rec, false, false);
  WriteDxfLineWeight(S, Rec.Attr);
  AddDxfGroup(S, "  2", S.BlockNames[Block]);
  AddDxfNumber(S, 10, Rec.BX + S.OffX);
  AddDxfNumber(S, 20, Rec.BY + S.OffY);
  AddDxfGroup(S, 30, "0.0");
  // A factor of 1 is the DXF default and needs no group. One near 0 is left out as well, so a
  // reader takes it as 1.
  auto scale = [&](int Code, double V) {
    if (!IsNearZero(V) && !IsEqualTol(V, 1.0, LibEpsilon)) AddDxfReal(S, Code, V);
  };
  scale(41, Rec.XScale);
  scale(42, Rec.YScale);
  // The record holds radians and DXF wants degrees: an angle of pi / 2 is written as 90.
  if (Rec.Box.Angle != 0) AddDxfReal(S, 50, Rec.Box.Angle * DegPerRad);
  if (Rec.XLine > 1) AddDxfGroup(S, 70, std::to_string(Rec.XLine));
  if (Rec.YLine > 1) AddDxfGroup(S, 71, std::to_string(Rec.YLine));
  if (Rec.XLine > 1) AddDxfNumber(S, 44, Rec.XPitch);
  if (Rec.YLine > 1) AddDxfNumber(S, 45, Rec.YPitch);
}

// Writes the contents of Block once per array cell. Plain contents are fully placed here, while a
// nested insert goes back through WriteDxfEntity unplaced, with this level added to its stack, so
// that its own contents get placed through it.
void ExpandInsert(TDxfWriteState& S, std::uint8_t Level, const TCadRec& Rec, const TBlockG& Block,
                  std::uint8_t PassOn1, std::uint8_t PassOn2, std::uint8_t ScaleFlag, TAry_InsertBase& Stack) {
  // Ends the recursion when blocks insert each other in a circle; the insert at this depth writes
  // nothing.
  if (Stack.size() >= MaxInsertDepth) return;
  TInsertBase level;
  level.Angle = Rec.Box.Angle;
  level.BaseX = Block.BaseX;
  level.BaseY = Block.BaseY;
  level.ScaleX = InsertScale(Rec.XScale);
  level.ScaleY = InsertScale(Rec.YScale);
  const TAry_InsertBase outer = Stack;
  // A count of 0 or less stands for a single cell; 3 columns and 2 rows give 6 passes.
  const std::int32_t cols = std::max(Rec.XLine, 1), rows = std::max(Rec.YLine, 1);
  for (std::int32_t c = 1; c <= cols; ++c)
    for (std::int32_t r = 1; r <= rows; ++r) {
      // Only X and Y of the level change from cell to cell; angle, base and scales were set once
      // above.
      GetArrayCellPoint(c, r, Rec.BX, Rec.BY, Rec.Box.Angle, Rec.XPitch, Rec.YPitch, -Block.BaseX, -Block.BaseY,
                        level.X, level.Y);
      bool handled = false;
      for (std::int32_t j = 1; j <= S.BlockRecCount; ++j) {
        const TCadRec& content = (*S.BlockRecs)[j];
        // The contents of a block lie next to each other in BlockRecs, so the first foreign record
        // after the run ends the search. A record of the block stored apart from the run would not
        // be reached.
        if (content.OwnerBHandle != Block.BHandle) {
          if (handled) break;
          continue;
        }
        handled = true;
        TCadRec copy = content;
        copy.Attr.Tag = 0;
        // This comes before the branch so that a nested insert already carries resolved attributes
        // when its own contents inherit from it.
        ResolveContentByBlock(S, Rec, copy);
        if (copy.Kind == CadKind::Insert) {
          TAry_InsertBase inner = outer;
          inner.push_back(level);
          WriteDxfEntity(S, Level, copy.Attr, copy, PassOn1, PassOn2, ScaleFlag, inner);
        } else {
          PlaceByLevel(copy, level);
          for (auto it = outer.rbegin(); it != outer.rend(); ++it) PlaceByLevel(copy, *it);
          // The copy already stands at its final place, so it goes on with an empty stack.
          TAry_InsertBase none;
          WriteDxfEntity(S, Level, copy.Attr, copy, PassOn1, PassOn2, ScaleFlag, none);
        }
      }
    }
}

}  // namespace

// Replaces each "by block" attribute of a block's content with that of the insert. If the insert
// in turn says "by layer" or "by pen", the value is fixed here from the insert's own layer or pen,
// because the content may lie on another one. Content by block, in an insert by layer on a layer
// of width 0.35, becomes Own with 0.35. Attributes that are not by block stay untouched.
void ResolveContentByBlock(const TDxfWriteState& S, const TCadRec& Insert, TCadRec& Rec) {
  TCadAttr& a = Rec.Attr;
  const TCadAttr& b = Insert.Attr;
  const TIni_Layer& layer = S.Layers[b.Layer];
  const TPenEntry& pen = S.Pens[b.PenNo];
  if (a.LineUseWidthSw == UseSw::Block) {
    a.LineUseWidthSw = b.LineUseWidthSw;
    a.LineWidth = b.LineWidth;
    if (a.LineUseWidthSw == UseSw::Layer) a.LineUseWidthSw = UseSw::Own, a.LineWidth = layer.Width;
    else if (a.LineUseWidthSw == UseSw::Pen) a.LineUseWidthSw = UseSw::Own, a.LineWidth = pen.Width;
  }
  auto colour = [&](std::uint8_t& Sw, std::int32_t& Col, std::uint8_t InsSw, std::int32_t InsCol) {
    if (Sw != UseSw::Block) return;
    Sw = InsSw;
    Col = InsCol;
    if (Sw == UseSw::Layer) Sw = UseSw::Own, Col = layer.Color;
    else if (Sw == UseSw::Pen) Sw = UseSw::Own, Col = pen.Color;
  };
  colour(a.LineUseColSw, a.LineCol, b.LineUseColSw, b.LineCol);
  colour(a.FillUseColSw, a.FillCol, b.FillUseColSw, b.FillCol);
  colour(a.Fill2UseColSw, a.Fill2Col, b.Fill2UseColSw, b.Fill2Col);
  // Line styles have no separate switch: the style number itself says by block, by pen or by
  // layer, so the resolved line type overwrites it.
  if (a.LStyle == LineStyle::ByBlock) {
    a.LStyle = b.LStyle;
    if (a.LStyle == LineStyle::ByPen) a.LStyle = static_cast<std::uint16_t>(pen.LineType);
    else if (a.LStyle == LineStyle::ByLayer) a.LStyle = static_cast<std::uint16_t>(layer.LineType);
  }
}

bool DxfBlockDefined(const TDxfWriteState& S, std::size_t Index) {
  return Index < S.BlockWritten.size() && S.BlockWritten[Index];
}

// Chooses between an INSERT and the expanded contents. An insert whose handle matches no block
// definition writes nothing.
void WriteDxfInsert(TDxfWriteState& S, std::uint8_t Level, TCadRec& Rec, std::uint8_t PassOn1,
                    std::uint8_t PassOn2, std::uint8_t ScaleFlag, TAry_InsertBase& Stack) {
  for (std::int32_t i = 0; i < S.BlockDefCount; ++i) {
    const TBlockG& block = (*S.BlockDefs)[static_cast<std::size_t>(i)];
    if (block.BHandle != Rec.BHandle) continue;
    if (S.KeepBlocks && block.External) {
      // A named block without content has no definition in the file: an INSERT of it
      // would name a block that does not exist, so it is left out.
      if (DxfBlockDefined(S, static_cast<std::size_t>(i))) {
        // WriteInsertEntity moves the record through the stack, so it works on a copy and Rec
        // stays as it was.
        TCadRec placed = Rec;
        WriteInsertEntity(S, placed, static_cast<std::size_t>(i), Stack);
      }
    } else {
      ExpandInsert(S, Level, Rec, block, PassOn1, PassOn2, ScaleFlag, Stack);
    }
  }
}
