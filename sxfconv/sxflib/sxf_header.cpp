// The header section both SXF files share (description, sections 2.1 and 6.1).
#include <cstdio>
#include <ctime>

#include "sxfconv/sxflib/sxf_files.h"
#include "sxfconv/sxflib/sxf_numbers.h"

namespace sxflib {

namespace {

// Null stands for a parameter the record does not have; TextOf turns that into an empty text, so
// short header records need no checks of their own.
const P21Value* Param(const P21Record& R, std::size_t I) { return I < R.Params.size() ? &R.Params[I] : nullptr; }

// Accepts a plain string or a list, of which only the first item counts: ('A','B') gives A.
// Anything else gives an empty text.
std::string TextOf(const P21Value* V) {
  if (!V) return {};
  if (V->Kind == P21Kind::String) return V->Text;
  if (V->Kind == P21Kind::List && !V->Items.empty() && V->Items.front().Kind == P21Kind::String)
    return V->Items.front().Text;
  return {};
}

void AppendString(std::string& Out, const std::string& Sjis) {
  Out += '\'';
  Out += EncodePart21String(Sjis);
  Out += '\'';
}

}  // namespace

// The first FILE_SCHEMA record decides. Only a list that has items but no matching name is
// refused; a missing record, a parameter of another kind or an empty list passes.
bool CheckSxfSchema(const P21File& File, P21Error& Error) {
  for (const P21Record& r : File.Header) {
    if (r.Name != "FILE_SCHEMA") continue;
    const P21Value* names = Param(r, 0);
    if (!names || names->Kind != P21Kind::List) return true;
    std::string first;
    for (const P21Value& v : names->Items) {
      if (v.Kind != P21Kind::String) continue;
      // "ASSOCIATIVE_DRAUGHTING", also with the object identifier after it.
      std::string upper = v.Text;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      // 22 is the length of the name, so whatever follows it is ignored.
      if (upper.compare(0, 22, "ASSOCIATIVE_DRAUGHTING") == 0) return true;
      // Kept for the message only, cut to 64 bytes so that a long name cannot swell it.
      if (first.empty()) first = v.Text.substr(0, 64);
    }
    if (names->Items.empty()) return true;
    Error.Line = 1;  // the header's; its records keep no line of their own
    Error.Message = "SXFファイルではありません（スキーマ " + first + "）";
    return false;
  }
  return true;  // no schema named: read as SXF
}

// Fields whose record is absent keep the caller's values, so the level stays at its default of 2
// without a readable description.
void ReadSxfHeader(const P21File& File, SxfHeader& H) {
  for (const P21Record& r : File.Header) {
    if (r.Name == "FILE_DESCRIPTION") {
      const std::string d = TextOf(Param(r, 0));
      const std::size_t at = d.find("level");
      // Takes the one digit right after the five letters: "SCADEC level2 feature_mode" gives 2.
      // The bound check covers a text ending in "level".
      if (at != std::string::npos && at + 5 < d.size() && d[at + 5] >= '0' && d[at + 5] <= '9')
        H.level = d[at + 5] - '0';
    } else if (r.Name == "FILE_NAME") {
      H.fileName = TextOf(Param(r, 0));
      H.timeStamp = TextOf(Param(r, 1));
      H.author = TextOf(Param(r, 2));
      H.organization = TextOf(Param(r, 3));
      H.preprocessor = TextOf(Param(r, 4));
      H.originatingSystem = TextOf(Param(r, 5));
      H.authorization = TextOf(Param(r, 6));
    }
  }
}

// Stops just after opening the DATA section, so the caller's instances follow directly and the
// caller has to close it.
void AppendSxfHeader(std::string& Out, const SxfHeader& H, const char* Mode) {
  Out += "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level";
  AppendInt(Out, H.level);
  Out += ' ';
  Out += Mode;
  Out += "'),\r\n        '2;1');\r\nFILE_NAME(";
  AppendString(Out, H.fileName);
  Out += ",\r\n        ";
  std::string stamp = H.timeStamp;
  // A stamp already present is kept, so a drawing read and written again does not change its time.
  if (stamp.empty()) {
    // Numbers not zero padded, as the common files write them.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Five past nine and seven
    // seconds comes out as T9:5:7.
    std::snprintf(buf, sizeof buf, "%d-%d-%dT%d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    stamp = buf;
  }
  AppendString(Out, stamp);
  Out += ",\r\n        (";
  // Author and organisation are written as one-item lists, which TextOf unwraps on reading.
  AppendString(Out, H.author);
  Out += "),\r\n        (";
  AppendString(Out, H.organization);
  Out += "),\r\n        ";
  AppendString(Out, H.preprocessor.empty() ? std::string("Kivado_SXF$$3.0") : H.preprocessor);
  Out += ",\r\n        ";
  AppendString(Out, H.originatingSystem);
  Out += ",\r\n        ";
  AppendString(Out, H.authorization);
  Out += ");\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
}

}  // namespace sxflib
