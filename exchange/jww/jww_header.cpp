/*
 * Fills a TJWWHead from the archive in strict stream order. The fields carry no tags or offsets,
 * so each helper starts where the one before it stopped, and one field too many or too few would
 * shift everything after it. ReadJwwHeader clears the record, runs the helpers in file order and
 * lets the version decide which fields exist. What a version does not store stays zero, except the
 * SXF pen colours 101 to 116, which come from a fixed table below version 420.
 */
#include "exchange/jww/jww_header.h"

const char* const JwwSignature = "JwwData.";

thread_local TJWWHead JwwHead;

namespace {

// Red is in the low byte, so 0x0000FF is red and 0xFF0000 blue. Entry i belongs to pen 101 + i:
// entry 1, red, is pen 102.
constexpr std::int32_t FixedSxfPenColours[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080,
};

TJWWLineTypeBits ReadLineTypeBits(TJwwArchiveReader& Ar) {
  TJWWLineTypeBits b;
  b.Pattern = Ar.U32();
  b.UnitDots = Ar.U32();
  b.Pitch = Ar.U32();
  b.PrinterPitch = Ar.U32();
  return b;
}

TJWWZoomJump ReadZoomJump(TJwwArchiveReader& Ar, bool WithGroup) {
  TJWWZoomJump z;
  z.Scale = Ar.F64();
  z.X = Ar.F64();
  z.Y = Ar.F64();
  if (WithGroup) z.LayerGroup = Ar.U32();
  return z;
}

TJWWTextStyle ReadTextStyle(TJwwArchiveReader& Ar) {
  TJWWTextStyle t;
  t.Width = Ar.F64();
  t.Height = Ar.F64();
  t.Spacing = Ar.F64();
  t.Color = Ar.U32();
  return t;
}

// Fields 4 to 9: paper, layer groups, settings words, printing and grid.
void ReadLayoutFields(TJwwArchiveReader& Ar, TJWWHead& H) {
  H.PaperCode = Ar.U32();
  H.WriteLayerGroup = Ar.U32();
  // The file interleaves these: a group's own four values, then its 16 layers, then the next
  // group.
  for (TJWWLayerGroup& g : H.Groups) {
    g.State = Ar.U32();
    g.WriteLayer = Ar.U32();
    g.Scale = Ar.F64();
    g.Protect = Ar.U32();
    for (TJWWLayerState& l : g.Layers) {
      l.State = Ar.U32();
      l.Protect = Ar.U32();
    }
  }
  for (std::uint32_t& w : H.SettingsWords) w = Ar.U32();
  H.PrintOriginX = Ar.F64();
  H.PrintOriginY = Ar.F64();
  H.PrintScale = Ar.F64();
  H.PrintSet = Ar.U32();
  H.GridMode = Ar.U32();
  H.GridMinSpacing = Ar.F64();
  H.GridPitchX = Ar.F64();
  H.GridPitchY = Ar.F64();
  H.GridOriginX = Ar.F64();
  H.GridOriginY = Ar.F64();
}

// Fields 10 to 18: names, shadow and sky, view and zoom jumps, line spacings.
void ReadViewFields(TJwwArchiveReader& Ar, TJWWHead& H) {
  for (std::string& n : H.LayerNames) n = Ar.CString();
  for (std::string& n : H.GroupNames) n = Ar.CString();
  H.ShadowA = Ar.F64();
  H.ShadowB = Ar.F64();
  H.ShadowC = Ar.U32();
  H.ShadowD = Ar.F64();
  // Version 230 has no sky values; reading them there would take the next two doubles' worth of
  // bytes from the fields that follow.
  if (H.Version >= 300) {
    H.SkyA = Ar.F64();
    H.SkyB = Ar.F64();
  }
  H.Unit25D = Ar.U32();
  H.ViewScale = Ar.F64();
  H.ViewOriginX = Ar.F64();
  H.ViewOriginY = Ar.F64();
  H.RangeScale = Ar.F64();
  H.RangeOriginX = Ar.F64();
  H.RangeOriginY = Ar.F64();
  const bool old = H.Version == 230;
  // Version 230 stores four jumps without a layer group, later versions eight with one. Entries 4
  // to 7 stay zero for version 230.
  for (int i = 0; i < (old ? 4 : 8); ++i) H.ZoomJumps[i] = ReadZoomJump(Ar, !old);
  if (!old)
    for (TJWWZoomJump& z : H.TextDrawWords) z = ReadZoomJump(Ar, true);
  for (double& d : H.MultiLineSpacings) d = Ar.F64();
}

// Fields 19 to 26: pens and line types of screen and printer, switches, last sizes.
void ReadPenFields(TJwwArchiveReader& Ar, TJWWHead& H) {
  // Pens 10 to 99 are never read and stay zero; the SXF pens start at 100.
  for (int i = 0; i < 10; ++i) {
    H.Pens[i].Color = Ar.I32();
    H.Pens[i].Width = Ar.U32();
  }
  for (TJWWPrinterPen& p : H.PrinterPens) {
    p.Color = Ar.I32();
    p.Width = Ar.U32();
    p.PointRadius = Ar.F64();
  }
  for (TJWWLineTypeBits& t : H.LineTypes) t = ReadLineTypeBits(Ar);
  for (auto& r : H.RandomLines)
    for (std::uint32_t& v : r) v = Ar.U32();
  for (TJWWLineTypeBits& t : H.DoubleLineTypes) t = ReadLineTypeBits(Ar);
  for (std::uint32_t& w : H.DrawingSwitches) w = Ar.U32();
  for (double& d : H.LastSizes) d = Ar.F64();
  for (std::uint32_t& w : H.SolidColours) w = Ar.U32();
}

// Fields 27 to 30, version 420 on: the SXF pens and line types.
void ReadSxfFields(TJwwArchiveReader& Ar, TJWWHead& H) {
  for (int i = JwwFirstSxfPen; i < JwwPenColourCount; ++i) {
    H.Pens[i].Color = Ar.I32();
    H.Pens[i].Width = Ar.U32();
  }
  // A second pass over the same 257 pens, because the file holds every screen colour and width
  // before the first name. Merging the loops would break the reading order.
  for (int i = JwwFirstSxfPen; i < JwwPenColourCount; ++i) {
    TJWWPen2& p = H.SxfPens[i];
    p.Name = Ar.CString();
    p.PrinterColor = Ar.I32();
    p.PrinterWidth = Ar.U32();
    p.PointRadius = Ar.F64();
  }
  // Line types are split in the same way: 33 bit patterns first, then 33 names with segments.
  for (TJWWLType4& t : H.SxfLineTypes) t.Bits = ReadLineTypeBits(Ar);
  for (TJWWLType4& t : H.SxfLineTypes) {
    t.Name = Ar.CString();
    t.SegmentCount = Ar.U32();
    // Ten lengths are stored whatever SegmentCount says, so the count must not limit this loop.
    for (double& d : t.Segments) d = Ar.F64();
  }
}

// Fields 31 to 34: text styles and text placement.
void ReadTextFields(TJwwArchiveReader& Ar, TJWWHead& H) {
  for (int i = 1; i <= 10; ++i) H.TextStyles[i] = ReadTextStyle(Ar);
  H.CurrentText.Width = Ar.F64();
  H.CurrentText.Height = Ar.F64();
  H.CurrentText.Spacing = Ar.F64();
  H.CurrentText.Color = Ar.U32();
  H.CurrentTextStyle = Ar.U32();
  for (double& d : H.TextTidy) d = Ar.F64();
  H.TextOffsetFlag = Ar.U32();
  for (double& d : H.HorizontalOffsets) d = Ar.F64();
  for (double& d : H.VerticalOffsets) d = Ar.F64();
}

}  // namespace

