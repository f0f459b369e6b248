#pragma once
// The PDF 1.4 document writer. A document is opened on an output stream, drawn into
// through the current page's content stream, given fonts, pictures and tiling patterns
// on the way, and closed: only then is the whole file written, in one pass, from the
// objects held in memory.
//
//   TPDFMaker maker;
//   maker.SetPageWidth(842); maker.Title = "...";
//   maker.BeginDoc(std::make_unique<TAtomicFileWriter>(path));
//   maker.GetContents().DrawLine(...);
//   maker.EndDoc(true);   // writes, then puts the file in place
//
// Misuse raises EPDFError with the message for the user; a failed write raises the
// platform's input/output error out of EndDoc.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/pdf_sxf/pdf_format.h"
#include "exchange/pdf_sxf/pdf_glyph_advances.h"
#include "exchange/pdf_sxf/pdf_object.h"

class TPDFCatalog;
class TPDFContents;
class TPDFFont;
class TPDFImage;
class TPDFInfo;
class TPDFPage;
class TPDFPages;
class TPDFPattern;
class TPDFPatternRes;
class TPDFXObject;

class TPDFMaker {
public:
  TPDFMaker();
  ~TPDFMaker();
  TPDFMaker(const TPDFMaker&) = delete;
  TPDFMaker& operator=(const TPDFMaker&) = delete;

  // The default page size in points; a value <= 0 is ignored. Raises while a document
  // is open.
  void SetPageWidth(std::int32_t Value);
  void SetPageHeight(std::int32_t Value);
  std::int32_t PageWidth() const { return DefaultWidth; }
  std::int32_t PageHeight() const { return DefaultHeight; }

  // Opens a document and its first page on a stream the caller keeps (null raises
  // "Invarid Stream").
  void BeginDoc(TStream* Stream);
  // The same on a stream the maker takes over: EndDoc(true) closes it, and an atomic
  // file writer is put in place only when the whole file was written.
  void BeginDoc(std::unique_ptr<TStream> Stream);
  // The current page's content stream; raises when no document is open.
  TPDFContents& GetContents() const;
  // Appends a page (0 = the default size) and makes its content stream current.
  void NewPage(std::int32_t Width, std::int32_t Height);
  // Writes the file, then ends the document, also when writing fails; FreeStream
  // closes a stream handed over to the maker.
  void EndDoc(bool FreeStream);

  // The font of a face, registered on first use (face names compare without case).
  TPDFFont& AddFont(const std::string& FaceName);
  // The index of the image XObject holding Image's bitmap, added when no earlier one
  // holds the same bitmap.
  std::int32_t AddImage(const TPDFImage& Image);
  // A new uncoloured tiling pattern of one cell drawn in Contents (null: the pattern
  // makes its own); returns the pattern number, 1 for the first.
  std::int32_t AddPattern(TPDFContents* Contents, float Width, float Height);
  // A content stream for a pattern cell, an object of the document like every other.
  TPDFContents& CreateContents();

  // Creates an object of the document: it takes the next number and the maker owns it.
  template <class T, class... TArgs>
  T& AddObject(TArgs&&... Args) {
    auto object = std::make_unique<T>(*this, std::forward<TArgs>(Args)...);
    T& ref = *object;
    AdoptObject(std::move(object));
    return ref;
  }

  std::int32_t ImageCount() const { return Images.Count(); }
  std::int32_t ObjectCount() const { return static_cast<std::int32_t>(Objects.size()); }
  std::int32_t PageCount() const { return Pages_; }

  // The clock of the creation date (the local time by default).
  void SetClock(std::function<TPdfDateTime()> Clock) { Clock_ = std::move(Clock); }
  TPdfDateTime Now() const { return Clock_(); }

  // Glyph advances of the faces the document writes with, measured once per character.
  TPdfGlyphAdvances& GlyphAdvances() { return Advances; }

  // Shift-JIS texts of the information dictionary.
  std::string Title, Author, Subject, Creator;
  bool UseOutlines = false;  // nothing sets it: no outline is ever written

  // The resources of the document, listed by every page.
  TPDFObjectList<TPDFFont> Fonts;
  TPDFObjectList<TPDFXObject> Images;
  TPDFObjectList<TPDFPattern> Patterns;
  TPDFObjectList<TPDFPatternRes> PatternResources;
  TPDFObjectList<> Annotations;  // always empty

  TPDFCatalog* Catalog() const { return Catalog_; }
  TPDFInfo* Info() const { return Info_; }
  TPDFPage* Page() const { return Page_; }

private:
  void AdoptObject(std::unique_ptr<TPDFObject> Object);
  void ClearObjects();
  void OpenDocument(TStream* Stream);
  void WriteFile();
  void WriteCrossReference(const std::vector<std::int64_t>& Offsets, std::int64_t XrefOffset);
  void CloseOwnedStream(bool Written);
  void CheckNotWriting() const;

  TStream* Stream_ = nullptr;
  std::unique_ptr<TStream> OwnedStream;
  std::vector<std::unique_ptr<TPDFObject>> Objects;
  std::vector<std::string> FontNames;  // parallel to Fonts: the face each was asked for
  TPDFCatalog* Catalog_ = nullptr;
  TPDFInfo* Info_ = nullptr;
  TPDFPage* Page_ = nullptr;
  TPDFContents* Contents_ = nullptr;
  std::int32_t Pages_ = 0;
  std::int32_t DefaultWidth = 596, DefaultHeight = 842;
  std::function<TPdfDateTime()> Clock_;
  TPdfGlyphAdvances Advances;
};
