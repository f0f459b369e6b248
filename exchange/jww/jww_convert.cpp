/*
 * Converts JWW objects one at a time into CAD records appended to Out. Each Convert takes its
 * scales from ScalesFor and a record from NewRecord, with handle, owner, layer, colour and line
 * type filled in, then sets kind and geometry; some objects yield several records or none.
 * Handles, group ids, pooled strings and pictures live in Target and are shared by all calls, so
 * conversion order decides the numbering. In block mode the placement brings its own scales and no
 * origin, which leaves positioning to the block step. Layer numbers out of range and some bad
 * picture references end the read with EJwwReadError.
 */
#include "exchange/jww/jww_convert.h"

#include <cmath>
#include <memory>

#include "foundation/ellipse_image.h"
#include "exchange/jww/jww_pictures.h"
#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/system_helpers.h"
#include "foundation/tolerance.h"
#include "model/environment/main_settings.h"
#include "model/text/font_table.h"
#include "model/text/mtext.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/program_path.h"

const char* const JwwPictureTextPrefix = "^@BM";

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180;

// A radius below this produces no record.
constexpr double MinRadius = 1e-10;

// The style bits of a text style number, tested as bits.
constexpr std::uint32_t ItalicStyleBits = 10000;
constexpr std::uint32_t BoldStyleBits = 20000;
constexpr std::uint32_t BoldItalicStyleBits = 30000;

bool IsWholeInDegrees(double StartA, double EndA) {
  // Compared in degrees because AngleTolerance is applied to degrees here. Equal angles count as a
  // whole circle, as does 0 to 360 in either direction; 0 to 180 does not.
  const double s = StartA / DegToRad, e = EndA / DegToRad;
  const auto eq = [](double A, double B) { return IsEqualTol(A, B, AngleTolerance); };
  return eq(s, e) || (eq(s, 0) && eq(e, 360)) || (eq(s, 360) && eq(e, 0));
}

// Marker style of a special point's code (negative codes read as -code - 1).
std::uint8_t MarkerOfCode(std::int32_t Code) {
  switch (Code) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 6: return 6;
    default: return 0;
  }
}

// Maps -1 to 0 and -10 to 9, so the result is never negative. Adding 1 before negating keeps the
// lowest 32-bit value from overflowing.
std::int32_t NormalizedPointCode(std::int32_t Code) { return Code < 0 ? -(Code + 1) : Code; }

// The code of a special point drawn as an arrow head.
constexpr std::int32_t ArrowPointCode = 9;

bool IsPictureFileExtension(const std::string& FileName) {
  const std::string ext = UpperCaseAscii(ExtractFileExt(FileName));
  return ext == ".BMP" || ext == ".JPG" || ext == ".JPEG" || ext == ".PNG";
}

// Rooted at a drive ("C:") or a network name ("\\"); anything else is relative.
bool IsRootedPicturePath(const std::string& Path) {
  return HasDriveLetter(Path) || (Path.size() >= 2 && Path[0] == '\\' && Path[1] == '\\');
}

// A solid of its own colour fills with it; any other takes the layer's fill colour.
void SetSolidColours(const TCDataSolid& S, TCadRec& R) {
  if (S.Attr.PenColor == JwwOwnColourPen) {
    R.Attr.LineCol = R.Attr.FillCol = static_cast<std::int32_t>(S.Color);
    R.Attr.FillUseColSw = UseSw::Own;
  } else {
    R.Attr.FillUseColSw = UseSw::Layer;
  }
}

}  // namespace

double JwwPictureAngle(const std::vector<std::string>& Items) {
  double degrees = 0;
  // The angle is the seventh item, in degrees: "90" gives Pi / 2. A missing or unreadable one
  // means 0, set again here so that nothing depends on what a failed parse leaves behind.
  if (Items.size() > 6 && !TryStrToFloat(Items[6], degrees)) degrees = 0;
  return degrees * DegToRad;
}

// Head, Options and Target are held by reference and must outlive the converter. Folder is put in
// front of relative picture names as it stands, so it has to end with its own separator.
TJwwConverter::TJwwConverter(const TJWWHead& Head, const TJwwReadOptions& Options, TJwwTarget& Target,
                             const std::string& JwwFolder)
    : Head(Head), Options(Options), Target(Target), Folder(JwwFolder) {}

