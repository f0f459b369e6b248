#pragma once
// The cell model of the rich-text editor of drawing texts: beside every line of text,
// one format record (a cell) per byte of the line plus one line-head cell, the
// containers that hold them, and the string list that reports every change so the
// editor can keep the cells in step with the lines.
//
// Cell 0 of a line is its head: the format of an empty line and of the line start.
// Cell k (1..length) belongs to byte k - 1; both bytes of a double-byte character have
// a cell, and drawing and measuring read the lead byte's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a change of a cell touched (a 16-bit set).
using TCellChanges = std::uint16_t;
enum : TCellChanges {
  ccWidth = 1,
  ccHeight = 2,
  ccPixelWidth = 4,
  ccPixelHeight = 8,
  ccFontName = 16,
  ccSpace = 32,
  ccPixelSpace = 64,
  ccColor = 128,
  ccColorMode = 256,
  ccBold = 512,
  ccItalic = 1024,
  ccUnderline = 2048,
  ccStrikeOut = 4096,
};

// Style bits of a cell (the platform's font-style set).
enum : std::uint8_t {
  csBold = 1,
  csItalic = 2,
  csUnderline = 4,
  csStrikeOut = 8,
};

// The platform's default face, which "Default" stands for.
extern const char CellDefaultFaceName[];

// One character's format and its measured metrics.
class TCellInfo {
public:
  using TOnChange = std::function<void(TCellInfo& Sender, TCellChanges Changes)>;

  TCellInfo() = default;
  // A copy has no change handler of its own; Assign copies with change detection.
  TCellInfo(const TCellInfo& Other);
  TCellInfo& operator=(const TCellInfo& Other);

  bool Measured = false;       // RefTextWidth, RefTextHeight and RefSize are valid
  double RefTextWidth = 0;     // pixels, at the reference size
  double RefTextHeight = 0;
  std::int32_t RefSize = 10000;
  bool Proportional = false;   // the cell's font has variable pitch
  double Advance = 0;          // pixels from this character's start to the next, before spacing
  double BoxHeight = 0;
  double Width = 12.0;         // user units
  double Height = 12.0;
  std::int32_t PixelWidth = 0;
  std::int32_t PixelHeight = 0;
  double Space = 0;            // extra spacing after the character, user units
  std::int32_t PixelSpace = 0;
  std::int32_t PixelAdvance = 0;
  std::int32_t PixelTextHeight = 0;
  std::string FontName = "ＭＳ ゴシック";
  std::int32_t Color = 0;      // Windows colour value
  std::uint8_t Styles = 0;     // csBold, csItalic, csUnderline, csStrikeOut
  TOnChange OnChange;          // bound only on the editor's caret format
  std::uint8_t ColorMode = 0;  // 0 Color, 1 layer, 2 pen, 3 block colour of the editor

  void Changed(TCellChanges Changes);
  // Copies Source (not its change handler), reporting what differed.
  void Assign(const TCellInfo& Source);

  void SetWidth(double Value);
  void SetHeight(double Value);
  void SetSpace(double Value);
  void SetFontName(const std::string& Name);
  void SetColor(std::int32_t Value);
  void SetStyles(std::uint8_t Value);
  void SetColorMode(std::uint8_t Value);
  void SetPixelWidth(std::int32_t Value) { PixelWidth = Value; }
  void SetPixelHeight(std::int32_t Value) { PixelHeight = Value; }
  void SetPixelSpace(std::int32_t Value) { PixelSpace = Value; }
  void SetPixelAdvance(std::int32_t Value) { PixelAdvance = Value; }
  void SetPixelTextHeight(std::int32_t Value) { PixelTextHeight = Value; }
  // Sets what differs of the seven values and reports it in one notification. The font
  // name is compared without regard to case.
  void SetAll(const std::string& FontName, std::int32_t Color, double Width, double Height, double Space,
              std::uint8_t Styles, std::uint8_t ColorMode);

private:
  void CopyFields(const TCellInfo& Other);
};

// The cells of one line; the line owns them.
class TCellItem {
public:
  std::int32_t Count() const { return static_cast<std::int32_t>(Cells.size()); }
  TCellInfo& Items(std::int32_t K);
  const TCellInfo& Items(std::int32_t K) const;
  std::int32_t Add(std::unique_ptr<TCellInfo> Cell);
  void Insert(std::int32_t K, std::unique_ptr<TCellInfo> Cell);
  void Delete(std::int32_t K);
  void Clear() { Cells.clear(); }
  void AssignCell(std::int32_t K, const TCellInfo& Source) { Items(K).Assign(Source); }
  // Takes cell K out of the line.
  std::unique_ptr<TCellInfo> Extract(std::int32_t K);

private:
  std::vector<std::unique_ptr<TCellInfo>> Cells;
};

