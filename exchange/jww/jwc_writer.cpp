// The JWC export: the header from the template, then the record sections (lines,
// arcs, texts with their text area, points). One walk over the drawing turns every
// element, and every member of every insert, into its records once, each record going
// to its section's buffer; the file is the header and the buffers in their order.
#include "exchange/jww/jwc_writer.h"

#include <cmath>
#include <cstring>

#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jww_write_state.h"
#include "foundation/ellipse.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/binary_settings.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/painting/curve_flattening.h"
#include "model/records/record_prefetch.h"
#include "model/records/string_pool.h"
#include "model/text/mtext.h"
#include "model/text/text_layout.h"
#include "platform/atomic_file.h"
#include "platform/file_error_text.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"
#include "platform/system_colors.h"

const char* const JwcTemplateName = "jwchead.dta";

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180;
// A whole turn in the file's angle unit (degrees times 65536).
constexpr std::int64_t FullTurn65536 = 360LL * 65536;

// The colours of Jw_cad's pens 1 to 9 (Windows colour values), which a JWC file names
// by number only.
constexpr std::int32_t JwcPenColours[10] = {0,        0xFFFF00, 0x000000, 0x00FF00, 0x00FFFF,
                                            0xFF00FF, 0xFF0000, 0x808000, 0x0000FF, 0xC0C0C0};
