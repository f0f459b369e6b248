// The record readers of JWC drawings and JWK figures.
#include <cmath>
#include <memory>
#include <vector>

#include "exchange/jww/jwc_bytes.h"
#include "exchange/jww/jwc_reader.h"
#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "model/text/mtext.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

// Turns the line, arc, text and point records of a JWC drawing or JWK figure into CAD records
// appended to the caller's array. Each stream function sets up one TJwcRecordReader with its
// scale, offset and text rules, seeks to the header's DataStart and reads the sections in the
// order of that format, since a section starts where the previous one stopped. The reader keeps
// the stream position, the id counter and any open polyline run between calls. An exception from
// any step cuts the array back to its old length and leaves Failed true. Extents are computed only
// after all records are in.
constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180;
constexpr double AngleUnit = 65536.0;  // the file's angles are degrees * 65536
// Compared with the radius after scaling, so a tiny scale can also make an arc drop out.
constexpr double MinRadius = 1e-10;
// Both limits are checked before memory is reserved, so a damaged count cannot ask for a huge
// allocation.
constexpr std::size_t MaxJwcTexts = 10000;
constexpr std::size_t MaxJwkTexts = 1000;
const char* const VerticalFont = "@ＭＳ ゴシック";

// Coordinates are kept as the file has them; scale and offset are applied when a CAD record is
// made. Run holds only the bits left by JwcRunMask, and 0 means a plain line.
struct TLineRec {
  float X1, Y1, X2, Y2;
  std::uint8_t Type, Pen, Layer, Run;
};
struct TArcRec {
  float CX, CY, R;
  std::uint16_t Flatness;
  std::uint32_t Start, End, Tilt;
  std::uint8_t Type, Pen, Layer;
};
struct TTextRec {
  float X1, Y1, X2, Y2;
  std::uint32_t Offset;
  std::uint8_t Style, Layer, Flags;
};
struct TPointRec {
  float X, Y;
  std::uint8_t Layer, Pen;
};

// Takes 22 bytes: four floats and six single bytes. The reads must stay in this order and include
// the unused bytes, or every record after this one is read out of step.
TLineRec ReadLine(TJwcBytes& In) {
  TLineRec r{};
  r.X1 = In.F32();
  r.Y1 = In.F32();
  r.X2 = In.F32();
  r.Y2 = In.F32();
  r.Type = In.U8();
  r.Pen = In.U8();
  r.Layer = In.U8();
  In.U8();
  r.Run = In.U8() & JwcRunMask;
  In.U8();
  return r;
}

TArcRec ReadArc(TJwcBytes& In) {
  TArcRec r{};
  r.CX = In.F32();
  r.CY = In.F32();
  r.R = In.F32();
  r.Flatness = In.U16();
  r.Start = In.U32();
  r.End = In.U32();
  r.Tilt = In.U32();
  r.Type = In.U8();
  r.Pen = In.U8();
  r.Layer = In.U8();
  // These bytes are not used, but they complete the 32 bytes of an arc record.
  In.Bytes(3);
  return r;
}

TTextRec ReadText(TJwcBytes& In) {
  TTextRec r{};
  r.X1 = In.F32();
  r.Y1 = In.F32();
  r.X2 = In.F32();
  r.Y2 = In.F32();
  // Only the low 16 bits are the offset into the text area: 0x00030020 gives 0x20. ReadNames masks
  // the last text's offset the same way, and the two must agree.
  r.Offset = In.U32() & 0xFFFF;
  r.Style = In.U8();
  r.Layer = In.U8();
  r.Flags = In.U8();
  In.U8();
  return r;
}

TPointRec ReadPoint(TJwcBytes& In) {
  TPointRec r{};
  r.X = In.F32();
  r.Y = In.F32();
  r.Layer = In.U8();
  r.Pen = In.U8();
  In.Bytes(2);
  return r;
}

