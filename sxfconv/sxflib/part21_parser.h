#pragma once
// The clear-text encoding of the exchange structure (ISO 10303-21) that both SXF files
// use: the header and data sections, entity instances (simple and complex) with their
// parameters, and the comments between them, which carry an SFC file's features.
// Strings come back as Shift-JIS: raw Shift-JIS bytes stay as they are, and the
// escapes \X2\...\X0\ (UTF-16), \X4\...\X0\, \X\hh (ISO 8859-1), \S\c and \P.\ are
// decoded; '' is an apostrophe and \\ a backslash.
//
// Every size is bounded by the input (and nesting by Part21MaxDepth); a syntax error
// stops the parse with a message naming the line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sxflib {

enum class P21Kind : std::uint8_t {
  Integer,
  Real,
  String,
  Enumeration,  // .NAME. without the dots
  Binary,       // "hex" digits as written
  Reference,    // #n
  List,
  Typed,        // NAME(value): name in Text, the value as the one item
  Omitted,      // $
  Derived,      // *
};

struct P21Value {
  P21Kind Kind = P21Kind::Omitted;
  std::int64_t Int = 0;  // Integer, Reference
  double Real = 0;       // Real, and Integer as a double
  std::string Text;      // String (Shift-JIS), Enumeration, Binary, Typed name
  std::vector<P21Value> Items;  // List, Typed
};

// One entity of an instance: its keyword (upper case as written) and its parameters.
struct P21Record {
  std::string Name;
  std::vector<P21Value> Params;
};

struct P21Instance {
  std::int64_t Id = 0;
  std::int32_t Line = 0;
  std::vector<P21Record> Records;  // one for a simple instance, several for a complex one
};

// A comment with the line it starts on and its text between /* and */, a view of the
// parsed bytes (a feature comment file holds one comment for each of its features, so
// they are not copied).
struct P21Comment {
  std::int32_t Line = 0;
  std::string_view Text;
  bool InData = false;  // inside the DATA section
};

struct P21File {
  std::vector<P21Record> Header;      // FILE_DESCRIPTION, FILE_NAME, FILE_SCHEMA …
  std::vector<P21Instance> Instances;  // in file order
  std::vector<P21Comment> Comments;
};

constexpr int Part21MaxDepth = 32;

struct P21Error {
  std::int32_t Line = 0;
  std::string Message;  // Japanese, names the line
};

// Takes the comments of the DATA section one by one in file order; false stops the
// parse (having said why in the parse's Error).
using P21CommentSink = std::function<bool(const P21Comment&)>;

// Parses a whole file. False on a syntax error (Error says where and what). The
// comments view Bytes, which must outlive them. With a Sink, the DATA section's
// comments go to it as they are met instead of into File.Comments (a feature comment
// file holds one for each feature: kept, they were a large list built only to be walked
// once).
bool ParsePart21(std::string_view Bytes, P21File& File, P21Error& Error, const P21CommentSink* Sink = nullptr);

// A string's content as written (between the apostrophes) decoded to Shift-JIS.
std::string DecodePart21String(std::string_view Raw);
// A Shift-JIS text as string content: ASCII as it is ('' and \\ escaped), everything
// else as \X2\…\X0\ so the file stays ASCII.
std::string EncodePart21String(std::string_view Sjis);

}  // namespace sxflib