double TJwwConverter::GroupScale(std::uint16_t Group) const {
  // Returns before the range check, so a bad group number is not reported here when group scales
  // are ignored; LayerOf still rejects it when the record is made.
  if (Options.IgnoreGroupScales) return 1.0;
  if (Group > 15) throw EJwwReadError("JWWファイルのレイヤグループ番号が範囲外です(" + std::to_string(Group) + ")");
  return Head.Groups[Group].Scale;
}

std::uint8_t TJwwConverter::LayerOf(const TCData& A) const {
  // Sixteen layers to a group: group 2, layer 5 gives 37. The sum is formed in 32 bits and checked
  // before narrowing, as 256 would otherwise wrap to layer 0.
  const std::uint32_t layer = std::uint32_t{A.LayerGroup} * 16 + A.Layer;
  if (layer > 255) throw EJwwReadError("JWWファイルのレイヤ番号が範囲外です(" + std::to_string(layer) + ")");
  return static_cast<std::uint8_t>(layer);
}

std::uint16_t TJwwConverter::LineTypeOf(std::uint8_t PenStyle) const {
  switch (PenStyle) {
    case 1: return 1;
    case 2: return 3;
    case 3: case 4: return 2;
    case 5: case 6: return 4;
    case 7: case 8: return 5;
    case 9: return LineStyle::Auxiliary;
    default: break;
  }
  if (Head.Version >= 420 && PenStyle >= 31 && PenStyle <= 62) {
    // Styles 31 to 62 read entries 1 to 32, so style 35 uses entry 5. A pattern number of 0 falls
    // through to line type 1.
    const std::uint16_t no = Head.SxfLineTypes[PenStyle - 30].PatternNo;
    if (no > 0) return no;
  }
  return 1;
}

std::int32_t TJwwConverter::PenColour(std::uint16_t PenColor) const {
  // Pen numbers outside the table, 0 included, take the colour of pen 1, which keeps the index
  // valid for any value in the file.
  const int n = PenColor >= 1 && PenColor < JwwPenColourCount ? PenColor : 1;
  return Head.Pens[n].Color;
}

TCadRec TJwwConverter::NewRecord(const TCData& A, const TJwwPlacement& P) {
  TCadRec r;
  // Every call uses up a handle, so callers first rule out objects that give no record, as the arc
  // conversion does with its radius test.
  r.Handle = ++Target.EntityId;
  r.OwnerBHandle = P.OwnerBlock;
  r.Attr = Options.AttrTemplate;
  r.Attr.LStyle = LineTypeOf(A.PenStyle);
  r.Attr.PenNo = static_cast<std::uint8_t>(A.PenColor >= 1 && A.PenColor <= 10 ? A.PenColor : 1);
  r.Attr.LineCol = PenColour(A.PenColor);
  r.Attr.Layer = LayerOf(A);
  r.Attr.FillPtn = FillPattern::None;
  r.Attr.LineUseColSw = r.Attr.FillUseColSw = r.Attr.Fill2UseColSw = UseSw::Own;
  r.Attr.Tag = 0;
  // Widths are in hundredths: 25 becomes 0.25. A width of 0 leaves the template's width and its
  // switch as they are.
  if (A.PenWidth > 0) {
    r.Attr.LineWidth = A.PenWidth / 100.0;
    r.Attr.LineUseWidthSw = UseSw::Own;
  }
  return r;
}

TJwwConverter::TScales TJwwConverter::ScalesFor(const TCData& A, const TJwwPlacement& P) const {
  // A block's contents lie about its own base point, wherever the drawing's origin is.
  if (P.BlockMode) return {P.XScale, P.YScale, 0, 0, std::fabs(P.XScale), std::fabs(P.YScale)};
  const double g = GroupScale(A.LayerGroup);
  const double f = g * Options.Scale;
  // Text size follows TextScale instead of Scale, while its position follows Scale: with group
  // scale 0.5, Scale 2 and TextScale 3, positions are multiplied by 1 and heights by 1.5.
  const double t = Options.TextScale * g;
  return {f, f, Options.OriginX, Options.OriginY, t, t};
}