// Pen 0 becomes pen 1; other numbers pass unchanged.
std::uint8_t PenOf(std::uint8_t Pen) { return Pen == 0 ? 1 : Pen; }

// A whole circle: start and end equal, or 0 and 360 degrees either way.
bool IsWholeArc(std::uint32_t Start, std::uint32_t End) {
  // 23592960, which still fits in 32 bits.
  const std::uint32_t full = 360u * 65536u;
  return Start == End || (Start == 0 && End == full) || (Start == full && End == 0);
}

// The four counts of a comma area, checked against the data left for their records.
struct TCounts {
  std::int64_t Lines = 0, Arcs = 0, Texts = 0, Points = 0;
};

// Widening to 64 bits keeps later products of counts and record sizes from overflowing.
std::int64_t CheckedCount(std::int32_t Count) {
  if (Count < 0) throw EJwcReadError("ファイルの要素数が正しくありません");
  return Count;
}

// What JWC and JWK records share: the coordinate mapping, the entity ids, the record
// array and the attributes every new record starts from.
class TJwcRecordReader {
public:
  // Keeps references to the stream, the array and the pool, so all three must outlive the reader.
  // NextId and ScaleOf have to be set before any read method is called.
  TJwcRecordReader(TStream& File, TAry_CadRec& Records, TStrPool& Pool) : In(File), Recs(Records), Pool(Pool) {}

  void ReadLines(std::int64_t Count);
  void ReadArcs(std::int64_t Count);
  void ReadPoints(std::int64_t Count);
  void ReadTexts(std::int64_t Count, std::size_t MaxTexts);

  // Public because the stream functions seek to the data and report progress through it.
  TJwcBytes In;
  bool Jwk = false;
  // JWC: unit factor * group scale * Factor per layer; JWK: Factor.
  std::function<double(std::uint8_t Layer)> ScaleOf;
  double OffsetX = 0, OffsetY = 0;
  double UnitFactor = 1;  // JWC text angles and pitches are measured in these units
  // Points at the last id given out. It is raised before use, so a counter at 7 gives the next
  // entity 8.
  std::uint32_t* NextId = nullptr;
  TCadAttr Attr;          // the attributes every record starts from
  std::uint8_t AreaNo = 0;
  // JWC texts: sizes from the header's styles or from the text's length.
  const TJwcHeaderRec* JwcHeader = nullptr;
  bool UseTextStyles = false;
  bool KeepStyle = false;
  bool IgnoreGroupScales = false;
  double TextFactor = 1;
  // Enters text sizes only when they are derived from the text's length; sizes taken from a style
  // leave it out.
  double Factor = 1;
  // Stays empty for JWK, where SetTextSizes returns before calling it; calling an empty
  // std::function would throw.
  std::function<double(std::uint8_t Layer)> GroupScaleOf;

private:
  // The shared attributes are copied first and the record's own values written over them, so
  // whatever is set in Attr for area, line type, pen, layer or tag has no effect.
  TCadRec NewRecord(std::uint8_t Kind, std::uint8_t Layer, std::uint16_t LineType, std::uint8_t Pen);
  void AddVertex(std::uint32_t Handle, std::int32_t Group, std::uint8_t Flag, double X, double Y, const TLineRec& L);
  void AddLine(const TLineRec& L);
  void AddRunLine(const TLineRec& L);
  void CloseRun();
  void SetTextSizes(TCadRec& R, const TTextRec& T, const std::string& Text);

  TAry_CadRec& Recs;
  TStrPool& Pool;
  // The JWK run being read.
  bool InRun = false;
  // One handle serves all vertices of a run. RunNumber goes into their Group and counts from 1 for
  // each reader.
  std::uint32_t RunHandle = 0;
  std::int32_t RunNumber = 0;
  // In file units, since AddVertex does the scaling when the run is closed.
  double PendingX = 0, PendingY = 0;  // the end of the run's last segment
  TLineRec RunLine{};
};