// ReadJwwHeader does not test the version itself, so this check belongs before it. Versions in
// between, such as 500, are refused.
bool IsAcceptedJwwVersion(std::uint32_t Version) {
  switch (Version) {
    case 230: case 300: case 351: case 420: case 600: case 700: return true;
    default: return false;
  }
}

void ClearJwwHead(TJWWHead& Head) { Head = TJWWHead(); }

void SetFixedSxfPenColours(TJWWHead& Head) {
  for (int i = 0; i < 16; ++i) Head.Pens[101 + i].Color = FixedSxfPenColours[i];
}

bool ReadJwwHeader(TJwwArchiveReader& Ar, std::uint32_t Version, TJWWHead& Head) {
  // Clearing first keeps values of an earlier file out of fields this version does not store.
  ClearJwwHead(Head);
  Head.Version = Version;
  try {
    Head.Memo = Ar.CString();
    ReadLayoutFields(Ar, Head);
    ReadViewFields(Ar, Head);
    ReadPenFields(Ar, Head);
    if (Version >= 420) ReadSxfFields(Ar, Head);
    ReadTextFields(Ar, Head);
  } catch (const EJwwReadError&) {
    // The fields read before the error stay in Head, so after false the record is partly filled.
    return false;
  }
  // From version 420 on the file brings its own colours for these pens, which this call would
  // overwrite.
  if (Version < 420) SetFixedSxfPenColours(Head);
  return true;
}
