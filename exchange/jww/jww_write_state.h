#pragma once
// The state of one JWW export and the writer routines that share it: the archive's
// byte primitives (tags, common attributes, counted strings), the header with its SXF
// tables, the element writer with solids and end shapes, the main object list, and the
// block and area definitions. One state lives for one WriteJwwFile call; it works on
// copies of the drawing's areas, so the caller's stay as they are whatever happens.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_header.h"
#include "exchange/jww/jww_objects.h"
#include "exchange/jww/jww_writer.h"
#include "model/entities/block_explode.h"
#include "model/entities/entity_transform.h"

// A few little-endian fields packed on the stack, so that an object's fixed part goes
// into the file's bytes in one copy (field by field, the checks for room were a
// noticeable part of a large export).
class TJwwFields {
public:
  TJwwFields& U8(std::uint32_t V) { return Put<1>(V); }
  TJwwFields& U16(std::uint32_t V) { return Put<2>(V); }
  TJwwFields& U32(std::uint32_t V) { return Put<4>(V); }
  TJwwFields& I32(std::int32_t V) { return Put<4>(static_cast<std::uint32_t>(V)); }
  TJwwFields& F32(float V) {
    std::uint32_t bits;
    std::memcpy(&bits, &V, sizeof bits);
    return Put<4>(bits);
  }
  TJwwFields& F64(double V) {
    std::uint64_t bits;
    std::memcpy(&bits, &V, sizeof bits);
    return Put<8>(bits);
  }
  const char* Data() const { return B; }
  std::size_t Size() const { return N; }

private:
  template <int K>
  TJwwFields& Put(std::uint64_t V) {
    for (int i = 0; i < K; ++i) B[N + static_cast<std::size_t>(i)] = static_cast<char>((V >> (8 * i)) & 0xFF);
    N += K;
    return *this;
  }
  char B[96];
  std::size_t N = 0;
};

// Little-endian bytes gathered in memory, in pieces that are never moved: a field goes
// in as one copy of its bytes (appending to a string that grew by copying itself was a
// fifth of a large export's work), and the pieces go to the file one after the other.
class TJwwBytes {
public:
  void U8(std::uint32_t V) {
    const char c = static_cast<char>(V & 0xFF);
    Append(&c, 1);
  }
  void U16(std::uint32_t V) { Put<2>(V); }
  void U32(std::uint32_t V) { Put<4>(V); }
  void I32(std::int32_t V) { U32(static_cast<std::uint32_t>(V)); }
  void F64(double V);
  void F32(float V);
  void Raw(const std::string& S) { Append(S.data(), S.size()); }
  void Fields(const TJwwFields& F) { Append(F.Data(), F.Size()); }
  // The archive's counted string; longer than MaxJwwStringBytes throws TJwwWriteError.
  void CString(const std::string& S);
  // A list count: uint16, or 0xFFFF and a uint32 from 65535 on.
  void Count(std::uint32_t N);
  void PutU16At(std::size_t Pos, std::uint32_t V);
  // Overwrites Count bytes from Pos, which must have been written.
  void PutAt(std::size_t Pos, const void* P, std::size_t Count);
  std::size_t Size() const { return Len; }
  // Calls Write(bytes, count) for each piece in order; stops at the first false.
  template <typename F>
  bool WriteTo(F Write) const {
    for (std::size_t i = 0; i < Pieces.size(); ++i)
      if (!Write(Pieces[i].Bytes.get(), PieceUsed(i))) return false;
    return true;
  }

private:
  template <int N>
  void Put(std::uint64_t V) {
    char b[N];
    for (int i = 0; i < N; ++i) b[i] = static_cast<char>((V >> (8 * i)) & 0xFF);
    Append(b, N);
  }
  void Append(const char* P, std::size_t N) {
    if (N <= Room && At != nullptr) {
      std::memcpy(At, P, N);
      At += N;
      Room -= N;
      Len += N;
      return;
    }
    AppendToNewPieces(P, N);
  }
  void AppendToNewPieces(const char* P, std::size_t N);
  std::size_t PieceUsed(std::size_t I) const { return I + 1 < Pieces.size() ? Pieces[I].Size : Pieces[I].Size - Room; }
  struct TPiece {
    std::unique_ptr<char[]> Bytes;
    std::size_t Size;
  };
  std::vector<TPiece> Pieces;  // each twice the one before, up to 4 MB
  char* At = nullptr;          // the next byte of the last piece
  std::size_t Len = 0, Room = 0;
};

