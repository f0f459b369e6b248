#pragma once
// The font objects of a PDF document: a Type0 font per face, its CIDFont descendant
// and the descendant's font descriptor, numbered one after another.

#include <cstdint>
#include <memory>
#include <string>

#include "exchange/pdf_sxf/pdf_font_defs.h"
#include "exchange/pdf_sxf/pdf_object.h"

class TPDFFontDescriptor : public TPDFObject {
public:
  TPDFFontDescriptor(TPDFMaker& Maker, const TPDFFontDescriptorDef& Def) : TPDFObject(Maker), Def(Def) {}
  void WriteBody(TStream& Stream) override;

private:
  const TPDFFontDescriptorDef& Def;  // owned by the font definition
};

class TPDFFont : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;

  // Takes the definition of a registered face; creates the descendant font and the
  // descriptor objects the definition asks for.
  void SetFontDef(std::unique_ptr<TPDFFontDef> NewDef);
  void SetFontName(const std::string& FaceName);

  TPDFFontDef& Def() const { return *FontDef; }
  // The definition that collects the characters written with the font.
  TPDFFontDef& UsedCharsDef() const { return Descendant != nullptr ? Descendant->Def() : *FontDef; }

  std::int32_t Index = 0;  // n of /F<n>; 0 for a descendant
  std::string Name;        // the face it was registered under
  TPDFFontDescriptor* Descriptor = nullptr;
  TPDFFont* Descendant = nullptr;

private:
  void AttachDef(TPDFFontDef& NewDef);

  std::unique_ptr<TPDFFontDef> OwnedDef;  // a descendant's definition belongs to its parent's
  TPDFFontDef* FontDef = nullptr;
};
