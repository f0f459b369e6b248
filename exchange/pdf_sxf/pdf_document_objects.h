#pragma once
// The document-level objects of a PDF file: catalog, page tree, page and the
// information dictionary.

#include <cstdint>

#include "exchange/pdf_sxf/pdf_object.h"

class TPDFContents;
class TPDFPages;

class TPDFPage : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;

  TPDFPages* Parent = nullptr;
  TPDFContents* Contents = nullptr;
  std::int32_t Width = 0, Height = 0;  // the media box, points
};

class TPDFPages : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;
  // Creates a page with its content stream and appends it to the kids.
  TPDFPage& AddPage();

  TPDFObjectList<TPDFPage> Kids;
};

class TPDFCatalog : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;

  TPDFPages* Pages = nullptr;
};

class TPDFInfo : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;
};