TCadRec TJwcRecordReader::NewRecord(std::uint8_t Kind, std::uint8_t Layer, std::uint16_t LineType, std::uint8_t Pen) {
  TCadRec r;
  r.Kind = Kind;
  r.Attr = Attr;
  r.Box.AreaNo = r.Attr.ParentNo = AreaNo;
  r.Attr.LStyle = LineType;
  r.Attr.PenNo = Pen;
  r.Attr.Layer = Layer;
  r.Attr.Tag = 0;
  return r;
}

// A new id is taken for each line, unlike the vertices of a run, which share one.
void TJwcRecordReader::AddLine(const TLineRec& L) {
  const double s = ScaleOf(L.Layer);
  TCadRec r = NewRecord(CadKind::Line, L.Layer, JwcToLineType(L.Type), PenOf(L.Pen));
  r.Handle = ++*NextId;
  r.X1 = L.X1 * s + OffsetX;
  r.Y1 = L.Y1 * s + OffsetY;
  r.X2 = L.X2 * s + OffsetX;
  r.Y2 = L.Y2 * s + OffsetY;
  Recs.Append(r);
}

void TJwcRecordReader::AddVertex(std::uint32_t Handle, std::int32_t Group, std::uint8_t Flag, double X, double Y,
                                 const TLineRec& L) {
  const double s = ScaleOf(L.Layer);
  TCadRec r = NewRecord(CadKind::Vertex, L.Layer, JwcToLineType(L.Type), PenOf(L.Pen));
  r.Handle = Handle;
  r.Attr.Group = Group;
  r.PointFlag = Flag;
  r.X = r.InX = r.OutX = X * s + OffsetX;
  r.Y = r.InY = r.OutY = Y * s + OffsetY;
  Recs.Append(r);
}

// A run that stops without its last segment (a new run, a plain line or the end of the
// lines) still ends at the end point of the last segment read.
void TJwcRecordReader::CloseRun() {
  // Does nothing without an open run, so callers may call it before every plain line.
  if (!InRun) return;
  AddVertex(RunHandle, RunNumber, VertexFlag::LastOpen, PendingX, PendingY, RunLine);
  InRun = false;
}

// Each segment adds only its start point, and its end waits in PendingX and PendingY until the run
// closes. Segments A-B, B-C and C-D give A as First, B and C as Middle and D as LastOpen. A
// segment's end is therefore dropped when another follows, and the next start stands for it.
void TJwcRecordReader::AddRunLine(const TLineRec& L) {
  if (L.Run == JwcRunFirst) CloseRun();
  // Not tied to the first mark: a segment marked as middle or last with no run open starts one
  // too.
  if (!InRun) {
    InRun = true;
    RunHandle = ++*NextId;
    ++RunNumber;
    AddVertex(RunHandle, RunNumber, VertexFlag::First, L.X1, L.Y1, L);
  } else {
    AddVertex(RunHandle, RunNumber, VertexFlag::Middle, L.X1, L.Y1, L);
  }
  PendingX = L.X2;
  PendingY = L.Y2;
  // Must be stored before the close below, which gives the final vertex the layer, line type and
  // pen of this last segment.
  RunLine = L;
  if (L.Run == JwcRunLast) CloseRun();
}

void TJwcRecordReader::ReadLines(std::int64_t Count) {
  for (std::int64_t i = 0; i < Count; ++i) {
    const TLineRec l = ReadLine(In);
    // Run marks count only in JWK figures; in a JWC drawing each record becomes a separate line.
    if (Jwk && l.Run != 0) {
      AddRunLine(l);
    } else {
      CloseRun();
      AddLine(l);
    }
  }
  CloseRun();
}