void TJwwConverter::Convert(const TCDataSen& S, const TJwwPlacement& P, TAry_CadRec& Out) {
  const TScales s = ScalesFor(S.Attr, P);
  TCadRec r = NewRecord(S.Attr, P);
  r.Kind = CadKind::Line;
  r.X1 = S.X1 * s.SX + s.OX;
  r.Y1 = S.Y1 * s.SY + s.OY;
  r.X2 = S.X2 * s.SX + s.OX;
  r.Y2 = S.Y2 * s.SY + s.OY;
  Out.Append(r);
}

void TJwwConverter::Convert(const TCDataEnko& E, const TJwwPlacement& P, TAry_CadRec& Out) {
  const TScales s = ScalesFor(E.Attr, P);
  TEllipseArc a{E.CX, E.CY, E.R, E.Flatness, E.Tilt, E.StartAngle, E.StartAngle + E.ArcAngle};
  // A negative sweep is turned into a start below its end: start 1 with sweep -0.5 gives 1 to 0.5,
  // swapped to 0.5 to 1.
  if (E.ArcAngle < 0) std::swap(a.StartA, a.EndA);
  const bool whole = E.FullCircle == 1 || IsWholeInDegrees(a.StartA, a.EndA);
  ScaleEllipseArc(a, s.SX, s.SY, whole);
  // Written as a negated comparison so that a radius that is not a number is dropped too.
  if (!(std::fabs(a.R) >= MinRadius)) return;
  TCadRec r = NewRecord(E.Attr, P);
  r.Kind = whole ? CadKind::Circle : CadKind::Arc;
  r.CX = a.CX + s.OX;
  r.CY = a.CY + s.OY;
  r.R = std::fabs(a.R);
  r.SA = whole ? 0 : a.StartA;
  r.EA = whole ? 2 * Pi : a.EndA;
  r.Slant = a.Tilt;
  r.FlatRatio = a.Ratio;
  Out.Append(r);
}

void TJwwConverter::AddArrowHead(const TCDataTen& T, const TJwwPlacement& P, double X, double Y, TAry_CadRec& Out) {
  // Two strokes leave the point at 30 degrees either side of T.Angle; the negative length makes
  // them run backwards, so the point itself is the tip. Each stroke is a record with its own
  // handle.
  for (const double side : {30.0, -30.0}) {
    TCadRec r = NewRecord(T.Attr, P);
    r.Kind = CadKind::Line;
    r.X1 = X;
    r.Y1 = Y;
    PolarPoint(X, Y, T.Angle + side * DegToRad, -2.5 * T.Scale, r.X2, r.Y2);
    Out.Append(r);
  }
}

void TJwwConverter::Convert(const TCDataTen& T, const TJwwPlacement& P, TAry_CadRec& Out) {
  const TScales s = ScalesFor(T.Attr, P);
  const double x = T.X * s.SX + s.OX, y = T.Y * s.SY + s.OY;
  const bool special = Head.Version >= 300 && T.Attr.PenStyle == JwwSpecialPointStyle;
  // -1 stands for an ordinary point and cannot clash with a real code, since normalized codes are
  // never negative.
  const std::int32_t code = special ? NormalizedPointCode(T.Code) : -1;
  if (code == ArrowPointCode) {
    AddArrowHead(T, P, x, y, Out);
    return;
  }
  TCadRec r = NewRecord(T.Attr, P);
  r.Kind = CadKind::Point;
  r.X = x;
  r.Y = y;
  // For earlier versions the dot fields keep the values of a new record.
  if (Head.Version >= 300) {
    r.DotAngle = T.Angle;
    r.DotSize = T.Scale * 2.5;
    r.DotType = special ? MarkerOfCode(code) : 0;
  }
  Out.Append(r);
}

std::uint8_t TJwwConverter::MatchedTextStyle(const TCDataMoji& M, const TCadRec& Rec) const {
  // The remainder drops the multiples of 10000 that carry bold and italic: 10003 is style 3. A
  // result of 0 means no match, and the sizes in Rec must already be set.
  const std::uint32_t s = M.Style % 10000;
  if (s < 1 || s > 10 || DrawingSettings.InputTextStyleExpand != 1) return 0;
  const TJWWTextStyle& style = Head.TextStyles[s];
  const bool same = IsEqualTol(Rec.Width, style.Width, LibEpsilon) && IsEqualTol(Rec.Height, style.Height, LibEpsilon) &&
                    IsEqualTol(Rec.Pitch, style.Spacing, LibEpsilon);
  return same ? static_cast<std::uint8_t>(s) : 0;
}