// Class keys of the writer's objects: one class index each in the archive.
namespace JwwClassKey {
constexpr std::uint8_t Ten = 0;
constexpr std::uint8_t Sen = 1;
constexpr std::uint8_t Circle = 2;  // "CDataEnko" of full circles and ellipses
constexpr std::uint8_t Arc = 3;     // "CDataEnko" of arcs
constexpr std::uint8_t Moji = 4;
constexpr std::uint8_t Solid = 7;
constexpr std::uint8_t Block = 100;
constexpr std::uint8_t List = 101;
constexpr int Count = 111;
}  // namespace JwwClassKey

// A picture to embed: its section name and its gzip member.
struct TWriteImg {
  std::string Name;
  std::string Data;
};

struct TJwwWriteState {
  std::uint32_t Version = 700;
  TJwwBytes FileStream;   // header and object count
  TJwwBytes ObjStream;    // objects, block definitions, pictures
  std::string FileName, Folder, BaseName;
  bool AuxLines = false, HiddenOutput = false;
  std::int64_t AuxLinesLeftOut = 0;  // elements of the auxiliary line type not written (AuxLines off)
  double ArrowAngle = 40.0;  // degrees
  bool EmbedPictures = false, AreasAsBlocks = false;
  std::uint8_t ScaleMode = 1, BlockMode = 1, LayerNameMode = 1, ColourDisplayMode = 3;
  std::string Memo;
  std::int32_t PaperCode = 2;

  // The drawing (read only) and the working copies of its areas.
  const TDrawData* Env = nullptr;
  const TAry_CadRec* Elements = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_PicRec* Pictures = nullptr;
  const TStrPool* Pool = nullptr;
  TAry_CadCutArea Areas;
  TAry_AreaPoly AreaPolys;
  std::int32_t AreaCount = 0;
  TPaintBoxView* Surface = nullptr;

  // The archive.
  std::array<std::uint32_t, JwwClassKey::Count> ClassMap{};
  std::uint32_t MapIndex = 1;
  std::uint32_t ObjectCount = 0;
  // The class of the object being written: always one of the writer's literal names,
  // so a pointer (an assigned string was a noticeable part of every object's cost).
  const char* ClassName = "";

  // Block and area definitions.
  std::int32_t BlockDefCount = 0;
  std::vector<bool> BlockUsed, AreaUsed;
  std::vector<std::int32_t> BlockNumber, AreaNumber;
  std::vector<std::string> BlockNames, AreaNames;
  std::vector<bool> Expanding;  // per block: an insert of it is being expanded
  // Block members placed by expanding inserts so far; past JwwExplodeRecordLimit the
  // export stops (see CountExpandedMember).
  std::int64_t ExpandedMembers = 0;

  // Pictures.
  std::vector<TWriteImg> EmbeddedPictures;
  std::int32_t PictureNumber = 0;

  // The element writer.
  TAry_Point2D VertexBuf, CurveBuf;
  bool CurveFlag = false;
  double OffsetX = 0, OffsetY = 0;            // added to every coordinate written
  double PaperOffsetX = 0, PaperOffsetY = 0;  // minus half the paper width and height
  double AreaScale = 1.0;
  double GroupScale = 1.0;
  TCData CurAttr;
  // The last pen width turned into hundredths: most objects repeat it, and the exact
  // rounding is slow enough to count in a large export.
  mutable double LastPenWidth = std::numeric_limits<double>::quiet_NaN();  // none yet
  mutable std::uint16_t LastPenWidthCode = 0;
  double AreaOriginX = 0, AreaOriginY = 0;
  // The moved values of the element being written, one set for the whole list: each
  // kind reads only what MoveCoordinates sets for it, and clearing a fresh set for
  // every element cost a noticeable part of the walk.
  TMovedCoordinates Moved;
  // The plain lines of the text being written and their italic and bold flags.
  std::vector<std::string> TextLines;
  std::vector<std::uint8_t> TextLineFlags;
  std::array<TPoint2D, 6> AreaOutline{};
  std::int32_t SolidGroup = 0;
  std::int32_t FailAfterObjects = 0;
  std::int32_t ObjectsWritten = 0;

  // Element colours that none of pens 1 to 9 has: from version 420 on each becomes one
  // of the SXF colours the file defines itself (17 to 256, in the order first met), whose
  // screen and printer colours in the header are filled in once every object is
  // written; below 420 the nearest of pens 1 to 9 is taken.
  std::unordered_map<std::int32_t, std::uint16_t> OwnColourPens;  // RGB -> pen colour
  std::vector<std::int32_t> OwnColours;                            // by SXF colour from 17 on
  std::size_t SxfScreenPensAt = 0;                                 // header offset of SXF colour 0's entry
  std::vector<std::size_t> SxfPrinterColourAt;                     // header offset of each SXF colour's printer colour
};