// The pens of text styles 0 to 10 where neither the template nor the drawing gives one
// of 1 to 9 (Jw_cad's own).
constexpr std::uint16_t DefaultStylePens[11] = {2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

std::int32_t PlainRgb(std::int32_t Colour) { return (Colour < 0 ? SystemColorToRgb(Colour) : Colour) & 0xFFFFFF; }

// A text line cut to what a text of the file holds, at a character boundary.
bool CutToJwcText(std::string& Line) {
  if (Line.size() <= MaxJwcTextBytes) return false;
  std::size_t end = 0;
  while (end < Line.size()) {
    const std::size_t next = end + (IsSjisLeadByte(static_cast<unsigned char>(Line[end])) ? 2 : 1);
    if (next > MaxJwcTextBytes) break;
    end = next;
  }
  Line.resize(end);
  return true;
}

struct TJwcWriter {
  const TJwwWriteDrawing& D;
  TPaintBoxView* Surface = nullptr;
  TJwwBytes Out;  // the header; the sections follow it
  std::int64_t Lines = 0, Arcs = 0, Texts = 0, Points = 0, ExtraArcCount = 0;
  // The sections. The dots of end shapes follow the arcs.
  TJwwBytes LineOut, ArcOut, ExtraArcs, TextOut, TextAreaOut, PointOut;
  // The first record an arc or a text section could not take (lines and points take
  // any). The file is refused with the first of the first section in the file's order,
  // the refusal a writer of one section after the other would meet first.
  std::string ArcRefusal, TextRefusal;
  double Unit = 1, F = 1;
  std::uint8_t ScaleSetting = 1;
  TAry_AreaPoly Outlines;
  std::array<TPoint2D, 7> Outline{};
  TAry_Point2D Pts, Ctrl;
  std::vector<TLine2D> Segs;  // the segments of the run being written
  bool Curved = false;
  std::int64_t TextOffset = 0;
  // The moved values of the element being written, one set for the whole walk (each
  // kind reads only what MoveCoordinates sets for it; clearing a fresh set for every
  // element cost a noticeable part of the walk).
  TMovedCoordinates Moved;
  std::vector<std::string> TextLines;  // the plain lines of the text being written
  std::vector<bool> Expanding;
  std::int64_t ExpandedMembers = 0;
  TJwWriteNotes Notes;  // what the file could not hold as it is

  explicit TJwcWriter(const TJwwWriteDrawing& Drawing) : D(Drawing) {}

  // A coordinate in file units. Dividing by an F of 1 changes no bit, so it is left out
  // (most drawings need no scale compensation, and each line writes four coordinates).
  float Conv(double V) const { return static_cast<float>(F == 1 ? V / Unit : V / Unit / F); }
  const TDrawData& Env() const { return *D.Env; }

  // Runs Write unless the section refused a record already; a refusal is kept.
  template <typename F>
  static void Guarded(std::string& Refusal, F Write) {
    if (!Refusal.empty()) return;
    try {
      Write();
    } catch (const TJwwWriteError& e) {
      Refusal = e.what();
      if (Refusal.empty()) Refusal = "JWC";
    }
  }

  std::uint8_t LineTypeOf(const TCadAttr& A) const {
    std::int32_t t = A.LStyle;
    if (t == LineStyle::ByPen) t = Env().Pens[A.PenNo].LineType;
    else if (t == LineStyle::ByLayer) t = Env().Layers[A.Layer].LineType;
    return LineTypeToJwc(static_cast<std::uint16_t>(t < 0 ? 1 : t));
  }
  std::uint8_t PenOf(const TCadAttr& A) const { return JwcPenOf(A.PenNo, Env()); }

  // One line record (drawing coordinates).
  void Line(const TCadRec& R, double X1, double Y1, double X2, double Y2, std::uint8_t Run) {
    ++Lines;
    TJwwFields f;
    for (double v : {X1, Y1, X2, Y2}) f.F32(Conv(v));
    LineOut.Fields(f.U8(LineTypeOf(R.Attr)).U8(PenOf(R.Attr)).U8(R.Attr.Layer).U8(0).U8(Run).U8(0));
  }

  // An angle in the file's unit brought into one turn from 0 (0 included, a whole turn
  // not); what cannot be written (not a number) is refused.
  static std::uint32_t Angle65536(double Radians) {
    const double degrees = Radians / DegToRad;
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e12)
      throw TJwwWriteError("JWC: 角度 " + std::to_string(degrees) + " は書き込めません");
    std::int64_t v = RoundHalfUpOfDouble(degrees * 65536) % FullTurn65536;
    if (v < 0) v += FullTurn65536;
    return static_cast<std::uint32_t>(v);
  }
  static std::uint16_t Flatness(double Ratio) {
    const std::int64_t v = RoundHalfUpOfDouble(Ratio * 10000);
    if (!(Ratio > 0) || v > 10000) throw TJwwWriteError("JWC: 扁平率 " + std::to_string(Ratio) + " は書き込めません");
    return static_cast<std::uint16_t>(std::max<std::int64_t>(v, 1));
  }

  // An arc record into Target: centre and radius in drawing units, angles in radians.
  // A full circle or ellipse is written from 0 to a whole turn; an arc's ends each within
  // one turn. A ratio above 1 (the minor axis the longer) is written as the ellipse it
  // is with its axes swapped: the major axis turned by 90 degrees, the angles taken from
  // it.
  void ArcRecord(TJwwBytes& Target, const TCadRec& R, double CX, double CY, double Rad, double SA, double EA,
                 double Tilt, double Ratio, bool Full) {
    if (Ratio > 1) {
      Rad *= Ratio;
      Ratio = 1 / Ratio;
      Tilt += Pi / 2;
      SA -= Pi / 2;
      EA -= Pi / 2;
    }
    // Packed first and added in one copy (a refused field adds nothing).
    TJwwFields f;
    f.F32(Conv(CX)).F32(Conv(CY)).F32(Conv(Rad)).U16(Flatness(Ratio));
    if (Full) {
      f.U32(0).U32(static_cast<std::uint32_t>(FullTurn65536));
    } else {
      f.U32(Angle65536(SA)).U32(Angle65536(EA));
    }
    f.U32(Angle65536(static_cast<double>(NormalizeAngle(Tilt))));
    Target.Fields(f.U8(LineTypeOf(R.Attr)).U8(PenOf(R.Attr)).U8(R.Attr.Layer).U8(0).U16(0));
  }

  // An arc record of the arc section (or of the dots after it).
  void Arc(TJwwBytes& Target, const TCadRec& R, double CX, double CY, double Rad, double SA, double EA, double Tilt,
           double Ratio, bool Full) {
    Guarded(ArcRefusal, [&] { ArcRecord(Target, R, CX, CY, Rad, SA, EA, Tilt, Ratio, Full); });
  }

  void Dot(const TCadRec& R, double X, double Y, double Radius) {
    ++ExtraArcCount;
    Arc(ExtraArcs, R, X, Y, Radius, 0, 2 * Pi, 0, 1, true);
  }

  bool InOutline(double X, double Y) const {
    return PointInPolygon(Outline.data(), 5, 4, X, Y) != PolygonHit::Outside;
  }
  // The pieces of the segment inside the area outline.
  std::int32_t Clip(double X1, double Y1, double X2, double Y2, TOneBasedArray<TLine2D>& Pieces) const {
    const std::vector<TPoint2D> ring(Outline.begin(), Outline.begin() + 5);
    return ClipLineByPolygon(ClipMode::Inside, 1, ring, X1, Y1, X2, Y2, Pieces);
  }
  bool ArcInOutline(double CX, double CY, double R, double SA, double EA) const {
    const TPoint2D& a = Outline[0];
    const TPoint2D& b = Outline[2];
    return ArcTouchesRect(CX, CY, R, SA, EA, std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                          std::max(a.Y, b.Y));
  }

  void EndShape(const TCadRec& R, std::uint8_t Code, double Size, double Theta, double PX, double PY);
  // A point's marker at (X, Y), turned by DotAngle (the record's, or its moved value).
  void PointMarker(const TCadRec& R, double X, double Y, double DotAngle);
  // Whether Rec is left out of the file (frame, auxiliary and hidden lines); an
  // auxiliary line left out is counted.
  bool LeftOut(const TCadRec& Rec);
  // Whether Rec lies in a drawing area; if so the area's origin and outline are loaded.
  bool LoadArea(const TCadRec& Rec, double& DX, double& DY);
  void Records(const TCadRec& Rec, TAry_InsertBase& Stack, std::int32_t Depth);
  // The records of an element of the drawing moved by (MX, MY), as Records writes the
  // moved copy of it; points, lines, rectangles, vertices, circles and arcs take
  // their moved values without a copy.
  void MovedRecords(const TCadRec& Rec, double MX, double MY);
  // A line from (X1, Y1) to (X2, Y2) with the end shapes of R when Ends.
  void LineRec(const TCadRec& R, double X1, double Y1, double X2, double Y2, bool Ends, bool Area, double DX,
               double DY);
  void RectangleRec(const TCadRec& R, double X1, double Y1, double X2, double Y2, bool Area, double DX, double DY);
  // A circle or an arc of R centred at (CX, CY) from SA to EA with slant Slant (the
  // record's own values, or their moved ones).
  void ArcRec(const TCadRec& R, double CX, double CY, double SA, double EA, double Slant, bool Area, double DX,
              double DY);
  void TextRec(const TCadRec& R, bool Area, double DX, double DY);
  void TextRecords(const TCadRec& R, const std::vector<std::string>& Lines, const std::string& Font, double DX,
                   double DY);
  // A vertex of a run at Pos with its handles In and Out.
  void VertexRec(const TCadRec& R, const TPoint2D& Pos, const TPoint2D& In, const TPoint2D& Out, bool Area,
                 double DX, double DY);
  void InsertRec(const TCadRec& R, TAry_InsertBase& Stack, std::int32_t Depth, double DX, double DY);
  void WalkDrawing();
};