// The lines of cells. Indices outside the range raise std::range_error with the
// message "リストのインデックスが範囲を超えています (index)".
class TCells {
public:
  std::int32_t Count() const { return CountValue; }
  std::int32_t Capacity() const { return CapacityValue; }
  TCellItem* Items(std::int32_t I) const;
  void Put(std::int32_t I, std::unique_ptr<TCellItem> Item);
  std::int32_t Add(std::unique_ptr<TCellItem> Item);
  void Insert(std::int32_t I, std::unique_ptr<TCellItem> Item);
  // Frees item I; an index outside the items only sounds the beep.
  void Delete(std::int32_t I);
  // Growing fills with empty entries; shrinking frees the items from the last down.
  void SetCount(std::int32_t N);
  void Clear();
  void Exchange(std::int32_t I1, std::int32_t I2);

private:
  void Grow();
  std::int32_t CountValue = 0;
  std::vector<std::unique_ptr<TCellItem>> Item;  // Capacity entries, Count in use
  std::int32_t CapacityValue = 0;
};

// A growable list of 32-bit integers.
class TCells_Int {
public:
  std::int32_t Count() const { return CountValue; }
  std::int32_t Add(std::int32_t Value);
  std::int32_t Get(std::int32_t I) const;
  void Put(std::int32_t I, std::int32_t Value);

private:
  std::int32_t CountValue = 0;
  std::vector<std::int32_t> Item;
  std::int32_t Capacity = 0;
};

// One integer list per line (the editor's line heights: element 0 of list i is the
// height of line i in pixels).
class TCells_AryInt {
public:
  std::int32_t Count() const { return static_cast<std::int32_t>(Lists.size()); }
  std::int32_t Add(std::unique_ptr<TCells_Int> List);
  TCells_Int& Items(std::int32_t I) const;
  void Delete(std::int32_t I);
  void Clear();

private:
  std::vector<std::unique_ptr<TCells_Int>> Lists;
};

// The editor's lines: a string list that reports every change to its owner. Each
// notification is bound by the owner; OnPut stays unbound in the editor.
class TCustomStrings {
public:
  using TNotify = std::function<void(TCustomStrings& Sender)>;
  using TIndexNotify = std::function<void(TCustomStrings& Sender, std::int32_t Index)>;
  using TPairNotify = std::function<void(TCustomStrings& Sender, std::int32_t A, std::int32_t B)>;

  std::int32_t Count() const { return static_cast<std::int32_t>(Strings.size()); }
  const std::string& operator[](std::int32_t I) const;
  const std::vector<std::string>& Items() const { return Strings; }

  // Strings are taken up to their first NUL character.
  std::int32_t Add(const std::string& S);
  std::int32_t AddObject(const std::string& S, void* Object);
  void Insert(std::int32_t Index, const std::string& S);
  void Put(std::int32_t Index, const std::string& S);
  void Delete(std::int32_t Index);
  void Clear();
  void Exchange(std::int32_t Index1, std::int32_t Index2);
  // A delete and an insert (each notified), then OnMoved.
  void Move(std::int32_t CurIndex, std::int32_t NewIndex);
  void AddStrings(const TCustomStrings& Source);
  // Clears (OnCleared) and adds every string without OnAdded, then OnAssigned once.
  void Assign(const TCustomStrings& Source);
  void Assign(const std::vector<std::string>& Source);

  TNotify OnAssigned, OnCleared, OnAdded;
  TIndexNotify OnDeleted, OnInserted, OnPut;
  TPairNotify OnExchanged, OnMoved;

private:
  void CheckIndex(std::int32_t Index, std::int32_t Limit) const;
  std::vector<std::string> Strings;
  std::vector<void*> Objects;
};

// The byte types of S, one per byte: 1 single-byte character, 2 lead byte, 5 trail
// byte, 3 the half-width voiced-sound mark 0xDE, 4 the semi-voiced mark 0xDF. True when
// S holds a single-byte character. Map grows to S's length when shorter.
bool MakeByteTypeMap(const std::string& S, std::vector<std::uint8_t>& Map);

struct TCellPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
struct TCellRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Edges included.
bool PointInRect(const TCellPoint& P, const TCellRect& R);
void SwapInts(std::int32_t& A, std::int32_t& B);
// Puts (Col1, Line1) before (Col2, Line2) in text order.
void OrderPositions(std::int32_t& Col1, std::int32_t& Line1, std::int32_t& Col2, std::int32_t& Line2);
