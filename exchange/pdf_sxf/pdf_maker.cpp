/*
 * Keeps a document in memory as a numbered list of objects and writes it in one pass. BeginDoc
 * drops the previous document and creates the catalog, page tree, information dictionary and first
 * page; fonts, images and patterns are appended while drawing goes on. EndDoc writes the objects,
 * noting their offsets for the cross-reference table, then closes an owned stream if asked. The
 * objects themselves stay until the next BeginDoc or the destructor.
 */
#include "exchange/pdf_sxf/pdf_maker.h"

#include <QString>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_document_objects.h"
#include "exchange/pdf_sxf/pdf_fonts.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

namespace {

constexpr char cCrLf[] = "\r\n";

// Face names compare as the platform compares texts without case (full-width letters too).
bool SameFaceName(const std::string& A, const std::string& B) {
  return A == B || SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}

}  // namespace

TPDFMaker::TPDFMaker() : Clock_(NowLocalDateTime) {}

TPDFMaker::~TPDFMaker() { ClearObjects(); }

void TPDFMaker::AdoptObject(std::unique_ptr<TPDFObject> Object) {
  // The number is the list position plus one, because entry 0 of the cross-reference table is
  // reserved. The table is written by position, so objects are appended and not reordered or
  // removed singly.
  Object->ObjectNumber = static_cast<std::int32_t>(Objects.size()) + 1;
  Objects.push_back(std::move(Object));
}

void TPDFMaker::ClearObjects() {
  // Later objects may refer to earlier ones, so they go first.
  while (!Objects.empty()) Objects.pop_back();
  // These lists hold bare pointers into Objects and must be emptied with it. FontNames goes too,
  // since its indices match those of Fonts.
  Fonts.Clear();
  Images.Clear();
  Patterns.Clear();
  PatternResources.Clear();
  Annotations.Clear();
  FontNames.clear();
  Catalog_ = nullptr;
  Info_ = nullptr;
  Page_ = nullptr;
  Contents_ = nullptr;
}

// Contents_ is set by the first NewPage and reset by EndDoc, so it tells whether a document is
// open.
void TPDFMaker::CheckNotWriting() const {
  if (Contents_ != nullptr) throw EPDFError("出力中はサイズ変更はできません。");
}

void TPDFMaker::SetPageWidth(std::int32_t Value) {
  CheckNotWriting();
  if (Value > 0) DefaultWidth = Value;
}

void TPDFMaker::SetPageHeight(std::int32_t Value) {
  CheckNotWriting();
  if (Value > 0) DefaultHeight = Value;
}

void TPDFMaker::BeginDoc(TStream* Stream) {
  if (Stream == nullptr) throw EPDFError("Invarid Stream");
  // Releases a stream still held from an earlier EndDoc(false).
  OwnedStream.reset();
  OpenDocument(Stream);
}

void TPDFMaker::BeginDoc(std::unique_ptr<TStream> Stream) {
  if (!Stream) throw EPDFError("Invarid Stream");
  OwnedStream = std::move(Stream);
  OpenDocument(OwnedStream.get());
}

void TPDFMaker::OpenDocument(TStream* Stream) {
  Stream_ = Stream;
  // Must come before the assignments below, because it resets these same pointers; NewPage comes
  // last because it needs the page tree.
  ClearObjects();
  Catalog_ = &AddObject<TPDFCatalog>();
  Catalog_->Pages = &AddObject<TPDFPages>();
  Info_ = &AddObject<TPDFInfo>();
  Pages_ = 0;
  NewPage(0, 0);
}

TPDFContents& TPDFMaker::GetContents() const {
  if (Contents_ == nullptr) throw EPDFError("BeginDocが呼び出されていません");
  return *Contents_;
}

void TPDFMaker::NewPage(std::int32_t Width, std::int32_t Height) {
  if (Catalog_ == nullptr) throw EPDFError("BeginDocが呼び出されていません");
  TPDFPage& page = Catalog_->Pages->AddPage();
  // Each side falls back separately: with the initial defaults, NewPage(0, 500) gives 596 by 500.
  page.Width = Width == 0 ? DefaultWidth : Width;
  page.Height = Height == 0 ? DefaultHeight : Height;
  Page_ = &page;
  Contents_ = page.Contents;
  ++Pages_;
}

TPDFContents& TPDFMaker::CreateContents() { return AddObject<TPDFContents>(); }

void TPDFMaker::EndDoc(bool FreeStream) {
  if (Stream_ == nullptr) throw EPDFError("BeginDocが呼び出されていません");
  try {
    WriteFile();
  } catch (...) {
    // A failed write ends the document too, so the maker can begin another; the original error
    // goes on to the caller.
    Contents_ = nullptr;
    Stream_ = nullptr;
    if (FreeStream) CloseOwnedStream(false);
    throw;
  }
  // Reset before the stream is closed, because a failing commit throws and must not leave the
  // document open.
  Contents_ = nullptr;
  Stream_ = nullptr;
  if (FreeStream) CloseOwnedStream(true);
}