void TJwcWriter::EndShape(const TCadRec& R, std::uint8_t Code, double Size, double Theta, double PX, double PY) {
  const double g = DrawingSettings.DimArrowAngle * DegToRad;
  const double d = Size / 2 / std::cos(Pi / 4);
  auto polar = [&](double Len, double A) {
    TPoint2D p;
    PolarPoint(PX, PY, A, Len, p.X, p.Y);
    return p;
  };
  const TPoint2D p{PX, PY};
  auto line = [&](const TPoint2D& A, const TPoint2D& B, std::uint8_t Run) { Line(R, A.X, A.Y, B.X, B.Y, Run); };
  switch (Code) {
    case 1: case 2: case 3: case 11: case 12: case 13: {
      const bool back = Code >= 11;
      const TPoint2D a = polar(Size, back ? Theta + g : Theta - Pi + g);
      const TPoint2D b = polar(Size, back ? Theta - g : Theta - Pi - g);
      if (Code == 1 || Code == 11) {
        line(p, a, JwcRunFirst);
        line(p, b, JwcRunLast);
      } else {
        line(p, a, JwcRunFirst);
        line(a, b, JwcRunMiddle);
        line(b, p, JwcRunLast);
      }
      break;
    }
    case 4: case 5: Dot(R, PX, PY, Size / 2); break;
    case 6: case 7: case 8: case 9: {
      TPoint2D c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = Code <= 7 ? polar(d, Theta - (k + 1) * Pi / 2) : polar(d, Theta + Pi / 4 + k * Pi / 2);
      const std::uint8_t runs[4] = {JwcRunFirst, JwcRunMiddle, JwcRunMiddle, JwcRunLast};
      for (int k = 0; k < 4; ++k) line(c[k], c[(k + 1) % 4], runs[k]);
      break;
    }
    case 10: {
      const double rx = std::cos(Theta - Pi) * Size / 2, ry = std::sin(Theta - Pi) * Size / 2;
      const double qx = ry, qy = -rx;  // r turned by -90 degrees
      line(p, TPoint2D{PX - 2 * rx + qx, PY - 2 * ry + qy}, JwcRunFirst);
      line(p, TPoint2D{PX + 2 * rx - qx, PY + 2 * ry - qy}, JwcRunLast);
      break;
    }
    default: break;
  }
}

void TJwcWriter::PointMarker(const TCadRec& R, double X, double Y, double DotAngle) {
  // The marker keeps its size in file units whatever the scale compensation F: the lines
  // are built in drawing units, which are divided by Unit and F on writing.
  const double s = R.DotSize * F, a = DotAngle;
  auto pt = [&](double Len, double Deg) {
    TPoint2D p;
    PolarPoint(X, Y, a + Deg * DegToRad, Len, p.X, p.Y);
    return p;
  };
  auto through = [&](double Deg, double Len) {
    const TPoint2D p = pt(Len, Deg), q = pt(Len, Deg + 180);
    Line(R, p.X, p.Y, q.X, q.Y, 0);
  };
  switch (R.DotType) {
    case 1: for (double deg : {30.0, 90.0, 150.0}) through(deg, s / 2); break;
    case 2:
      ++Arcs;
      Arc(ArcOut, R, X, Y, s / 2, 0, 2 * Pi, 0, 1, true);
      break;
    case 3: through(0, s / 2); through(90, s / 2); break;
    case 4: {
      TPoint2D c[4];
      for (int k = 0; k < 4; ++k) c[k] = pt(s / 2 * std::sqrt(2.0), 45 + 90 * k);
      for (int k = 0; k < 4; ++k) Line(R, c[k].X, c[k].Y, c[(k + 1) % 4].X, c[(k + 1) % 4].Y, 0);
      break;
    }
    case 5: {
      const TPoint2D c[3] = {pt(s * 2 / 3, -30), pt(s * 2 / 3, 90), pt(s * 2 / 3, 210)};
      for (int k = 0; k < 3; ++k) Line(R, c[k].X, c[k].Y, c[(k + 1) % 3].X, c[(k + 1) % 3].Y, 0);
      break;
    }
    case 6: through(45, s / 2); through(135, s / 2); break;
    default:
      ++Points;
      PointOut.F32(Conv(X));
      PointOut.F32(Conv(Y));
      PointOut.U8(R.Attr.Layer);
      PointOut.U8(PenOf(R.Attr));
      PointOut.U16(0);
      break;
  }
}

void TJwcWriter::LineRec(const TCadRec& R, double X1, double Y1, double X2, double Y2, bool Ends, bool Area,
                         double DX, double DY) {
  const double ux1 = X1 + DX, uy1 = Y1 + DY, ux2 = X2 + DX, uy2 = Y2 + DY;
  double x1 = ux1, y1 = uy1, x2 = ux2, y2 = uy2;
  if (Area) {
    TOneBasedArray<TLine2D> pieces;
    if (Clip(ux1, uy1, ux2, uy2, pieces) < 1) return;
    x1 = pieces[1].P1.X, y1 = pieces[1].P1.Y, x2 = pieces[1].P2.X, y2 = pieces[1].P2.Y;
  }
  Line(R, x1, y1, x2, y2, 0);
  if (!Ends || (R.Edge1 == 0 && R.Edge2 == 0)) return;
  const double angle = static_cast<double>(GetLineAngle(x1, y1, x2, y2));
  if (R.Edge1 != 0 && IsGreaterTol(R.EdgeSize1, 0, LibEpsilon) && (!Area || InOutline(ux1, uy1)))
    EndShape(R, R.Edge1, R.EdgeSize1, angle - Pi, x1, y1);
  if (R.Edge2 != 0 && IsGreaterTol(R.EdgeSize2, 0, LibEpsilon) && (!Area || InOutline(ux2, uy2)))
    EndShape(R, R.Edge2, R.EdgeSize2, angle, x2, y2);
}

void TJwcWriter::ArcRec(const TCadRec& R, double CX, double CY, double SA, double EA, double Slant, bool Area,
                        double DX, double DY) {
  const double cx = CX + DX, cy = CY + DY;
  const bool full = R.Kind == CadKind::Circle;
  const double sa = full ? 0 : SA, ea = full ? 2 * Pi : EA;
  if (Area && !ArcInOutline(cx, cy, R.R, sa, ea)) return;
  const double ratio = R.FlatRatio == 0 ? 1.0 : std::fabs(R.FlatRatio);
  ++Arcs;
  Arc(ArcOut, R, cx, cy, R.R, sa, ea, Slant, ratio, full);
  if (full || (R.Edge1 == 0 && R.Edge2 == 0)) return;
  TCadPrim prim;
  prim.PrimKind = 2;
  prim.CX = cx;
  prim.CY = cy;
  prim.R = R.R;
  prim.SA = SA;
  prim.EA = EA;
  prim.Slant = Slant;
  prim.FlatRatio = ratio;
  double x[2], y[2], z;
  GetPrimEndPoints(prim, x[0], y[0], z, x[1], y[1], z);
  const std::uint8_t codes[2] = {R.Edge1, R.Edge2};
  const double sizes[2] = {R.EdgeSize1, R.EdgeSize2};
  for (int k = 0; k < 2; ++k) {
    if (codes[k] == 0 || !IsGreaterTol(sizes[k], 0, LibEpsilon)) continue;
    if (Area && !SegmentTouchesRect(x[k], y[k], x[k], y[k], Outline[0].X, Outline[0].Y, Outline[2].X, Outline[2].Y))
      continue;
    const double dir = static_cast<double>(
        EllipseTangentAngle(k == 0 ? 255 : 1, cx, cy, R.R, Slant, ratio * 100, SA, EA, x[k], y[k]));
    EndShape(R, codes[k], sizes[k], dir, x[k], y[k]);
  }
}