void TJwcRecordReader::ReadArcs(std::int64_t Count) {
  for (std::int64_t i = 0; i < Count; ++i) {
    const TArcRec a = ReadArc(In);
    // Taken before the radius test, so a skipped arc still uses up an id. Texts differ: an empty
    // one takes none.
    const std::uint32_t id = ++*NextId;
    const double s = ScaleOf(a.Layer);
    const double radius = a.R * s;
    // The finite test also catches NaN, which passes the first comparison. The whole record has
    // been read by now, so skipping it keeps the stream in step.
    if (std::fabs(radius) < MinRadius || !std::isfinite(radius)) continue;
    const bool whole = IsWholeArc(a.Start, a.End);
    TCadRec r = NewRecord(whole ? CadKind::Circle : CadKind::Arc, a.Layer, JwcToLineType(a.Type), PenOf(a.Pen));
    r.Handle = id;
    r.CX = a.CX * s + OffsetX;
    r.CY = a.CY * s + OffsetY;
    // A negative radius is accepted and used by its size.
    r.R = std::fabs(radius);
    // For example 5898240 / 65536 is 90 degrees, or about 1.571 radians. Whole circles get 0 to 2
    // Pi whatever angle the file starts them at.
    r.SA = whole ? 0 : a.Start / AngleUnit * DegToRad;
    r.EA = whole ? 2 * Pi : a.End / AngleUnit * DegToRad;
    // The arc runs counter-clockwise from its start: an end below the start lies one
    // turn further on.
    if (!whole) {
      r.SA = std::fmod(r.SA, 2 * Pi);
      r.EA = std::fmod(r.EA, 2 * Pi);
      // A start of 270 and an end of 90 degrees are 4.712 and 1.571; the end becomes 7.854, so EA
      // is always above SA.
      if (r.EA <= r.SA) r.EA += 2 * Pi;
    }
    r.Slant = a.Tilt / AngleUnit * DegToRad;
    // Stored in ten-thousandths: 10000 gives 1.0 and 5000 gives 0.5.
    r.FlatRatio = a.Flatness / 10000.0;
    Recs.Append(r);
  }
}

void TJwcRecordReader::ReadPoints(std::int64_t Count) {
  for (std::int64_t i = 0; i < Count; ++i) {
    const TPointRec p = ReadPoint(In);
    const double s = ScaleOf(p.Layer);
    // Point records have no line type, so Solid is set.
    TCadRec r = NewRecord(CadKind::Point, p.Layer, LineStyle::Solid, PenOf(p.Pen));
    r.Handle = ++*NextId;
    r.X = p.X * s + OffsetX;
    r.Y = p.Y * s + OffsetY;
    Recs.Append(r);
  }
}

// Takes the text as the file stores it, before ReadTexts strips codes from JWC texts, because the
// derived pitch depends on that length. Style numbers index the program's own table for JWK and
// the header's tables for JWC.
void TJwcRecordReader::SetTextSizes(TCadRec& R, const TTextRec& T, const std::string& Text) {
  if (Jwk) {
    const TIni_MojiSyu& style = IniMojiSyu[T.Style];
    R.Width = style.Width * TextFactor;
    R.Height = style.Height * TextFactor;
    R.Pitch = style.Spacing * TextFactor;
    return;
  }
  const double g = IgnoreGroupScales ? 1.0 : GroupScaleOf(T.Layer);
  if (UseTextStyles) {
    // The header's styles are used for 0 to 10. A higher number throws, which gives up the whole
    // drawing and not just this text.
    if (T.Style > 10) throw EJwcReadError("JWCファイルの文字種が範囲外です(" + std::to_string(T.Style) + ")");
    R.Width = JwcHeader->StyleWidth[T.Style] * TextFactor * g;
    R.Height = JwcHeader->StyleHeight[T.Style] * TextFactor * g;
    R.Pitch = JwcHeader->StyleSpacing[T.Style] * TextFactor * g;
    return;
  }
  const double length = DistPointToPoint(T.X1 * UnitFactor, T.Y1 * UnitFactor, T.X2 * UnitFactor, T.Y2 * UnitFactor);
  // ReadTexts has already skipped texts of length 0, so this does not divide by zero. A base line
  // of 30 units with a length of 10 gives 3; with a group scale of 50 and both factors 1, width
  // and height become 150.
  const double pitch = length / LengthMB(Text);
  R.Width = R.Height = pitch * Factor * TextFactor * g;
  R.Pitch = 0;
}

