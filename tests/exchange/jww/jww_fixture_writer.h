#pragma once
// A byte-level writer of JWW, JWC and JWK test files, written from the published file
// layouts alone (not from the readers), so that the readers' tests, the fuzz corpus and
// the benchmark build their inputs from tables of cases instead of binary fixtures.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

// Little-endian bytes.
class TFixtureBytes {
public:
  void U8(std::uint32_t V) { Data += static_cast<char>(V & 0xFF); }
  void U16(std::uint32_t V) { U8(V); U8(V >> 8); }
  void U32(std::uint32_t V) { U16(V & 0xFFFF); U16(V >> 16); }
  void I16(std::int32_t V) { U16(static_cast<std::uint32_t>(V) & 0xFFFF); }
  void I32(std::int32_t V) { U32(static_cast<std::uint32_t>(V)); }
  void F64(double V);
  void F32(float V);
  void Raw(const std::string& S) { Data += S; }
  void Zeros(std::size_t N) { Data.append(N, '\0'); }
  // The archive's counted string and list count.
  void CString(const std::string& S);
  void Count(std::uint32_t N);
  std::string Data;
};

// --- JWW ---

struct TJwwAttrSpec {
  std::int32_t Group = 0;
  std::uint8_t PenStyle = 1;
  std::uint16_t PenColor = 1;
  std::uint16_t PenWidth = 0;
  std::uint16_t Layer = 0;
  std::uint16_t LayerGroup = 0;
  std::uint16_t Flags = 0;
};

struct TJwwSxfLineTypeSpec {
  int Index = 1;               // 1..32
  std::uint32_t Pattern = 0x12345678;
  std::uint32_t UnitDots = 0;
  std::string Name;
  std::vector<double> Segments;
};

struct TJwwHeaderSpec {
  std::uint32_t Version = 700;
  std::string Memo = "memo";
  std::uint32_t PaperCode = 3;
  std::array<double, 16> GroupScales;
  std::array<std::uint32_t, 256> LayerStates;
  std::array<std::string, 256> LayerNames;
  std::uint32_t GridMode = 0;
  double GridPitchX = 5, GridPitchY = 5, GridOriginX = 0, GridOriginY = 0;
  std::array<std::int32_t, 10> ScreenPens{};  // colours of pens 0..9
  std::array<std::array<double, 3>, 11> TextStyles;  // 1..10: width, height, spacing
  std::vector<TJwwSxfLineTypeSpec> SxfLineTypes;
  std::map<int, std::int32_t> SxfScreenPens;  // pen colour n (100..356) -> colour
  TJwwHeaderSpec();
};

// Writes a JWW file: the header at construction, then the objects as the test calls
// for them. Class tags follow the archive's map index: a class's first object declares
// it (0xFFFF), later ones refer to it (0x8000 + index).
class TJwwWriter {
public:
  explicit TJwwWriter(const TJwwHeaderSpec& Header = TJwwHeaderSpec());

  void Count(std::uint32_t N) { B.Count(N); }  // the object list's or definition list's count
  // The tag of an object of Class (registering a new class), then its fields.
  void Line(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2);
  void Arc(const TJwwAttrSpec& A, double CX, double CY, double R, double Start, double Sweep, double Tilt = 0,
           double Flatness = 1, std::uint32_t Full = 0);
  void Point(const TJwwAttrSpec& A, double X, double Y, std::int32_t Code = 0, double Angle = 0, double Scale = 1);
  void Text(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
            std::uint32_t Style = 1, double Width = 3, double Height = 3, double Spacing = 0,
            const std::string& Font = "ＭＳ ゴシック");
  void Solid(const TJwwAttrSpec& A, const std::array<double, 8>& V, std::uint32_t Color = 0);
  void Insert(const TJwwAttrSpec& A, double X, double Y, double SX, double SY, double Rotation, std::uint32_t Number);
  void Dimension(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
                 std::uint16_t SxfMode = 0);
  void Definition(std::uint32_t Number, const std::string& Name, std::uint32_t Contents);
  // The picture section: count, then name, size and data of each.
  void Pictures(const std::vector<std::pair<std::string, std::string>>& Entries);

  // Untagged parts, for objects written by hand.
  void Tag(const std::string& Class);
  void Attr(const TJwwAttrSpec& A);
  void MojiFields(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
                  std::uint32_t Style, double Width, double Height, double Spacing, const std::string& Font);
  void SenFields(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2);
  void TenFields(const TJwwAttrSpec& A, double X, double Y, std::int32_t Code, double Angle, double Scale);

  const std::string& Bytes() const { return B.Data; }
  TFixtureBytes B;

private:
  std::uint32_t Version;
  std::uint32_t MapIndex = 1;
  std::map<std::string, std::uint32_t> Classes;
};

// The header alone (signature through the text offsets).
std::string JwwHeaderBytes(const TJwwHeaderSpec& Header);
// A drawing of N lines, alternating with texts when WithTexts, in one file.
std::string JwwManyLines(std::uint32_t Version, std::uint32_t N, bool WithTexts = false);
// One gzip member holding Data.
std::string Gzip(const std::string& Data);
// A 2 x 1 24-bit BMP file.
std::string TinyBmp();

// --- JWC and JWK ---

struct TJwcLineSpec {
  float X1, Y1, X2, Y2;
  std::uint8_t Type = 1, Pen = 1, Layer = 0, Run = 0;
};
struct TJwcArcSpec {
  float CX, CY, R;
  std::uint16_t Flatness = 10000;
  double StartDeg = 0, EndDeg = 360, TiltDeg = 0;
  std::uint8_t Type = 1, Pen = 1, Layer = 0;
};
struct TJwcTextSpec {
  float X1, Y1, X2, Y2;
  std::string Text;
  std::uint8_t Style = 1, Layer = 0, Flags = 0;
};
struct TJwcPointSpec {
  float X, Y;
  std::uint8_t Layer = 0, Pen = 1;
};

struct TJwcSpec {
  bool FloatForm = true;
  std::string Memo = "jwc memo";
  std::string Scale = "100";   // field 10, as written
  int PaperSize = 3;           // field 12
  int Resolution = 0;          // field 31
  std::array<double, 16> GroupScales;
  std::array<std::array<std::int16_t, 11>, 3> Styles{};  // widths, heights, spacings in tenths of a mm
  std::array<std::uint8_t, 256> States1, States2;
  std::array<std::string, 256> LayerNames;
  std::array<std::string, 16> GroupNames;
  std::vector<TJwcLineSpec> Lines;
  std::vector<TJwcArcSpec> Arcs;
  std::vector<TJwcTextSpec> Texts;
  std::vector<TJwcPointSpec> Points;
  TJwcSpec();
};
std::string JwcBytes(const TJwcSpec& Spec);

struct TJwkSpec {
  std::string Memo = "jwk memo";
  std::vector<TJwcLineSpec> Lines;
  std::vector<TJwcArcSpec> Arcs;
  std::vector<TJwcPointSpec> Points;
  std::vector<TJwcTextSpec> Texts;
};
std::string JwkBytes(const TJwkSpec& Spec);

}  // namespace kvtest
