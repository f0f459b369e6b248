#pragma once
// Reading JWC drawings and JWK figures: the header is read first into a header record
// the caller keeps (the JWC export template is read the same way), the records are
// read afterwards from that record. Records are appended from element 1 of the empty
// array the caller passes, texts go into the string pool.

#include <cstdint>
#include <functional>
#include <string>

#include "exchange/jww/jwc_layout.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"
#include "platform/stream.h"

class TPaintBoxView;

// Receives the file size and the current file position.
using TJwcProgressFunc = std::function<void(std::int64_t FileSize, std::int64_t Position)>;

// The message shown (always, with a beep) when a header file is missing.
// What a file named .jwc that carries no JWC signature is told by those who open it
// (the header reader itself fails silently on it).
extern const char* const JwcNotJwcMessage;
// The file begins with the JWC signature.
bool FileHasJwcSignature(const std::string& FileName);
// The file begins with the JWK signature (the JWK header reader, too, fails silently
// on a file without it).
bool FileHasJwkSignature(const std::string& FileName);
std::string JwcMissingHeaderMessage(const std::string& FileName);

// Reads the header of a JWC file (or of the export template). Factor, OffsetX and
// OffsetY convert the point table (Factor not above 0: 1 / the drawing scale).
// Group0Scale gets the scale of layer group 0. Failed stays true unless the whole
// header was read; errors are shown only with ShowErrors.
void ReadJwcHeader(bool ShowErrors, bool& Failed, const std::string& FileName, double Factor, double OffsetX,
                   double OffsetY, double& Group0Scale, TJwcHeaderRec& Header);
// The same on an open stream (no missing-file message).
void ReadJwcHeaderStream(TStream& File, bool ShowErrors, bool& Failed, double Factor, double OffsetX, double OffsetY,
                         double& Group0Scale, TJwcHeaderRec& Header);

void ReadJwkHeader(bool ShowErrors, bool& Failed, const std::string& FileName, TJwkHeaderRec& Header);
void ReadJwkHeaderStream(TStream& File, bool ShowErrors, bool& Failed, TJwkHeaderRec& Header);

struct TJwcReadOptions {
  bool ShowErrors = false;
  TJwcProgressFunc Progress;    // may be empty
  std::uint8_t AreaNo = 0;      // the area of every new record
  bool UseTextStyles = false;   // text sizes from the header's text styles
  double OffsetX = 0, OffsetY = 0;
  double TextFactor = 1.0;
  double Factor = 1.0;          // not above 0 reads as 1
  std::uint8_t WidthMode = 0;
  bool ApplyWidthMode = false;  // otherwise the width mode is the layer's
  bool IgnoreGroupScales = false;
};

// Reads the records of a JWC file whose header is Header. PaperSizeCode gets field 12
// of the first comma area; each record takes ++NextEntityId. Returns the number of
// records; after an error 0 (Failed stays true, the message is shown with ShowErrors)
// and the array holds none of them.
std::int32_t ReadJwcData(TPaintBoxView& Surface, const TJwcReadOptions& Options, const TJwcHeaderRec& Header,
                         const std::string& FileName, bool& Failed, std::int32_t& PaperSizeCode, TStrPool& Pool,
                         std::uint32_t& NextEntityId, TAry_CadRec& Records);
std::int32_t ReadJwcDataStream(TStream& File, TPaintBoxView& Surface, const TJwcReadOptions& Options,
                               const TJwcHeaderRec& Header, bool& Failed, std::int32_t& PaperSizeCode,
                               TStrPool& Pool, std::uint32_t& NextEntityId, TAry_CadRec& Records);

struct TJwkReadOptions {
  double Factor = 1.0;          // not above 0 reads as 1
  double TextFactor = 1.0;
  double OffsetX = 0, OffsetY = 0;
  std::uint8_t AreaNo = 0;
};

// Reads the records of a JWK file; entity ids run from 1 (one per element, a vertex
// run being one). Returns the number of records; after an error 0 with Failed true and
// the message shown.
std::int32_t ReadJwkData(TPaintBoxView& Surface, bool& Failed, const std::string& FileName,
                         const TJwkHeaderRec& Header, const TJwkReadOptions& Options, TAry_CadRec& Records,
                         TStrPool& Pool);
std::int32_t ReadJwkDataStream(TStream& File, TPaintBoxView& Surface, bool& Failed, const TJwkHeaderRec& Header,
                               const TJwkReadOptions& Options, TAry_CadRec& Records, TStrPool& Pool);

// Layer n: locked when the first state table says 0, shown when the second says 1,
// named from the file with UseFileNames 1, else by the standard layer table's name.
void ReadJwcLayers(const TJwcHeaderRec& Header, std::uint8_t UseFileNames, TLayerTable& Layers);
// Text styles 0..10 of DrawData take the header's heights, widths and spacings.
void ReadJwcTextStyles(const TJwcHeaderRec& Header, TDrawData& DrawData);