// Reads all records first, because the text area starts only after the last of them, then seeks to
// each text by its offset. The stream ends up just behind the last record's text, and
// ReadJwcSections reads the points from there.
void TJwcRecordReader::ReadTexts(std::int64_t Count, std::size_t MaxTexts) {
  if (Count > static_cast<std::int64_t>(MaxTexts)) throw EJwcReadError("ファイルの文字列が多すぎます");
  std::vector<TTextRec> texts;
  texts.reserve(static_cast<std::size_t>(Count));
  for (std::int64_t i = 0; i < Count; ++i) texts.push_back(ReadText(In));
  // With no texts this is also where the stream stays.
  const std::int64_t area = In.Position();
  // The texts lie one after the other in a text area that 16-bit offsets reach, so a
  // file's texts hold no more than 64 KB together. Records that name one long stretch
  // of bytes over and over (a damaged file) would make each of them a text as long as
  // what is left of the file, and measuring them all could take minutes: past four times
  // the area's reach the file is refused.
  std::int64_t budget = 4 * 0x10000;
  for (const TTextRec& t : texts) {
    In.Seek(area + t.Offset);
    std::string text = In.ZeroEnded(budget);
    // The extra 1 is the zero byte, so even empty texts use up some of the 262144 bytes.
    budget -= static_cast<std::int64_t>(text.size()) + 1;
    if (LengthMB(text) == 0) continue;
    const double s = ScaleOf(t.Layer);
    TCadRec r = NewRecord(CadKind::Text, t.Layer, LineStyle::Solid, 1);
    r.Handle = ++*NextId;
    r.MKX = t.X1 * s + OffsetX;
    r.MKY = t.Y1 * s + OffsetY;
    r.MKX2 = t.X2 * s + OffsetX;
    r.MKY2 = t.Y2 * s + OffsetY;
    r.Dire = 0;
    r.Posi = 3;
    // Works on coordinates without group scale or offset; neither would turn the base line as long
    // as the scale is positive.
    r.Angle = GetLineAngle(t.X1 * UnitFactor, t.Y1 * UnitFactor, t.X2 * UnitFactor, t.Y2 * UnitFactor);
    // JWK texts name a style of the program's own table; JWC ones keep theirs only when
    // their sizes are the style's.
    r.TextIniID = Jwk || KeepStyle ? t.Style : 0;
    SetTextSizes(r, t, text);
    if (!Jwk) {
      std::string plain;
      StripMTextCodes(text, plain);
      text = plain;
      if ((t.Flags & JwcVerticalText) != 0) r.FontId = StrPoolAdd(Pool, VerticalFont);
    }
    r.TextId = StrPoolAdd(Pool, text);
    Recs.Append(r);
  }
}

// The array counts from 1. After a failed read First is one past the end, so the loop does
// nothing.
void UpdateAllExtents(TPaintBoxView& Surface, const TStrPool& Pool, TAry_CadRec& Recs, std::int32_t First) {
  for (std::int32_t i = First; i <= Recs.Count(); ++i) UpdateRecExtents(Surface, Pool, Recs, i);
}

// A style number is kept only if the text factor leaves the style's size unchanged: exactly 1 when
// group scales are ignored, otherwise within LibEpsilon. The drawing setting must allow it as
// well.
bool KeepsJwcTextStyle(const TJwcReadOptions& O) {
  const bool one = O.IgnoreGroupScales ? O.TextFactor == 1 : IsEqualTol(O.TextFactor, 1, LibEpsilon);
  return one && DrawingSettings.InputTextStyleExpand == 1;
}

