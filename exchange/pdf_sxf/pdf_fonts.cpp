/*
 * Turns one face definition into linked document objects and writes their dictionaries. SetFontDef
 * creates the descriptor and descendant objects, SetFontName then passes the face through the
 * definitions, and WriteBody runs when the maker writes the file, by which time every object it
 * refers to has its number.
 */
#include "exchange/pdf_sxf/pdf_fonts.h"

#include "exchange/pdf_sxf/pdf_format.h"
#include "exchange/pdf_sxf/pdf_maker.h"

namespace {

constexpr char cCrLf[] = "\r\n";

std::string Line(const std::string& Text) { return Text + cCrLf; }

}  // namespace

void TPDFFont::SetFontDef(std::unique_ptr<TPDFFontDef> NewDef) {
  OwnedDef = std::move(NewDef);
  AttachDef(*OwnedDef);
}

// Recurses down the definition: font object 7 whose descendant carries the descriptor gets
// descendant 8 and descriptor 9.
void TPDFFont::AttachDef(TPDFFontDef& NewDef) {
  FontDef = &NewDef;
  // The new object keeps a reference into the definition, not a copy, so the definition must live
  // until the file is written.
  if (NewDef.Descriptor) Descriptor = &Maker.AddObject<TPDFFontDescriptor>(*NewDef.Descriptor);
  if (NewDef.Descendant) {
    Descendant = &Maker.AddObject<TPDFFont>();
    NewDef.Descendant->SetFontName(NewDef.FaceName);
    Descendant->AttachDef(*NewDef.Descendant);
  }
}

// Call after SetFontDef, which sets FontDef.
void TPDFFont::SetFontName(const std::string& FaceName) {
  Name = FaceName;
  FontDef->SetFontName(FaceName);
}

void TPDFFont::WriteBody(TStream& Stream) {
  std::string text = Line("<<") + Line("/Type /Font") + Line("/Name /F" + std::to_string(Index));
  text += FontDef->GetDictionary(Maker.GlyphAdvances());
  if (Descriptor != nullptr) text += Line("/FontDescriptor " + Descriptor->Ref());
  if (Descendant != nullptr) text += Line("/DescendantFonts [" + Descendant->Ref() + "]");
  text += Line(">>");
  WritePdfText(Stream, text);
}

void TPDFFontDescriptor::WriteBody(TStream& Stream) {
  const auto& box = Def.FontBBox;
  // Escaped because a blank in the name would end it; it becomes "#20".
  std::string text = Line("<<") + Line("/Type /FontDescriptor") + Line("/FontName /" + PdfNameText(Def.FontName));
  text += Line("/Flags " + std::to_string(Def.Flags));
  text += Line("/FontBBox [ " + std::to_string(box[0]) + " " + std::to_string(box[1]) + " " +
               std::to_string(box[2]) + " " + std::to_string(box[3]) + " ]");
  text += Line("/StemV " + std::to_string(Def.StemV));
  text += Line("/Ascent " + std::to_string(Def.Ascent));
  text += Line("/CapHeight " + std::to_string(Def.CapHeight));
  text += Line("/Descent " + std::to_string(Def.Descent));
  text += Line("/ItalicAngle " + std::to_string(Def.ItalicAngle));
  text += Line(">>");
  WritePdfText(Stream, text);
}
