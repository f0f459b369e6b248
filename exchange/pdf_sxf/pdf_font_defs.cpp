/*
 * Builds the dictionary text of a composite Japanese font: a Type0 font that reads Shift-JIS
 * codes, and a CID font below it that holds the glyph widths. CreateFontDef makes the pair and
 * gives both the same base font name. Characters are collected while text is written, and the
 * width array is computed from them only when the CID font's dictionary is requested, so that
 * request has to come after the last character is added.
 */
#include "exchange/pdf_sxf/pdf_font_defs.h"

#include "exchange/pdf_sxf/pdf_format.h"
#include "exchange/pdf_sxf/pdf_width_array.h"
#include "exchange/pdf_sxf/sjis_cid.h"
#include "platform/codepage.h"

namespace {

constexpr char cCrLf[] = "\r\n";

// Key brings its own slash; the one before the value is added here.
std::string NameLine(const char* Key, const std::string& Value) {
  return std::string(Key) + " /" + PdfNameText(Value) + cCrLf;
}

}  // namespace

std::string TPDFFontDef::GetDictionary(TPdfGlyphAdvances&) { return std::string(); }

void TPDFFontDef::SetFontName(const std::string& Name) {
  FaceName = Name;
  GetFontTableByFaceName(Name, 0, FontEntry);
  FaceInstalled = FontTableHasFace(Name);
  BaseFont = FontEntry.PostScriptName;
  if (Descendant) Descendant->BaseFont = BaseFont;
  if (Descriptor) Descriptor->FontName = BaseFont;
}

void TPDFFontDef::AddUsedChars(const std::string& Text) {
  // Through UTF-16 and back, so each entry is the code page's own form of a character.
  for (char16_t unit : CodePageToUtf16(cpShiftJis, Text)) {
    // One UTF-16 unit is enough, since the characters of Shift-JIS all lie in the basic plane. The
    // set drops repeats while Used keeps the order of first use: "ABA" adds A, then B.
    std::string ch = Utf16ToCodePage(cpShiftJis, std::u16string_view(&unit, 1));
    if (UsedSet.insert(ch).second) Used.push_back(std::move(ch));
  }
}

std::string TPDFType0FontDef::GetDictionary(TPdfGlyphAdvances&) {
  return NameLine("/Subtype", Subtype) + NameLine("/BaseFont", BaseFont) + NameLine("/Encoding", Encoding);
}

TFreeFontDef::TFreeFontDef() {
  Subtype = "Type0";
  // This predefined CMap maps Shift-JIS bytes to CIDs; its -V twin substitutes the vertical glyph
  // forms.
  Encoding = "90msp-RKSJ-H";
  Descendant = std::make_unique<TFreeFontDFontDef>();
}

void TFreeFontDef::SetVertical(bool Value) {
  if (Value == IsVertical) return;
  IsVertical = Value;
  Encoding = Value ? "90msp-RKSJ-V" : "90msp-RKSJ-H";
}

TFreeFontDFontDef::TFreeFontDFontDef() {
  Subtype = "CIDFontType2";
  WinCharSet = 128;
  // Must name the character collection the CMap maps into, or the CIDs would select other glyphs.
  // The enclosing brackets are added in GetDictionary.
  CIDSystemInfo = std::string("/Registry(Adobe)") + cCrLf + "/Ordering(Japan1)" + cCrLf + "/Supplement 2";
  // Width of a CID that has no entry in W: one full em.
  DW = 1000;
  Descriptor = std::make_unique<TPDFFontDescriptorDef>();
}

void TPDFCID2FontDef::BuildWidths(TPdfGlyphAdvances& Advances) {
  std::vector<TCidWidth> pairs;
  pairs.reserve(UsedChars().size());
  bool onlyHalfAndFull = true;
  for (const std::string& ch : UsedChars()) {
    const std::u16string units = CodePageToUtf16(cpShiftJis, ch);
    // Advances at a height of 10000 pixels, in thousandths of the height.
    const auto advance = units.empty() ? 0 : static_cast<std::int32_t>(Advances.Advance(FaceName, units[0]));
    // The division truncates: 5009 becomes 500 and still counts as half width, while 5560 becomes
    // 556 and rules out the compact form.
    const TCidWidth pair{SjisToCid(ch), advance / 10};
    onlyHalfAndFull = onlyHalfAndFull && (pair.Width == 500 || pair.Width == 1000);
    pairs.push_back(pair);
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const TCidWidth& A, const TCidWidth& B) { return A.Cid < B.Cid; });
  // The compact form drops every width but 500 and 1000, which would spread a
  // proportional face in the viewer: it serves only faces that have no other widths.
  const bool compact = FaceInstalled && onlyHalfAndFull;
  W = "[" + (compact ? CompactWidthArray(pairs) : ExactWidthArray(pairs)) + "]";
}

std::string TPDFCID2FontDef::GetDictionary(TPdfGlyphAdvances& Advances) {
  // W is rebuilt on each call, so it covers the characters known at that moment.
  BuildWidths(Advances);
  std::string text = NameLine("/Subtype", Subtype) + NameLine("/BaseFont", BaseFont);
  text += "/WinCharSet /" + std::to_string(WinCharSet) + cCrLf;
  text += std::string("/CIDSystemInfo <<") + cCrLf + CIDSystemInfo + cCrLf + ">>" + cCrLf;
  text += "/DW " + std::to_string(DW) + cCrLf;
  text += "/W " + W + cCrLf;
  return text;
}

std::unique_ptr<TFreeFontDef> CreateFontDef(const std::string& FaceName) {
  auto def = std::make_unique<TFreeFontDef>();
  def->SetFontName(FaceName);
  // By Windows convention a leading @ names the vertical variant of a face.
  def->SetVertical(!FaceName.empty() && FaceName[0] == '@');
  // SetFontName passes down only the base font name, but BuildWidths measures glyphs by face name.
  def->Descendant->FaceName = FaceName;
  return def;
}