// Errors leave as exceptions for ReadJwcDataStream to handle.
void ReadJwcSections(TJwcRecordReader& R, const TJwcReadOptions& O, const TJwcHeaderRec& H, std::int32_t& PaperSizeCode) {
  const auto progress = [&] {
    if (O.Progress) O.Progress(R.In.Size(), R.In.Position());
  };
  R.In.Seek(H.DataStart);
  progress();
  const TJwcFirstArea first = ParseJwcFirstArea(JwcCommaArea(H.Head.data(), JwcFirstAreaOffset));
  // All four counts are checked before the first record is read.
  const TCounts c{CheckedCount(first.Ints[1]), CheckedCount(first.Ints[2]), CheckedCount(first.Ints[3]),
                  CheckedCount(first.Ints[4])};
  // Set before the records are read, so it keeps this value even when one of them fails.
  PaperSizeCode = first.PaperSize;
  progress();
  R.ReadLines(c.Lines);
  progress();
  R.ReadArcs(c.Arcs);
  progress();
  R.ReadTexts(c.Texts, MaxJwcTexts);
  // Must directly follow the texts, since no seek leads to the points.
  R.ReadPoints(c.Points);
}

}  // namespace

std::int32_t ReadJwcDataStream(TStream& File, TPaintBoxView& Surface, const TJwcReadOptions& Options,
                               const TJwcHeaderRec& Header, bool& Failed, std::int32_t& PaperSizeCode,
                               TStrPool& Pool, std::uint32_t& NextEntityId, TAry_CadRec& Records) {
  Failed = true;
  const std::int32_t first = Records.Count() + 1;
  const bool floats = Header.Head[JwcFloatFormByte] == 'f';
  // Zero, negative and NaN factors all count as 1.
  const double factor = Options.Factor > 0 ? Options.Factor : 1.0;
  const auto groupScale = [&Header, floats](std::uint8_t Layer) {
    const std::size_t g = JwcGroupOfLayer(Layer);
    return floats ? static_cast<double>(Header.GroupScalesFloat[g]) : static_cast<double>(Header.GroupScalesInt[g]);
  };
  TJwcRecordReader r(File, Records, Pool);
  r.GroupScaleOf = groupScale;
  // Captures locals and parameters by reference, which works because r does not outlive this call.
  // A unit factor of 0.5, a group scale of 100 and a factor of 2 give 100.
  r.ScaleOf = [&, groupScale](std::uint8_t Layer) {
    return Header.UnitFactor * (Options.IgnoreGroupScales ? 1.0 : groupScale(Layer)) * factor;
  };
  r.OffsetX = Options.OffsetX;
  r.OffsetY = Options.OffsetY;
  r.UnitFactor = Header.UnitFactor;
  r.NextId = &NextEntityId;
  r.Attr.Alpha = 100;
  r.AreaNo = Options.AreaNo;
  r.JwcHeader = &Header;
  r.UseTextStyles = Options.UseTextStyles;
  r.KeepStyle = KeepsJwcTextStyle(Options);
  r.IgnoreGroupScales = Options.IgnoreGroupScales;
  r.TextFactor = Options.TextFactor;
  r.Factor = factor;
  try {
    ReadJwcSections(r, Options, Header, PaperSizeCode);
    Failed = false;
  } catch (const std::exception& e) {
    if (Options.ShowErrors) CadMessageDlg(e.what(), mtError, {mbOK});
    // Removes everything this call appended and leaves earlier records alone. Ids already taken
    // from NextEntityId are not given back.
    Records.SetLength(first - 1);
  }
  UpdateAllExtents(Surface, Pool, Records, first);
  for (std::int32_t i = first; i <= Records.Count(); ++i) {
    TCadAttr& a = Records[i].Attr;
    a.LineWidth = 0.13;
    // Without ApplyWidthMode the width follows the layer; the colour follows it in either case.
    a.LineUseWidthSw = Options.ApplyWidthMode ? Options.WidthMode : UseSw::Layer;
    a.LineUseColSw = UseSw::Layer;
  }
  return Records.Count() - first + 1;
}