std::string TJwwConverter::DecoratedText(const TCDataMoji& M, const std::string& FontName) const {
  // A picture reference keeps its form, so that the embedded pictures read after the
  // objects still find it.
  if (M.Text.compare(0, 4, JwwPictureTextPrefix) == 0) return M.Text;
  // Jw_cad texts are plain: braces and backslashes are characters of the text, which
  // the formatted-text model would take as codes and drop.
  const std::string text = EscapeMTextChars(M.Text);
  const char* codes = nullptr;
  if ((M.Style & BoldItalicStyleBits) == BoldItalicStyleBits)
    codes = "|b1|i1;";
  else if ((M.Style & ItalicStyleBits) == ItalicStyleBits)
    codes = "|i1;";
  else if ((M.Style & BoldStyleBits) == BoldStyleBits)
    codes = "|b1;";
  if (codes == nullptr) return text;
  TFontTable entry;
  GetFontTableByFaceName(FontName, 0, entry);
  return "{\\f" + entry.EnglishName + codes + text + "}";
}

bool TJwwConverter::ConvertPictureFile(const TCDataMoji& M, const TScales& S, TCadRec& Rec) {
  TSjisStringList items;
  SetCommaTextMB(items, M.Text.substr(4));
  if (items.empty() || items[0].empty()) return false;
  std::string file = items[0];
  if (!IsRootedPicturePath(file)) file = Folder + file;
  // Returning false leaves Rec unchanged, so the caller goes on to make an ordinary text of it.
  // That is why a missing file does not end the read, while a bad width or an unreadable picture
  // beyond this point does.
  if (!IsPictureFileExtension(file) || !IsRegularFile(file)) return false;
  double width = 0;
  if (items.size() < 2 || !TryStrToFloat(items[1], width))
    throw EJwwReadError("JWWファイルの画像の幅が数値ではありません：" + M.Text);
  auto picture = std::make_shared<TPicture>();
  if (!picture->LoadFromFile(file, JwwPictureByteLimit) || picture->Width() <= 0)
    throw EJwwReadError("画像ファイルを読み込めません：" + file);
  const std::uint32_t id = AddJwwPicture(Target, picture, file);
  const double w = std::fabs(width * S.SX);
  // The height follows the picture's own proportions: width 40 at scale 2 gives 80, and an 800 by
  // 600 picture then gets 60. Multiplying the double first avoids an integer division.
  TurnIntoPicture(Rec, id, w, w * picture->Height() / picture->Width(), JwwPictureAngle(items));
  return true;
}

void TJwwConverter::Convert(const TCDataMoji& M, const TJwwPlacement& P, TAry_CadRec& Out) {
  const TScales s = ScalesFor(M.Attr, P);
  TCadRec r = NewRecord(M.Attr, P);
  r.Kind = CadKind::Text;
  r.Attr.LStyle = LineStyle::Solid;
  r.MKX = M.X1 * s.SX + s.OX;
  r.MKY = M.Y1 * s.SY + s.OY;
  r.MKX2 = M.X2 * s.SX + s.OX;
  r.MKY2 = M.Y2 * s.SY + s.OY;
  r.Posi = 3;
  // The two base points are set before this call, so they are in the record whether it becomes a
  // picture or stays a text.
  if (M.Text.compare(0, 4, JwwPictureTextPrefix) == 0 && ConvertPictureFile(M, s, r)) {
    Out.Append(r);
    return;
  }
  r.Width = M.Width * s.TextX;
  r.Height = M.Height * s.TextY;
  r.Pitch = M.Spacing * s.TextX;
  r.Angle = GetLineAngle(r.MKX, r.MKY, r.MKX2, r.MKY2);
  r.TextIniID = MatchedTextStyle(M, r);
  std::string font = M.FontName;
  // Vertical text is marked by a leading "@" on the font name, added only if the name has none.
  // This precedes ValidFontName, so that the same checked name goes into the pool and the text
  // codes.
  if ((M.Attr.Flags & JwwVerticalTextFlag) != 0 && PosSjis("@", font) == 0) font = "@" + font;
  font = ValidFontName(font);
  r.FontId = StrPoolAdd(Target.Pool, font);
  r.TextId = StrPoolAdd(Target.Pool, DecoratedText(M, font));
  Out.Append(r);
}