void TJwcWriter::TextRec(const TCadRec& R, bool Area, double DX, double DY) {
  if (Area && !InOutline(R.MKX + DX, R.MKY + DY)) return;
  std::int32_t id = R.TextId;
  std::string text, font;
  StrPoolGet(*D.Pool, id, text);
  id = R.FontId;
  StrPoolGet(*D.Pool, id, font);
  // The lines with characters, in a list that keeps its room from text to text; a text
  // without codes is its one line as it stands.
  std::vector<std::string>& lines = TextLines;
  lines.clear();
  if (IsPlainMText(text)) {
    if (!text.empty()) lines.push_back(std::move(text));
  } else {
    std::vector<std::uint8_t> flags;
    std::vector<std::string> all;
    MTextToPlainLines(text, flags, all);
    for (std::string& l : all)
      if (!l.empty()) lines.push_back(std::move(l));
  }
  for (std::string& l : lines)
    if (CutToJwcText(l)) ++Notes.TextsCut;
  const std::size_t n = lines.size();
  Texts += static_cast<std::int64_t>(n);
  for (const std::string& l : lines) {
    TextAreaOut.Raw(l);
    TextAreaOut.U8(0);
  }
  Guarded(TextRefusal, [&] { TextRecords(R, lines, font, DX, DY); });
}

void TJwcWriter::TextRecords(const TCadRec& R, const std::vector<std::string>& Lines, const std::string& Font,
                             double DX, double DY) {
  const std::size_t n = Lines.size();
  TTextFramePoints frame{};
  CalcTextRecFrame(R, *D.Pool, R.TextIniID != 0, frame);
  const TPoint2D s0{frame[0].X + DX, frame[0].Y + DY}, e0{frame[1].X + DX, frame[1].Y + DY};
  std::uint8_t style = R.TextIniID;
  if (style > 10) style = 10;
  if (style == 0) {
    style = 1;
    for (int k = 1; k <= 10 && IniMojiSyu[static_cast<std::size_t>(k)].Height > 0; ++k)
      if (IniMojiSyu[static_cast<std::size_t>(k)].Height == R.Height) {
        style = static_cast<std::uint8_t>(k);
        break;
      }
  }
  const TIni_MojiSyu& ownStyle = IniMojiSyu[R.TextIniID];
  const double h = R.TextIniID != 0 ? ownStyle.Height : R.Height;
  const double p = R.TextIniID != 0 ? ownStyle.Spacing : R.Pitch;
  const double a = R.Angle, ca = std::cos(a), sa = std::sin(a);
  const bool vertical = !Font.empty() && Font[0] == '@';
  for (std::size_t i = 0; i < n; ++i) {
    const double len = static_cast<double>(Lines[i].size()) * (h + p) / 2;
    TPoint2D st = s0, en = e0;
    if (R.Posi >= 1 && R.Posi <= 3) {
      en = TPoint2D{s0.X + len * ca, s0.Y + len * sa};
    } else if (R.Posi >= 4 && R.Posi <= 6) {
      const TPoint2D m{(s0.X + e0.X) / 2, (s0.Y + e0.Y) / 2};
      st = TPoint2D{m.X - len / 2 * ca, m.Y - len / 2 * sa};
      en = TPoint2D{m.X + len / 2 * ca, m.Y + len / 2 * sa};
    } else if (R.Posi >= 7 && R.Posi <= 9) {
      st = TPoint2D{e0.X - len * ca, e0.Y - len * sa};
    }
    const double shift = (static_cast<double>(i) - static_cast<double>(n) + 1) * h / Unit / F;
    const double mx = shift * std::cos(a - Pi / 2), my = shift * std::sin(a - Pi / 2);
    TextOut.F32(static_cast<float>(Conv(st.X) + mx));
    TextOut.F32(static_cast<float>(Conv(st.Y) + my));
    TextOut.F32(static_cast<float>(Conv(en.X) + mx));
    TextOut.F32(static_cast<float>(Conv(en.Y) + my));
    // The readers keep 16 bits of an offset.
    if (TextOffset > 0xFFFF) throw TJwwWriteError("JWC: 文字データが 64KB を超えるため書き込めません");
    // A far address: the text area's segment, the offset inside it.
    TextOut.U32(static_cast<std::uint32_t>(JwcTextSegment) << 16 | static_cast<std::uint32_t>(TextOffset));
    TextOut.U8(style);
    TextOut.U8(R.Attr.Layer);
    TextOut.U8(vertical ? JwcVerticalText : 0);
    TextOut.U8(0);
    TextOffset += static_cast<std::int64_t>(Lines[i].size()) + 1;
  }
}

