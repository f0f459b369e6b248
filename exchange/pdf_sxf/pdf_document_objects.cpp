/*
 * Writes the dictionaries that frame a PDF document: the catalog, the page tree, the pages and the
 * document information. Each WriteBody gathers its lines in a string and passes it to WritePdfText
 * in one call, and objects name one another through Ref. A page lists the fonts, patterns and
 * images of the whole document, taken from Maker, so these collections must be complete before a
 * page is written.
 */
#include "exchange/pdf_sxf/pdf_document_objects.h"

#include <utility>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_fonts.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"

namespace {

constexpr char cCrLf[] = "\r\n";

// One line of a dictionary.
void Line(std::string& Text, const std::string& Item) {
  Text += Item;
  Text += cCrLf;
}

// "/Font <<" with one "/F<n> <obj> 0 R" line per resource, then ">>".
template <class T, class TName>
void ResourceLines(std::string& Text, const char* Title, const TPDFObjectList<T>& List, TName NameOf) {
  // An empty list writes neither title nor closing line, so the page gets no empty dictionary.
  if (List.Count() == 0) return;
  Line(Text, Title);
  for (const T* item : List) Line(Text, NameOf(*item) + " " + item->Ref());
  Line(Text, ">>");
}

}  // namespace

// The 0 is the generation number. ObjectNumber must be final before another object writes this
// reference.
std::string TPDFObject::Ref() const { return std::to_string(ObjectNumber) + " 0 R"; }

void TPDFCatalog::WriteBody(TStream& Stream) {
  std::string text;
  Line(text, "<<");
  Line(text, "/Type /Catalog");
  Line(text, "/Pages " + Pages->Ref());
  Line(text, ">>");
  WritePdfText(Stream, text);
}

// Every page gets a content stream of its own, and the order of the calls is the page order, since
// Kids is written in sequence.
TPDFPage& TPDFPages::AddPage() {
  TPDFPage& page = Maker.AddObject<TPDFPage>();
  page.Contents = &Maker.AddObject<TPDFContents>();
  page.Parent = this;
  Kids.Add(&page);
  return page;
}

void TPDFPages::WriteBody(TStream& Stream) {
  std::string text;
  Line(text, "<<");
  Line(text, "/Kids " + Kids.RefArray());
  Line(text, "/Count " + std::to_string(Kids.Count()));
  Line(text, "/Type /Pages");
  Line(text, ">>");
  WritePdfText(Stream, text);
}

void TPDFPage::WriteBody(TStream& Stream) {
  const bool fonts = Maker.Fonts.Count() > 0, images = Maker.Images.Count() > 0;
  const bool patterns = Maker.Patterns.Count() > 0;
  std::string text;
  Line(text, "<<");
  Line(text, "/Type /Page");
  Line(text, "/Parent " + Parent->Ref());
  Line(text, "/MediaBox [ 0 0 " + std::to_string(Width) + " " + std::to_string(Height) + " ]");
  Line(text, "/Resources <<");
  // CSP is the name SelectPatternColorSpace writes, so the two must change together. DeviceRGB is
  // the space of the colour components given along with a pattern.
  if (patterns) Line(text, "/ColorSpace <</CSP [/Pattern /DeviceRGB]>>");
  // The names F, P and Im with their numbers must match those the content streams write in
  // SetFont, SetPatternColor and DoImage; a name missing here could not be resolved by a reader.
  ResourceLines(text, "/Font <<", Maker.Fonts, [](const TPDFFont& f) { return "/F" + std::to_string(f.Index); });
  ResourceLines(text, "/Pattern <<", Maker.Patterns,
                [](const TPDFPattern& p) { return "/P" + std::to_string(p.PatternNumber); });
  ResourceLines(text, "/XObject <<", Maker.Images,
                [](const TPDFXObject& x) { return "/Im" + std::to_string(x.Index); });
  Line(text, std::string("/ProcSet [ /PDF ") + (fonts ? "/Text " : "") + (images ? "/ImageC" : "") + "]");
  Line(text, ">>");
  Line(text, "/Contents " + Contents->Ref());
  if (Maker.Annotations.Count() > 0) Line(text, "/Annots " + Maker.Annotations.RefArray());
  Line(text, ">>");
  WritePdfText(Stream, text);
}

void TPDFInfo::WriteBody(TStream& Stream) {
  std::string text;
  Line(text, "<<");
  Line(text, "/CreationDate (" + PdfDateText(Maker.Now()) + ")");
  // A hexadecimal string needs no escaping, whatever characters the text holds.
  Line(text, "/Creator <" + ToPDFUnicodeHex(Maker.Creator) + ">");
  Line(text, "/Producer (Zemra PDF 0.97)");
  // An entry without a text is left out, so readers show none rather than an empty one.
  const std::pair<const char*, const std::string*> texts[] = {
      {"/Author", &Maker.Author}, {"/Title", &Maker.Title}, {"/Subject", &Maker.Subject}};
  for (const auto& t : texts)
    if (!t.second->empty()) Line(text, std::string(t.first) + " <" + ToPDFUnicodeHex(*t.second) + ">");
  Line(text, ">>");
  WritePdfText(Stream, text);
}
