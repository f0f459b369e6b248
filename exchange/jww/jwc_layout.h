#pragma once
// The JWC drawing files and JWK figure files of the DOS generation of Jw_cad: the
// header records the readers and the writer share, the two comma-separated text areas
// of the header, and the small routines around them.
//
// A JWC file: an 800-byte header (signature, memo, the two comma areas at 200 and
// 600), the point tables, text styles, group scales (float or integer form, by header
// byte 22), layer states, then the line, arc and text records, the text area, the point
// records, layer names and layer-group names. A JWK file: a 400-byte header with one
// comma area, then lines, arcs, points, texts and the text area.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

// A JWC or JWK file the reader cannot use; what() is the Japanese message shown.
class EJwcReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

extern const char* const JwcSignature;  // "jw_cad(c)data......."
extern const char* const JwkSignature;  // "jw_cad(c)sym........"
constexpr int JwcSignatureBytes = 20;
constexpr int JwcHeaderBytes = 800;
constexpr int JwkHeaderBytes = 400;
constexpr int JwcFirstAreaOffset = 200;
constexpr int JwcSecondAreaOffset = 600;
constexpr int JwcCommaAreaBytes = 200;
// Each 200-byte line of the header holds at most 199 bytes of text and ends in a line
// feed; a comma area's text ends in a zero byte, blanks after it.
constexpr int JwcCommaTextBytes = JwcCommaAreaBytes - 1;
// Byte 20 of the header as the files of Jw_cad have it.
constexpr int JwcFormatByte = 20;
constexpr std::uint8_t JwcFormatByteValue = 'a';
// The segment the text area's far addresses name (the files of Jw_cad: "4000:0000"): a
// text record holds this segment in its high 16 bits and its offset in the text area
// in the low ones.
constexpr std::uint16_t JwcTextSegment = 0x4000;
constexpr int JwcFloatFormByte = 22;  // "f": float group scales
constexpr int JwcLineBytes = 22;
constexpr int JwcArcBytes = 32;
constexpr int JwcTextBytes = 24;
constexpr int JwcPointBytes = 12;
constexpr int JwcLayerNameBytes = 8;
constexpr int JwcGroupNameBytes = 16;
// The unit count across the paper when field 31 says 0.
constexpr std::int32_t JwcDefaultResolution = 518;
// Run marks of line records (bits 6 and 7 of byte 20).
constexpr std::uint8_t JwcRunMask = 0xC0;
constexpr std::uint8_t JwcRunFirst = 0x40;
constexpr std::uint8_t JwcRunMiddle = 0x80;
constexpr std::uint8_t JwcRunLast = 0xC0;
// Text flag of vertical writing.
constexpr std::uint8_t JwcVerticalText = 0x20;

struct TJwcHeaderRec {
  std::array<std::uint8_t, JwcHeaderBytes> Head{};   // both comma areas in the normal form
  std::array<float, 101> PointX{};                   // drawing coordinates
  std::array<float, 101> PointY{};
  std::array<std::uint8_t, 101> PointBytes{};
  std::array<std::uint8_t, 22> Bytes22{};
  std::array<float, 11> StyleWidth{};                // millimetres, styles 0..10
  std::array<float, 11> StyleHeight{};
  std::array<float, 11> StyleSpacing{};
  std::array<std::int16_t, 16> GroupScalesInt{};     // integer form only
  std::array<float, 16> GroupScalesFloat{};          // float form only
  std::array<std::uint8_t, 16> Block1{};
  std::array<std::uint8_t, 256> LayerStates1{};      // 0: the layer is locked
  std::array<std::uint8_t, 16> Block2{};
  std::array<std::uint8_t, 256> LayerStates2{};      // 1: the layer is shown
  std::array<std::uint8_t, 16> Block3{};
  std::array<std::string, 256> LayerNames;
  std::array<std::string, 16> GroupNames;
  std::int16_t PaperCode = 1;       // 1, 3, 5, 7, 9 for A0 .. A4
  double UnitFactor = 0;            // millimetres per paper unit (times group 1's scale when field 10 is 0)
  double PaperWidth = 1189;
  std::int32_t DataStart = 0;       // file offset of the first line record
};

struct TJwkHeaderRec {
  std::array<std::uint8_t, JwkHeaderBytes> Head{};
  std::int32_t DataStart = JwkHeaderBytes;
};

// The fields of the first comma area of a JWC header.
struct TJwcFirstArea {
  std::array<std::int32_t, 10> Ints{};  // fields 1..9 at [1..9]: line, arc, text, point counts first
  double Scale = 0;                     // field 10; 0 takes the scale of layer group 1
  std::int32_t Field11 = 0;
  std::int32_t PaperSize = 0;           // field 12: 0 A0 .. 4 A4
  std::int32_t Field13 = 0;
  std::int32_t Field14 = 0;
  std::array<std::string, 16> Kept;     // fields 15..30
  std::int32_t Resolution = JwcDefaultResolution;  // field 31; 0 reads as 518
};

// The fields of the second comma area: the text area's place and 22 kept fields.
struct TJwcSecondArea {
  std::string Field1, Field2;
  std::array<std::string, 22> Kept;
};

// Takes the next field off the front of Rest. A separator at the very front is dropped
// first; without a further separator Field := Rest and Rest stays, so calls past the
// last field give the last field again.
void NextCommaField(const std::string& Separator, std::string& Rest, std::string& Field);
// R := S up to the first zero byte that is a single-byte character (a byte after a
// lead byte belongs to its character, even a zero).
void CutAtNul(const std::string& S, std::string& R);
// Layer group of a layer number: Layer div 16.
std::uint8_t JwcGroupOfLayer(std::uint8_t Layer);
// JWC line types 0..9 to the system's and back (by-pen and by-layer line types must be
// resolved by the caller first).
std::uint8_t JwcToLineType(std::uint8_t JwcType);
std::uint8_t LineTypeToJwc(std::uint16_t LineType);

// The integer and float conversions of the comma fields; a field that does not convert
// throws EJwcReadError.
std::int32_t JwcFieldToInt(const std::string& Field);
double JwcFieldToFloat(const std::string& Field);

// The text of the comma area at Offset of Head: up to its zero byte, at most 199 bytes.
std::string JwcCommaArea(const std::uint8_t* Head, int Offset);
TJwcFirstArea ParseJwcFirstArea(const std::string& Area);
TJwcSecondArea ParseJwcSecondArea(const std::string& Area);
// The normal forms: the fields joined by commas (the first area with one more comma
// after field 31, the second with an empty field after field 2).
std::string FormatJwcFirstArea(const TJwcFirstArea& A);
std::string FormatJwcSecondArea(const TJwcSecondArea& A);
// Writes an area's 200-byte line into Head at Offset: the text (cut at 198 bytes), a
// zero byte, blanks, a line feed.
void StoreJwcCommaArea(std::uint8_t* Head, int Offset, const std::string& Area);
// Ends every 200-byte line of a header of Bytes bytes with its line feed.
void FrameJwcHeaderLines(std::uint8_t* Head, int Bytes);