void TJwcWriter::VertexRec(const TCadRec& R, const TPoint2D& Pos, const TPoint2D& In, const TPoint2D& Out,
                           bool Area, double DX, double DY) {
  const TPoint2D pos = Pos;
  auto differs = [&](const TPoint2D& H) {
    return !IsEqualTol(H.X, Pos.X, LibEpsilon) || !IsEqualTol(H.Y, Pos.Y, LibEpsilon);
  };
  if (R.PointFlag == VertexFlag::First) {
    Pts.assign(1, pos);
    Ctrl.assign({pos, Out});
    Curved = differs(Out);
    return;
  }
  if (Pts.empty()) return;
  if (!IsLastVertexFlag(R.PointFlag)) {
    Pts.push_back(pos);
    Ctrl.insert(Ctrl.end(), {In, pos, Out});
    Curved = Curved || differs(In) || differs(Out);
    return;
  }
  Pts.push_back(pos);
  Ctrl.insert(Ctrl.end(), {In, pos});
  Curved = Curved || differs(In);
  if (R.PointFlag == VertexFlag::LastClosed) {
    Pts.push_back(Pts.front());
    const TPoint2D first = Ctrl.front();
    Ctrl.insert(Ctrl.end(), {first, first, first});
  }
  if (Pts.size() >= 2 && Curved) {
    TAry_Point2D flat;
    const std::int32_t last = FlattenBezierRun(static_cast<std::int32_t>(Ctrl.size()), Ctrl, flat, 0);
    if (last >= 0) Pts.assign(flat.begin(), flat.begin() + last + 1);
  }
  std::vector<TLine2D>& segs = Segs;
  segs.clear();
  bool whole = true;
  for (std::size_t i = 0; i + 1 < Pts.size(); ++i) {
    const TLine2D s{TPoint2D{Pts[i].X + DX, Pts[i].Y + DY}, TPoint2D{Pts[i + 1].X + DX, Pts[i + 1].Y + DY}};
    if (!Area) {
      segs.push_back(s);
      continue;
    }
    TOneBasedArray<TLine2D> pieces;
    const std::int32_t k = Clip(s.P1.X, s.P1.Y, s.P2.X, s.P2.Y, pieces);
    const auto same = [](const TPoint2D& A, const TPoint2D& B) {
      return IsEqualTol(A.X, B.X, LibEpsilon) && IsEqualTol(A.Y, B.Y, LibEpsilon);
    };
    if (k != 1 || !same(pieces[1].P1, s.P1) || !same(pieces[1].P2, s.P2)) whole = false;
    if (k >= 1) segs.push_back(pieces[1]);
  }
  for (std::size_t i = 0; i < segs.size(); ++i) {
    std::uint8_t run = 0;
    if (whole) run = i == 0 ? JwcRunFirst : i + 1 == segs.size() ? JwcRunLast : JwcRunMiddle;
    Line(R, segs[i].P1.X, segs[i].P1.Y, segs[i].P2.X, segs[i].P2.Y, run);
  }
  Pts.clear();
  Ctrl.clear();
}

// A member's by-block attributes from the insert placing it.
void ResolveByBlockAttrs(TCadAttr& C, const TCadRec& Insert, const TDrawData& Env) {
  const TCadAttr& in = Insert.Attr;
  if (C.LStyle == LineStyle::ByBlock) {
    C.LStyle = in.LStyle;
    if (C.LStyle == LineStyle::ByPen) C.LStyle = static_cast<std::uint16_t>(Env.Pens[in.PenNo].LineType);
    else if (C.LStyle == LineStyle::ByLayer) C.LStyle = static_cast<std::uint16_t>(Env.Layers[in.Layer].LineType);
  }
  auto colour = [&](std::int32_t& Col, std::uint8_t& M, std::int32_t InCol, std::uint8_t InMode) {
    if (M != UseSw::Block) return;
    Col = InCol;
    M = InMode;
    if (M == UseSw::Layer) Col = Env.Layers[in.Layer].Color, M = UseSw::Own;
    else if (M == UseSw::Pen) Col = Env.Pens[in.PenNo].Color, M = UseSw::Own;
  };
  colour(C.LineCol, C.LineUseColSw, in.LineCol, in.LineUseColSw);
  colour(C.FillCol, C.FillUseColSw, in.FillCol, in.FillUseColSw);
  colour(C.Fill2Col, C.Fill2UseColSw, in.Fill2Col, in.Fill2UseColSw);
}

void TJwcWriter::InsertRec(const TCadRec& R, TAry_InsertBase& Stack, std::int32_t Depth, double DX, double DY) {
  const TAry_BlockG& blocks = *D.Blocks;
  const TAry_CadRec& recs = *D.BlockRecs;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const TBlockG& blk = blocks[b];
    if (blk.BHandle != R.BHandle) continue;
    // A block that inserts itself, directly or through others, is not followed again.
    if (Expanding[b] || Depth >= MaxBlockNesting) return;
    Expanding[b] = true;
    const double sx = InsertScale(R.XScale), sy = InsertScale(R.YScale), angle = R.Box.Angle;
    Stack.resize(static_cast<std::size_t>(Depth) + 1);
    std::int32_t first = 0;
    for (std::int32_t i = 1; i <= recs.Count() && first == 0; ++i)
      if (recs[i].OwnerBHandle == blk.BHandle) first = i;
    for (std::int32_t c = 1; c <= R.XLine && first != 0; ++c)
      for (std::int32_t r = 1; r <= R.YLine; ++r) {
        double cx, cy;
        GetArrayCellPoint(c, r, R.BX, R.BY, angle, R.XPitch, R.YPitch, DX - blk.BaseX, DY - blk.BaseY, cx, cy);
        for (std::int32_t i = first; i <= recs.Count() && recs[i].OwnerBHandle == blk.BHandle; ++i) {
          CountExpandedMember(ExpandedMembers, "JWC");
          TCadRec m = recs[i];
          ResolveByBlockAttrs(m.Attr, R, Env());
          if (m.Kind == CadKind::Insert) {
            Stack[static_cast<std::size_t>(Depth)] = TInsertBase{angle, cx, cy, blk.BaseX, blk.BaseY, sx, sy};
            Records(m, Stack, Depth + 1);
            continue;
          }
          PlaceRec(m, true, angle, cx, cy, blk.BaseX, blk.BaseY, sx, sy);
          for (std::int32_t l = Depth - 1; l >= 0; --l) {
            const TInsertBase& e = Stack[static_cast<std::size_t>(l)];
            PlaceRec(m, true, e.Rotation, e.MoveX, e.MoveY, e.PivotX, e.PivotY, e.ScaleX, e.ScaleY);
          }
          TAry_InsertBase none;
          Records(m, none, 0);
        }
      }
    Expanding[b] = false;
    if (Depth == 0) Stack.clear();
    return;
  }
}