void TJwwConverter::ConvertCircleSolid(const TCDataSolid& S, const TJwwPlacement& P, TAry_CadRec& Out) {
  const TScales s = ScalesFor(S.Attr, P);
  const auto& v = S.V;
  TEllipseArc a{v[0], v[1], v[2], v[3], v[4], v[5], v[5] + v[6]};
  // A sweep of 0 or less swaps the ends as for arcs: start 2 with sweep -1.5 gives 0.5 to 2. A
  // value that is not a number also takes this branch.
  if (!(v[6] > 0)) std::swap(a.StartA, a.EndA);
  ScaleEllipseArc(a, s.SX, s.SY, false);
  TCadRec r = NewRecord(S.Attr, P);
  r.Attr.Group = ++Target.GroupId;
  r.Kind = CadKind::Circle;
  r.CX = a.CX + s.OX;
  r.CY = a.CY + s.OY;
  r.R = std::fabs(a.R);
  r.FlatRatio = a.Ratio;
  r.Slant = a.Tilt;
  r.SA = a.StartA;
  r.EA = a.EndA;
  r.Attr.LStyle = LineStyle::Invisible;
  r.Attr.FillPtn = FillPattern::Solid;
  const std::uint8_t style = S.Attr.PenStyle;
  // The record starts as a filled shape without outline. Style 101 with -1 in the last value
  // becomes an open, unfilled arc, and styles 105, 106 and 111 become unfilled outlines.
  if (style == 101 && v[7] == -1) {
    r.Kind = CadKind::Arc;
    r.Attr.FillPtn = FillPattern::None;
    r.Attr.LStyle = LineStyle::Solid;
  } else if (style == 105 || style == 106 || style == 111) {
    r.Attr.FillPtn = FillPattern::None;
    r.Attr.LStyle = LineStyle::Solid;
  }
  SetSolidColours(S, r);
  Out.Append(r);
}

void TJwwConverter::Convert(const TCDataSolid& S, const TJwwPlacement& P, TAry_CadRec& Out) {
  if (S.Attr.PenStyle > 100) {
    ConvertCircleSolid(S, P, Out);
    return;
  }
  const TScales s = ScalesFor(S.Attr, P);
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = S.V[2 * i] * s.SX + s.OX;
    y[i] = S.V[2 * i + 1] * s.SY + s.OY;
  }
  // A triangle is stored with its fourth corner on the first. Leaving it out keeps a doubled
  // vertex from the outline; the test uses the scaled coordinates.
  const int corners = IsEqualTol(DistPointToPoint(x[3], y[3], x[0], y[0]), 0, LibEpsilon) ? 3 : 4;
  TCadRec r = NewRecord(S.Attr, P);
  r.Kind = CadKind::Vertex;
  r.Attr.Group = ++Target.GroupId;
  r.Attr.LStyle = LineStyle::Invisible;
  r.Attr.FillPtn = FillPattern::Solid;
  SetSolidColours(S, r);
  // One record is reused for all corners, so they share a handle and a group. A triangle gives
  // First, Middle, LastClosed, and the In and Out points lie on the corner itself.
  for (int i = 0; i < corners; ++i) {
    r.PointFlag = i == 0 ? VertexFlag::First : i == corners - 1 ? VertexFlag::LastClosed : VertexFlag::Middle;
    r.X = r.InX = r.OutX = x[i];
    r.Y = r.InY = r.OutY = y[i];
    Out.Append(r);
  }
}

void TJwwConverter::Convert(const TCDataSunpou& D, const TJwwPlacement& P, TAry_CadRec& Out) {
  Convert(D.Line, P, Out);
  Convert(D.Text, P, Out);
  // The extension lines and points are converted only from version 420 on and with SxfMode set.
  // Each part uses its own attributes, and a point with the arrow code adds two lines.
  if (Head.Version < 420 || D.SxfMode == 0) return;
  Convert(D.Ext1, P, Out);
  Convert(D.Ext2, P, Out);
  Convert(D.Point1, P, Out);
  Convert(D.Point2, P, Out);
}