void TPDFMaker::CloseOwnedStream(bool Written) {
  // Held in a local so the stream is destroyed on every way out, including a throw. A stream of
  // another type needs no more than that.
  const std::unique_ptr<TStream> stream = std::move(OwnedStream);
  if (auto* atomic = dynamic_cast<TAtomicFileWriter*>(stream.get())) {
    // A file that was not written whole never replaces the previous one.
    if (!Written) return atomic->Discard();
    if (!atomic->Commit()) throw EInOutError("ファイルを保存できません: " + atomic->FileName(), atomic->LastError());
  } else if (auto* file = dynamic_cast<TFileStream*>(stream.get())) {
    // A close error is reported only after a complete write; otherwise it would hide the error
    // already on its way from EndDoc.
    if (!file->Close() && Written) throw EInOutError("ファイルを保存できません: " + file->FileName(), file->LastError());
  }
}

void TPDFMaker::WriteFile() {
  TStream& out = *Stream_;
  // Offsets in the cross-reference table count from the start of the file, so writing has to start
  // at 0.
  if (!out.SetPosition(0)) throw EInOutError("PDF: 書き込みに失敗しました");
  WritePdfText(out, "%PDF-1.4 \r\n");
  std::vector<std::int64_t> offsets;
  offsets.reserve(Objects.size());
  // WriteBody must not add objects: growing the vector would invalidate this loop.
  for (const auto& object : Objects) {
    // Taken before the "n 0 obj" line, which is where a table entry must point. The header takes
    // 11 bytes, so the first object has offset 11.
    offsets.push_back(out.Position());
    WritePdfText(out, std::to_string(object->Number()) + " 0 obj" + cCrLf);
    object->WriteBody(out);
    WritePdfText(out, std::string("endobj") + cCrLf);
  }
  WriteCrossReference(offsets, out.Position());
}

void TPDFMaker::WriteCrossReference(const std::vector<std::int64_t>& Offsets, std::int64_t XrefOffset) {
  // Counts entry 0 as well: 12 objects give 13.
  const std::string size = std::to_string(Offsets.size() + 1);
  std::string text = std::string("xref") + cCrLf + "0 " + size + cCrLf + "0000000000 65535 f" + cCrLf;
  text.reserve(text.size() + 20 * Offsets.size() + 128);
  // Readers find entries by multiplication, so each has to be exactly 20 bytes: ten digits, "
  // 00000 n" and CR LF.
  for (std::int64_t offset : Offsets) text += OffsetToStr(offset) + " 00000 n" + cCrLf;
  text += std::string("trailer") + cCrLf + "<<" + cCrLf;
  text += "/Size " + size + cCrLf;
  text += "/Root " + Catalog_->Ref() + cCrLf;
  text += "/Info " + Info_->Ref() + cCrLf;
  text += std::string(">>") + cCrLf + "startxref" + cCrLf + std::to_string(XrefOffset) + cCrLf + "%%EOF";
  WritePdfText(*Stream_, text);
}

TPDFFont& TPDFMaker::AddFont(const std::string& FaceName) {
  for (std::size_t i = 0; i < FontNames.size(); ++i)
    if (SameFaceName(FontNames[i], FaceName)) return *Fonts.Items(static_cast<std::int32_t>(i));
  TPDFFont& font = AddObject<TPDFFont>();
  font.Index = Fonts.Add(&font);
  // The definition must be in place before SetFontName, which passes the name to it.
  font.SetFontDef(CreateFontDef(FaceName));
  font.SetFontName(FaceName);
  FontNames.push_back(FaceName);
  return font;
}

std::int32_t TPDFMaker::AddImage(const TPDFImage& Image) {
  // A repeated picture returns the first one's index and adds no object.
  for (TPDFXObject* existing : Images)
    if (SameBitmap(existing->Image().Bitmap, Image.Bitmap)) return existing->Index;
  TPDFXObject& object = AddObject<TPDFXObject>();
  object.SetImage(Image);
  object.Index = Images.Add(&object);
  return object.Index;
}

std::int32_t TPDFMaker::AddPattern(TPDFContents* Contents, float Width, float Height) {
  TPDFPattern& pattern = AddObject<TPDFPattern>();
  // A pattern without a cell gets an empty one of its own, numbered after it.
  pattern.Contents = Contents != nullptr ? Contents : &CreateContents();
  TPDFPatternRes& resources = AddObject<TPDFPatternRes>();
  // The pattern keeps the number of its resource dictionary and writes the reference from it.
  pattern.ResourcesObject = resources.Number();
  pattern.Width = Width;
  pattern.Height = Height;
  pattern.PatternNumber = Patterns.Add(&pattern) + 1;
  PatternResources.Add(&resources);
  return pattern.PatternNumber;
}
