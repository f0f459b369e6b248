/*
 * Lends the window's drawing to the PDF writer by pointer, without copying it, and turns the
 * writer's exceptions into a false result with a cause text.
 */
#include "app/main/pdf_export.h"

#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "exchange/pdf_sxf/pdf_drawing_export.h"
#include "model/environment/settings_folder.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"

bool ExportDrawingPdf(TFCadMDI& W, const std::string& FileName, const std::string& Title, std::string& Cause) {
  TPdfDrawingSource s;
  s.Elements = &W.Elements;
  s.BlockRecs = &W.BlockRecs;
  s.Blocks = &W.Blocks;
  s.Pictures = &W.Pictures;
  s.Pool = &W.Pool;
  s.Areas = &W.Areas;
  s.AreaPolys = &W.AreaPolys;
  s.Env = &W.DrawData;
  // Each side falls back by itself: a width of 0 with a height of 420 gives 297 x 420.
  s.PaperWidth = W.Paper.Width > 0 ? W.Paper.Width : 297.0;
  s.PaperHeight = W.Paper.Height > 0 ? W.Paper.Height : 210.0;
  TPdfExportOptions o;
  o.DisplayColorMode = RenderShared().DisplayColorMode;
  o.DisplayWidthMode = RenderShared().DisplayWidthMode;
  o.Title = Title;
  o.Version = SettingsVersion;
  try {
    ExportPdf(FileName, s, o);
    return true;
  } catch (const EInOutError& e) {
    // Without an error code the exception's own text is the cause.
    Cause = e.ErrorCode != 0 ? FileErrorText(e.ErrorCode) : e.what();
  } catch (const std::exception& e) {
    Cause = e.what();
  }
  return false;
}
