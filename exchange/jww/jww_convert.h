#pragma once
// Conversion of JWW objects into entity records: the common attributes (entity id,
// line type, pen, colour, layer, width), the coordinate mapping and one converter per
// class. A converter appends the records of one object to an array.
//
// Coordinates map in one of two ways. In the drawing, a file value v of an object in
// layer group g becomes v * group scale(g) * Scale + origin, lengths the same without
// the origin, text sizes v * TextScale * group scale(g). In block mode (the contents of
// block definitions, and of inserts exploded, which their placement moves) an x and a
// y scale given with the call replace all of these, no origin is added, and the records
// belong to the block given with the call.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/jww/jww_header.h"
#include "exchange/jww/jww_objects.h"
#include "exchange/jww/jww_read_options.h"

// Where a converted object goes.
struct TJwwPlacement {
  bool BlockMode = false;
  double XScale = 1;            // block mode only
  double YScale = 1;
  std::uint32_t OwnerBlock = 0; // the owning block id of the records
};

// A picture reference text: "^@BM" and comma-separated items (file, width, height,
// three more, the rotation in degrees).
extern const char* const JwwPictureTextPrefix;  // "^@BM"

class TJwwConverter {
public:
  // JwwFolder: the folder of the file being read (relative picture paths start there).
  TJwwConverter(const TJWWHead& Head, const TJwwReadOptions& Options, TJwwTarget& Target,
                const std::string& JwwFolder);

  void Convert(const TCDataSen& S, const TJwwPlacement& P, TAry_CadRec& Out);
  void Convert(const TCDataEnko& E, const TJwwPlacement& P, TAry_CadRec& Out);
  void Convert(const TCDataTen& T, const TJwwPlacement& P, TAry_CadRec& Out);
  void Convert(const TCDataMoji& M, const TJwwPlacement& P, TAry_CadRec& Out);
  void Convert(const TCDataSolid& S, const TJwwPlacement& P, TAry_CadRec& Out);
  void Convert(const TCDataSunpou& D, const TJwwPlacement& P, TAry_CadRec& Out);

  // The scale of layer group Group: 1 when group scales are ignored; a group above 15
  // throws EJwwReadError.
  double GroupScale(std::uint16_t Group) const;
  // Layer group * 16 + layer; above 255 throws EJwwReadError.
  std::uint8_t LayerOf(const TCData& A) const;
  // The line type of a pen style.
  std::uint16_t LineTypeOf(std::uint8_t PenStyle) const;

  // A record with the common attributes of A: a new entity id, the owner, the template
  // attributes with line type, pen, line colour, layer and width from A.
  TCadRec NewRecord(const TCData& A, const TJwwPlacement& P);

private:
  struct TScales {
    double SX, SY;     // coordinates and lengths
    double OX, OY;     // origin added to coordinates
    double TextX, TextY;  // text width and spacing, text height
  };
  TScales ScalesFor(const TCData& A, const TJwwPlacement& P) const;
  std::int32_t PenColour(std::uint16_t PenColor) const;
  void ConvertCircleSolid(const TCDataSolid& S, const TJwwPlacement& P, TAry_CadRec& Out);
  void AddArrowHead(const TCDataTen& T, const TJwwPlacement& P, double X, double Y, TAry_CadRec& Out);
  std::uint8_t MatchedTextStyle(const TCDataMoji& M, const TCadRec& Rec) const;
  std::string DecoratedText(const TCDataMoji& M, const std::string& FontName) const;
  // A reference to an existing picture file becomes a picture record; false when the
  // text is no such reference (it stays a text).
  bool ConvertPictureFile(const TCDataMoji& M, const TScales& S, TCadRec& Rec);

  const TJWWHead& Head;
  const TJwwReadOptions& Options;
  TJwwTarget& Target;
  std::string Folder;
};

// A picture reference's rotation: item 6 in degrees, as radians; 0 when absent.
double JwwPictureAngle(const std::vector<std::string>& Items);