// --- Primitives and SXF tables (jww_write_primitives.cpp) ---
// The tag of the next object of class key Key named S.ClassName; counts it.
void WriteObjectTag(TJwwWriteState& S, std::uint8_t Key);
void WriteCData(TJwwWriteState& S, const TCData& A);
// Completes a block member's by-block attributes from the insert placing it.
void ResolveAttrBlock(const TJwwWriteState& S, TCadAttr& Attr, const TCadRec& Insert);
std::uint8_t JwwPenStyleOf(const TJwwWriteState& S, const TCadAttr& Attr);
void SetCDataPenWidth(const TJwwWriteState& S, TCData& A, const TCadAttr& Attr);
// Header fields 27 to 30, built fresh.
void WriteSxfTables(TJwwWriteState& S);

// --- Header and file (jww_write_header.cpp) ---
void WriteJwwHeader(TJwwWriteState& S);

// --- Elements (jww_write_objects.cpp, jww_write_solids.cpp) ---
// The element is left out of every output (frame, line type, kind).
bool JwwElementFiltered(const TJwwWriteState& S, const TCadRec& Rec);
void SetCDataFromRec(TJwwWriteState& S, TCData& A, const TCadRec& Rec);
// The pen colour code of the colour Attr is drawn with by the colour display mode:
// the pen number for pens 1 to 9 and for any colour one of them has, else an SXF colour
// of the file's own (version 420 on) or the nearest of pens 1 to 9.
std::uint16_t JwwPenColourOf(TJwwWriteState& S, const TCadAttr& Attr);
// Puts the colours JwwPenColourOf gave SXF colours into the header's SXF tables.
void FillJwwOwnColours(TJwwWriteState& S);
void WriteJwwObject(TJwwWriteState& S, const TCadRec& Rec, std::int32_t Depth, TAry_InsertBase& Placements);
// WriteJwwObject of Rec moved by (MX, MY), as the moved copy of it writes: points,
// lines, rectangles, vertices, circles and arcs take their moved values without a copy.
void WriteMovedJwwObject(TJwwWriteState& S, const TCadRec& Rec, double MX, double MY);
// Counts one block member placed by an expansion and stops the export with Format's
// refusal once more than JwwExplodeRecordLimit are placed: arrays of blocks that
// insert each other multiply, and a drawing of a few inserts could otherwise become a
// file of billions of elements after hours.
void CountExpandedMember(std::int64_t& Placed, const char* Format);
// The class name of an element kind; nullptr for kinds JWW does not hold.
const char* JwwClassNameOfKind(std::uint8_t Kind);
// The polygon in VertexBuf (final coordinates) as solids; false when none was written.
bool WriteSolidPolygon(TJwwWriteState& S, const TCadRec& Rec);
void WriteFilledPolygon(TJwwWriteState& S, const TCadRec& Rec);
void WriteCircleSolid(TJwwWriteState& S, const TCadRec& Rec, double CX, double CY, double StartA, double ArcA,
                      double Slant);
void WriteEndShape(TJwwWriteState& S, std::uint8_t Code, const TCadRec& Rec, double X, double Y, double Direction,
                   double Size);
std::uint32_t JwwFillColour(const TJwwWriteState& S, const TCadRec& Rec);
void WriteSenObject(TJwwWriteState& S, const TCadRec& Rec, double X1, double Y1, double X2, double Y2);
void WriteEnkoObject(TJwwWriteState& S, const TCadRec& Rec, std::uint8_t Key, double CX, double CY, double R,
                     double StartA, double ArcA, double Tilt, double Ratio);
// The area tests in area-origin-shifted coordinates.
bool PointInJwwArea(const TJwwWriteState& S, double X, double Y);
bool ClipToJwwArea(const TJwwWriteState& S, double& X1, double& Y1, double& X2, double& Y2);
bool ArcInJwwArea(const TJwwWriteState& S, double CX, double CY, double R, double SA, double EA);

// --- Lists (jww_write_lists.cpp) ---
void NumberBlocksAndWriteAreaInserts(TJwwWriteState& S);
void WriteObjectList(TJwwWriteState& S);
void WriteBlockDefinitionList(TJwwWriteState& S);
bool RecordInArea(TJwwWriteState& S, const TCadRec& Rec);