bool TJwcWriter::LeftOut(const TCadRec& Rec) {
  if (Rec.OwnerBHandle == 0 && Rec.Attr.GeAttr1 >= 10 && Rec.Attr.GeAttr1 <= 30 && Env().FrameShown == 0) return true;
  const bool fill = Rec.Attr.FillPtn != 0;
  const bool exempt = Rec.Kind == CadKind::Insert || (Rec.Kind == CadKind::Text && fill) ||
                      (Rec.Kind == CadKind::Vertex && !IsLastVertexFlag(Rec.PointFlag));
  if (exempt) return false;
  if (Rec.Attr.LStyle == LineStyle::Auxiliary && !DrawingSettings.DxfAuxLineOutput) {
    ++Notes.AuxLinesLeftOut;
    return true;
  }
  return Rec.Attr.LStyle == LineStyle::Invisible && !DrawingSettings.HiddenAttrOutput;
}

bool TJwcWriter::LoadArea(const TCadRec& Rec, double& DX, double& DY) {
  const std::uint8_t areaNo = Rec.Attr.ParentNo;
  const std::int32_t areaCount = D.Areas != nullptr ? static_cast<std::int32_t>(D.Areas->size()) - 1 : 0;
  DX = DY = 0;
  if (areaNo == 0 || areaNo > areaCount || areaNo >= Outlines.size()) return false;
  AreaOrigin(areaNo, DX, DY, *D.Areas);
  std::copy(Outlines[areaNo].begin(), Outlines[areaNo].end(), Outline.begin());
  return true;
}

void TJwcWriter::RectangleRec(const TCadRec& R, double X1, double Y1, double X2, double Y2, bool Area, double DX,
                              double DY) {
  // The four sides of the outline, without end shapes.
  const double xs[5] = {X1, X2, X2, X1, X1};
  const double ys[5] = {Y1, Y1, Y2, Y2, Y1};
  for (int k = 0; k < 4; ++k) LineRec(R, xs[k], ys[k], xs[k + 1], ys[k + 1], false, Area, DX, DY);
}

void TJwcWriter::Records(const TCadRec& Rec, TAry_InsertBase& Stack, std::int32_t Depth) {
  if (LeftOut(Rec)) return;
  double dx = 0, dy = 0;
  const bool area = LoadArea(Rec, dx, dy);
  switch (Rec.Kind) {
    case CadKind::Point:
      if (area && !InOutline(Rec.X + dx, Rec.Y + dy)) return;
      PointMarker(Rec, Rec.X + dx, Rec.Y + dy, Rec.DotAngle);
      return;
    case CadKind::Line: LineRec(Rec, Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, true, area, dx, dy); return;
    case CadKind::Circle:
    case CadKind::Arc: ArcRec(Rec, Rec.CX, Rec.CY, Rec.SA, Rec.EA, Rec.Slant, area, dx, dy); return;
    case CadKind::Text: TextRec(Rec, area, dx, dy); return;
    case CadKind::Vertex:
      VertexRec(Rec, TPoint2D{Rec.X, Rec.Y}, TPoint2D{Rec.InX, Rec.InY}, TPoint2D{Rec.OutX, Rec.OutY}, area, dx, dy);
      return;
    case CadKind::Rectangle: RectangleRec(Rec, Rec.X1, Rec.Y1, Rec.X2, Rec.Y2, area, dx, dy); return;
    case CadKind::Oval: {
      TCadRec e = Rec;
      e.Kind = CadKind::Circle;
      const double w = std::fabs(Rec.X2 - Rec.X1) / 2, h = std::fabs(Rec.Y2 - Rec.Y1) / 2;
      e.CX = (Rec.X1 + Rec.X2) / 2;
      e.CY = (Rec.Y1 + Rec.Y2) / 2;
      e.CZ = 0;
      e.R = w > 0 ? w : h;
      e.Slant = w > 0 ? 0 : Pi / 2;
      e.FlatRatio = w > 0 ? h / w : 1.0;
      e.SA = 0;
      e.EA = 2 * Pi;
      e.Edge1 = e.Edge2 = 0;
      if (e.R > 0) ArcRec(e, e.CX, e.CY, e.SA, e.EA, e.Slant, area, dx, dy);
      return;
    }
    case CadKind::Insert: InsertRec(Rec, Stack, Depth, dx, dy); return;
    default: return;
  }
}

void TJwcWriter::MovedRecords(const TCadRec& Rec, double MX, double MY) {
  TMovedCoordinates& c = Moved;
  if (!MoveCoordinates(Rec, MX, MY, c)) {
    TCadRec r = Rec;
    TransformRec(r, true, false, 0, 0, 0, MX, MY, 1, 1);
    TAry_InsertBase none;
    Records(r, none, 0);
    return;
  }
  // The filter and the area read nothing the move changes.
  if (LeftOut(Rec)) return;
  double dx = 0, dy = 0;
  const bool area = LoadArea(Rec, dx, dy);
  if (Rec.Kind == CadKind::Point) {
    if (area && !InOutline(c.X + dx, c.Y + dy)) return;
    PointMarker(Rec, c.X + dx, c.Y + dy, c.DotAngle);
  } else if (Rec.Kind == CadKind::Line) {
    LineRec(Rec, c.X1, c.Y1, c.X2, c.Y2, true, area, dx, dy);
  } else if (Rec.Kind == CadKind::Rectangle) {
    RectangleRec(Rec, c.X1, c.Y1, c.X2, c.Y2, area, dx, dy);
  } else if (Rec.Kind == CadKind::Circle || Rec.Kind == CadKind::Arc) {
    ArcRec(Rec, c.CX, c.CY, c.SA, c.EA, c.Slant, area, dx, dy);
  } else {
    VertexRec(Rec, TPoint2D{c.X, c.Y}, TPoint2D{c.InX, c.InY}, TPoint2D{c.OutX, c.OutY}, area, dx, dy);
  }
}

void TJwcWriter::WalkDrawing() {
  const TDrawData& env = Env();
  const bool realSize = ScaleSetting != 2;
  const TAry_CadRec& elements = *D.Elements;
  const std::int32_t count = elements.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    const TCadRec& r = elements[i];
    if (i + 4 <= count) PrefetchRecord<false>(&r + 4);  // a moved copy takes the record whole
    const double k = realSize && r.Attr.ParentNo == 0 ? F : 1.0;
    MovedRecords(r, -env.Origin.X * k, -env.Origin.Y * k);
  }
}