std::int32_t ReadJwcData(TPaintBoxView& Surface, const TJwcReadOptions& Options, const TJwcHeaderRec& Header,
                         const std::string& FileName, bool& Failed, std::int32_t& PaperSizeCode, TStrPool& Pool,
                         std::uint32_t& NextEntityId, TAry_CadRec& Records) {
  Failed = true;
  // A missing file returns 0 with Failed true and no message, while one that cannot be opened is
  // reported if ShowErrors is set.
  if (!IsRegularFile(FileName)) return 0;
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) {
    if (Options.ShowErrors) CadMessageDlg(FileName + "を開けません", mtError, {mbOK});
    return 0;
  }
  return ReadJwcDataStream(file, Surface, Options, Header, Failed, PaperSizeCode, Pool, NextEntityId, Records);
}

std::int32_t ReadJwkDataStream(TStream& File, TPaintBoxView& Surface, bool& Failed, const TJwkHeaderRec& Header,
                               const TJwkReadOptions& Options, TAry_CadRec& Records, TStrPool& Pool) {
  Failed = true;
  const std::int32_t first = Records.Count() + 1;
  const double factor = Options.Factor > 0 ? Options.Factor : 1.0;
  std::uint32_t nextId = 0;  // the ids of a figure count from 1
  TJwcRecordReader r(File, Records, Pool);
  r.Jwk = true;
  // A figure has no group scales, so every layer gets the same factor.
  r.ScaleOf = [factor](std::uint8_t) { return factor; };
  r.OffsetX = Options.OffsetX;
  r.OffsetY = Options.OffsetY;
  r.NextId = &nextId;
  r.Attr = DefaultAttr;
  r.Attr.Group = 0;
  r.AreaNo = Options.AreaNo;
  r.TextFactor = Options.TextFactor;
  try {
    r.In.Seek(Header.DataStart);
    std::string rest = JwcCommaArea(Header.Head.data(), JwcFirstAreaOffset), field;
    std::int64_t counts[4] = {};
    // The counts come as lines, arcs, points, texts; in a JWC header texts stand before points.
    for (std::int64_t& n : counts) {
      NextCommaField(",", rest, field);
      n = CheckedCount(JwcFieldToInt(field));
    }
    for (int i = 5; i <= 9; ++i) {
      NextCommaField(",", rest, field);
      JwcFieldToFloat(field);
    }
    r.ReadLines(counts[0]);
    r.ReadArcs(counts[1]);
    r.ReadPoints(counts[2]);
    // Texts come last here, and their text area must begin right after the text records.
    r.ReadTexts(counts[3], MaxJwkTexts);
    Failed = false;
  } catch (const std::exception& e) {
    // JWK options are not asked about errors, so this dialog is always shown.
    CadMessageDlg(e.what(), mtError, {mbOK});
    Records.SetLength(first - 1);
  }
  UpdateAllExtents(Surface, Pool, Records, first);
  return Records.Count() - first + 1;
}

std::int32_t ReadJwkData(TPaintBoxView& Surface, bool& Failed, const std::string& FileName,
                         const TJwkHeaderRec& Header, const TJwkReadOptions& Options, TAry_CadRec& Records,
                         TStrPool& Pool) {
  Failed = true;
  if (!IsRegularFile(FileName)) return 0;
  TFileStream file(FileName, TFileMode::OpenRead);
  // No message here; the caller learns of it only through Failed.
  if (!file.IsOpen()) return 0;
  return ReadJwkDataStream(file, Surface, Failed, Header, Options, Records, Pool);
}
