#include "exchange/dxf/dxf_header_pass.h"

#include <cmath>

#include "exchange/dxf/dxf_group.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "model/environment/message_box.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

constexpr double cTolerance = 1e-8;
constexpr double cSheetWidth = 297;  // the long side of A4, in millimetres
constexpr double cMaxScale = 1000;

struct TExtents {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Reads the pairs up to the ENTITIES section or the end of the file.
void ReadHeaderSection(TTextFile& File, TExtents& Ext) {
  _Group g;
  TDxfStartTest start;
  std::string word;
  std::uint8_t section = DxfSection::None;
  while (!File.Eof()) {
    ReadDxfHeaderGroup(File, g);
    if (!start.Check(g)) throw EDxfInvalidFile();
    switch (g.Code) {
      case 0:
        AssignDxfWord(word, g.Text);
        if (word == "EOF") return;
        if (word == "ENDSEC") section = DxfSection::None;
        break;
      case 9:
        AssignDxfWord(word, g.Text);
        break;
      case 2:
        if (word == "SECTION") {
          section = DxfSectionCode(g.Text);
          if (section == DxfSection::Entities) return;
        }
        break;
      case 10:
      case 20:
        if (section != DxfSection::Header) break;
        if (word == "$EXTMIN") (g.Code == 10 ? Ext.MinX : Ext.MinY) = g.RealValue;
        if (word == "$EXTMAX") (g.Code == 10 ? Ext.MaxX : Ext.MaxY) = g.RealValue;
        break;
      case 40:
        if (section == DxfSection::Header && word == "$LTSCALE")
          DxfLtScale = std::fabs(g.RealValue) < cTolerance ? 1.0 : g.RealValue;
        break;
      default:
        break;
    }
  }
}

double ScaleOfExtents(const TExtents& Ext) {
  // Writers that never measured the drawing leave the "unset" extents 1e20 and -1e20,
  // which say nothing of its size (taken as a width they would shrink it a thousandfold).
  if (std::fabs(Ext.MinX) >= 1e19 || std::fabs(Ext.MaxX) >= 1e19) return 1.0;
  const double width = std::fabs(Ext.MaxX - Ext.MinX);
  if (width < cTolerance) return 1.0;
  double scale = std::floor(width / cSheetWidth);
  if (scale <= 0) scale = 1.0;
  if (scale > cMaxScale) scale = cMaxScale;
  return scale;
}

}  // namespace

double EstimateDxfScale(bool ShowErrors, const std::string& FileName) {
  DxfLtScale = 1.0;
  if (!FileExists(FileName)) return 1.0;
  TTextFile file;
  OpenDxfTextFile(file, FileName);
  return EstimateDxfScaleFrom(ShowErrors, file);
}

double EstimateDxfScaleFrom(bool ShowErrors, TTextFile& File) {
  DxfLtScale = 1.0;
  if (!File.IsReading()) return 1.0;
  TExtents ext;
  try {
    ReadHeaderSection(File, ext);
  } catch (const std::exception& e) {
    if (ShowErrors) CadMessageDlg(e.what(), mtError, {mbOK});
    return 1.0;
  }
  return ScaleOfExtents(ext);
}