std::int32_t PaperSizeCode(const TPaperSize& P, double& Width) {
  static const double sizes[4][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}};
  for (int c = 0; c < 4; ++c)
    if (P.Width == sizes[c][0] && P.Height == sizes[c][1]) {
      Width = sizes[c][0];
      return c;
    }
  Width = 297;
  return 4;
}

std::int16_t Tenths(double V) {
  const std::int64_t t = RoundHalfUpOfDouble(V * 10);
  if (t < -32768 || t > 32767) throw TJwwWriteError("JWC: 文字サイズ " + std::to_string(V) + " は書き込めません");
  return static_cast<std::int16_t>(t);
}

// Four hexadecimal digits, in lower case as the files of Jw_cad have them.
std::string HexWord(std::int64_t V) {
  static const char digits[] = "0123456789abcdef";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, V >>= 4) s[static_cast<std::size_t>(i)] = digits[V & 0xF];
  return s;
}

// A layer name as 8 bytes: cut before a lead byte that lost its trail byte, ended by
// a zero byte when shorter.
std::string LayerNameBytes(const std::string& Name) {
  std::string n = Name.substr(0, JwcLayerNameBytes);
  std::size_t i = 0;
  while (i < n.size()) i += IsSjisLeadByte(static_cast<unsigned char>(n[i])) ? 2 : 1;
  if (i > n.size()) n.pop_back();
  n.resize(JwcLayerNameBytes, '\0');
  return n;
}

}  // namespace

std::uint8_t JwcPenOf(std::uint8_t Pen, const TDrawData& Env) {
  if (Pen == 0) return 1;
  if (Pen <= 9) return Pen;
  const std::int32_t c = PlainRgb(Env.Pens[Pen].Color);
  std::uint8_t best = 1;
  std::int64_t bestDistance = INT64_MAX;
  for (std::uint8_t k = 1; k <= 9; ++k) {
    const std::int32_t q = JwcPenColours[k];
    std::int64_t d = 0;
    for (int shift : {0, 8, 16}) {
      const std::int64_t a = (c >> shift) & 0xFF, b = (q >> shift) & 0xFF;
      d += (a - b) * (a - b);
    }
    if (d < bestDistance) bestDistance = d, best = k;
  }
  return best;
}

void WriteJwcTextStyles(TJwcHeaderRec& Header, const TDrawData& DrawData) {
  for (std::size_t i = 0; i <= 10; ++i) {
    const TIni_MojiSyu& s = DrawData.TextStyles[i];
    // The style's pen, one of 1 to 9 (Jw_cad's own where the drawing's style has none).
    const std::uint16_t pen = s.PenNo != 0 ? JwcPenOf(s.PenNo, DrawData) : DefaultStylePens[i];
    Header.Bytes22[2 * i] = static_cast<std::uint8_t>(pen);
    Header.Bytes22[2 * i + 1] = 0;
    const double w = s.Width != 0 ? s.Width : s.Height != 0 ? s.Height : 3;
    Header.StyleWidth[i] = static_cast<float>(w);
    Header.StyleHeight[i] = static_cast<float>(s.Height != 0 ? s.Height : 3);
    Header.StyleSpacing[i] = static_cast<float>(s.Spacing);
  }
}

bool PrepareJwcHeader(const std::string& Memo, const TDrawData& DrawData, TJwcHeaderRec& Header) {
  TJwcHeaderRec h;
  bool failed = true;
  double group0 = 0;
  ReadJwcHeader(false, failed, SettingsDir + JwcTemplateName, 0, 0, 0, group0, h);
  if (failed) return false;
  WriteJwcTextStyles(h, DrawData);
  const std::string memo = (Memo + std::string(80, ' ')).substr(0, 64);
  std::memcpy(h.Head.data() + 40, memo.data(), 64);
  Header = h;
  return true;
}

