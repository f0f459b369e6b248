#pragma once
// The definitions behind the fonts of a PDF document: the keys of each font dictionary.
// Every face becomes a Type0 font with the Shift-JIS CMap "90msp-RKSJ-H" ("-V" for the
// vertical "@" faces) over a CIDFontType2 descendant in Adobe-Japan1 with a font
// descriptor. No font program is embedded; the reader supplies a Japanese font. The
// descendant's width array is built when the file is written, from the characters
// the document showed with it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/text/font_table.h"
#include "exchange/pdf_sxf/pdf_glyph_advances.h"

struct TPDFFontDescriptorDef {
  std::string FontName;
  std::int32_t Flags = 4;
  std::int32_t FontBBox[4] = {-143, -143, 1015, 872};  // left, bottom, right, top
  std::int32_t StemV = 78;
  std::int32_t Ascent = 872;
  std::int32_t CapHeight = 872;
  std::int32_t Descent = -143;
  std::int32_t ItalicAngle = 0;
};

class TPDFFontDef {
public:
  virtual ~TPDFFontDef() = default;
  // The dictionary's own keys, one per line ending in CR LF.
  virtual std::string GetDictionary(TPdfGlyphAdvances& Advances);

  // The face, its installed-font entry and the base font name (the face's PostScript
  // name; "MS-Gothic" for a face that is not installed), passed on to the descendant's
  // name and the descriptor's.
  void SetFontName(const std::string& Name);
  // Remembers every distinct character of a Shift-JIS text, in first-use order.
  void AddUsedChars(const std::string& Text);
  const std::vector<std::string>& UsedChars() const { return Used; }

  std::string Subtype;
  std::string BaseFont;
  std::string FaceName;
  TFontTable FontEntry;
  bool FaceInstalled = false;  // the font table knows the face
  std::unique_ptr<TPDFFontDescriptorDef> Descriptor;
  std::unique_ptr<TPDFFontDef> Descendant;

private:
  std::vector<std::string> Used;
  std::unordered_set<std::string> UsedSet;
};

class TPDFType0FontDef : public TPDFFontDef {
public:
  std::string GetDictionary(TPdfGlyphAdvances& Advances) override;
  std::string Encoding;
};

// The Type0 font of a face.
class TFreeFontDef : public TPDFType0FontDef {
public:
  TFreeFontDef();
  void SetVertical(bool Value);
  bool Vertical() const { return IsVertical; }

private:
  bool IsVertical = false;
};

class TPDFCID2FontDef : public TPDFFontDef {
public:
  // Rebuilds W, then lists the keys.
  std::string GetDictionary(TPdfGlyphAdvances& Advances) override;
  // W from the used characters: the compact form for an installed face whose widths
  // are all 500 or 1000, the exact form otherwise.
  void BuildWidths(TPdfGlyphAdvances& Advances);

  std::int32_t WinCharSet = 0;
  std::string CIDSystemInfo;
  std::int32_t DW = 0;
  std::string W;
};

// The CIDFontType2 descendant of a face, in Adobe-Japan1.
class TFreeFontDFontDef : public TPDFCID2FontDef {
public:
  TFreeFontDFontDef();
};

// The definition of a face: its Type0 font, the descendant and the descriptor.
std::unique_ptr<TFreeFontDef> CreateFontDef(const std::string& FaceName);