void WriteJwcFile(TPaintBoxView* Surface, const std::string& FileName, const TJwcHeaderRec& Template,
                  std::uint8_t ScaleSetting, const TJwwWriteDrawing& Drawing, TJwWriteNotes* Notes) {
  if (Drawing.Env == nullptr) throw TJwwWriteError("JWC: 図面の環境がありません");
  static const TAry_CadRec emptyRecs;
  static const TAry_BlockG emptyBlocks;
  static const TStrPool emptyPool;
  static const TAry_CadCutArea noAreas;
  TJwwWriteDrawing d = Drawing;
  if (d.Elements == nullptr) d.Elements = &emptyRecs;
  if (d.BlockRecs == nullptr) d.BlockRecs = &emptyRecs;
  if (d.Blocks == nullptr) d.Blocks = &emptyBlocks;
  if (d.Pool == nullptr) d.Pool = &emptyPool;
  if (d.Areas == nullptr) d.Areas = &noAreas;
  TJwcWriter w(d);
  w.Surface = Surface;
  w.ScaleSetting = ScaleSetting;
  w.Expanding.assign(d.Blocks->size(), false);
  TJwcHeaderRec h = Template;
  const TDrawData& env = *d.Env;
  // The area outlines are a copy, moved by minus the drawing origin.
  const std::int32_t areaCount = std::max<std::int32_t>(0, static_cast<std::int32_t>(d.Areas->size()) - 1);
  for (std::int32_t n = 1; n <= areaCount; ++n) {
    MakeAreaPoly(n, *d.Areas, w.Outlines);
    for (int k = 0; k < 5; ++k) {
      w.Outlines[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)].X -= env.Origin.X;
      w.Outlines[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)].Y -= env.Origin.Y;
    }
  }
  TJwcFirstArea first;
  TJwcSecondArea second;
  try {
    first = ParseJwcFirstArea(JwcCommaArea(h.Head.data(), JwcFirstAreaOffset));
    second = ParseJwcSecondArea(JwcCommaArea(h.Head.data(), JwcSecondAreaOffset));
  } catch (const EJwcReadError& e) {
    throw TJwwWriteError(std::string("JWC: 参照ヘッダを使えません：") + e.what());
  }
  double paperWidth = 297;
  const std::int32_t sizeCode = PaperSizeCode(d.Paper, paperWidth);
  w.Unit = paperWidth / (first.Resolution == 0 ? JwcDefaultResolution : first.Resolution);
  double s = 1;
  if (ScaleSetting == 1 && !d.Areas->empty()) {
    const TCadCutArea& a = (*d.Areas)[0];
    s = a.Scale != 0 ? a.ScaleDen / a.Scale : 1.0;
    if (!std::isfinite(s) || s <= 0) s = 1;
    if (s > 30000) w.F = 30000 / s, s = 30000;
    else if (s < 0.001) w.F = 0.001 / s, s = 0.001;
  }
  h.GroupScalesFloat.fill(static_cast<float>(s));
  w.WalkDrawing();
  w.Arcs += w.ExtraArcCount;
  if (w.Texts > MaxJwcTexts)
    throw TJwwWriteError("JWC: 文字が " + std::to_string(w.Texts) + " 行あるため書き込めません(最大 " +
                         std::to_string(MaxJwcTexts) + " 行)");
  for (const std::string* refusal : {&w.ArcRefusal, &w.TextRefusal})
    if (!refusal->empty()) throw TJwwWriteError(*refusal);
  first.Ints[1] = static_cast<std::int32_t>(w.Lines);
  first.Ints[2] = static_cast<std::int32_t>(w.Arcs);
  first.Ints[3] = static_cast<std::int32_t>(w.Texts);
  first.Ints[4] = static_cast<std::int32_t>(w.Points);
  first.Scale = s;
  first.PaperSize = sizeCode;
  StoreJwcCommaArea(h.Head.data(), JwcFirstAreaOffset, FormatJwcFirstArea(first));
  // The framing of the files of Jw_cad, whatever the template holds.
  h.Head[JwcFormatByte] = JwcFormatByteValue;
  FrameJwcHeaderLines(h.Head.data(), JwcHeaderBytes);
  // Text styles name pens 1 to 9; a template's other value would read as no colour.
  for (std::size_t i = 0; i <= 10; ++i) {
    const std::uint16_t pen = static_cast<std::uint16_t>(h.Bytes22[2 * i] | h.Bytes22[2 * i + 1] << 8);
    if (pen < 1 || pen > 9) h.Bytes22[2 * i] = static_cast<std::uint8_t>(DefaultStylePens[i]), h.Bytes22[2 * i + 1] = 0;
  }

  TJwwBytes& o = w.Out;
  o.Raw(std::string(reinterpret_cast<const char*>(h.Head.data()), JwcHeaderBytes));
  for (float x : h.PointX) o.F32(static_cast<float>(x / (w.Unit * w.F)));
  for (float y : h.PointY) o.F32(static_cast<float>(y / (w.Unit * w.F)));
  o.Raw(std::string(h.PointBytes.begin(), h.PointBytes.end()));
  o.Raw(std::string(h.Bytes22.begin(), h.Bytes22.end()));
  for (const auto* table : {&h.StyleWidth, &h.StyleHeight, &h.StyleSpacing})
    for (float v : *table) o.U16(static_cast<std::uint16_t>(Tenths(v)));
  if (h.Head[JwcFloatFormByte] == 'f') {
    for (std::size_t g = 0; g < 16; ++g) o.F32(g == 0 && !(h.GroupScalesFloat[0] > 0) ? 1.0f : h.GroupScalesFloat[g]);
  } else {
    for (std::size_t g = 0; g < 16; ++g)
      o.U16(static_cast<std::uint16_t>(g == 0 && h.GroupScalesInt[0] <= 0 ? 1 : h.GroupScalesInt[g]));
  }
  o.Raw(std::string(h.Block1.begin(), h.Block1.end()));
  for (const TIni_Layer& l : env.Layers) o.U8(l.Locked ? 0 : 1);
  o.Raw(std::string(h.Block2.begin(), h.Block2.end()));
  for (const TIni_Layer& l : env.Layers) o.U8(l.Shown ? 1 : 0);
  o.Raw(std::string(h.Block3.begin(), h.Block3.end()));

  const std::size_t areaStart = o.Size() + w.LineOut.Size() + w.ArcOut.Size() + w.ExtraArcs.Size() + w.TextOut.Size();
  const std::size_t areaEnd = areaStart + w.TextAreaOut.Size();

  // The text area's far addresses, start and end, in the segment its texts name.
  const std::string hw = HexWord(JwcTextSegment);
  second.Field1 = hw + ":0000";
  second.Field2 = hw + ":" + HexWord(static_cast<std::int64_t>((areaEnd - areaStart) & 0xFFFF));
  StoreJwcCommaArea(h.Head.data(), JwcSecondAreaOffset, FormatJwcSecondArea(second));
  o.PutAt(0, h.Head.data(), JwcHeaderBytes);

  TJwwBytes names;
  for (const TIni_Layer& l : env.Layers) names.Raw(LayerNameBytes(l.Name));
  for (const std::string& g : h.GroupNames) {
    std::string n = g.substr(0, JwcGroupNameBytes);
    n.resize(JwcGroupNameBytes, '\0');
    names.Raw(n);
  }

  const std::string folder = ExtractFilePath(FileName);
  if (!folder.empty() && !DirectoryExists(folder)) ForceDirectories(folder);
  MakeBackupCopy(FileName);
  TAtomicFileWriter out(FileName);
  const auto write = [&out](const char* Bytes, std::size_t Count) { return out.WriteExact(Bytes, Count); };
  bool written = out.IsOpen();
  for (const TJwwBytes* part : {&o, &w.LineOut, &w.ArcOut, &w.ExtraArcs, &w.TextOut, &w.TextAreaOut, &w.PointOut, &names})
    written = written && part->WriteTo(write);
  if (!written || !out.Commit())
    throw TJwwWriteError("ファイル " + FileName + " に書き込めませんでした。元のファイルはそのまま残っています。\r\r" +
                         FileErrorText(out.LastError()));
  if (Notes != nullptr) *Notes = w.Notes;
}
