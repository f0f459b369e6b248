/*
 * Hands the drawing of a window to the JWW or JWC writer and turns the outcome into a message and
 * a yes or no. DrawingOf gathers the window's data, the save function adds the options and calls
 * the writer, and ReportNotes then tells what could not be kept. An exception on the way ends in
 * ReportFailure and the answer false.
 */
#include "app/main/jw_export.h"

#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "exchange/jww/jwc_writer.h"
#include "exchange/jww/jww_writer.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"

namespace {

// Apart from the paper, the result holds pointers into the window and owns nothing, so it may be
// used only while the window lives.
TJwwWriteDrawing DrawingOf(TFCadMDI& W) {
  TJwwWriteDrawing d;
  d.Env = &W.DrawData;
  d.Paper = W.Paper;
  d.Elements = &W.Elements;
  d.BlockRecs = &W.BlockRecs;
  d.Blocks = &W.Blocks;
  d.Pictures = &W.Pictures;
  d.Pool = &W.Pool;
  d.Areas = &W.Areas;
  d.AreaPolys = &W.AreaPolys;
  return d;
}

void ReportFailure(QWidget* Owner, const std::exception& E) { CadMessageDlg(E.what(), mtError, {mbOK}, 0, Owner); }

// Once after a save: what the file could not hold as the drawing has it.
void ReportNotes(QWidget* Owner, const std::string& FileName, const TJwWriteNotes& Notes) {
  const std::string text = JwWriteNotesText(Notes);
  if (!text.empty()) CadMessageDlg("ファイル " + FileName + " を保存しました。\r\r" + text, mtInformation, {mbOK}, 0, Owner);
}

}  // namespace

bool SaveJwwFromWindow(QWidget* Owner, TFCadMDI& Window, const std::string& FileName, std::uint32_t Version,
                       bool EmbedPictures) {
  TJwwWriteOptions o;
  o.Version = Version;
  o.Memo = Window.Memo;
  o.EmbedPictures = EmbedPictures;
  // Settings are narrowed to the two values used here: a block mode other than 1 becomes 2, a
  // scale mode other than 2 becomes 1. Areas go out as blocks in block mode 1 alone.
  o.BlockMode = DrawingSettings.OutputBlockMode == 1 ? 1 : 2;
  o.AreasAsBlocks = o.BlockMode == 1 && DrawingSettings.OutputAreasAsBlocks;
  o.ScaleMode = DrawingSettings.OutputScaleMode == 2 ? 2 : 1;
  o.LayerNameMode = DrawingSettings.OutputLayerNameTable;
  // Pen colours are chosen as the screen shows the drawing.
  o.ColourDisplayMode = RenderShared().DisplayColorMode;
  try {
    TJwWriteNotes notes;
    WriteJwwFile(Window.DrawArea, FileName, o, DrawingOf(Window), &notes);
    ReportNotes(Owner, FileName, notes);
    return true;
  } catch (const std::exception& e) {
    ReportFailure(Owner, e);
    return false;
  }
}

bool SaveJwcFromWindow(QWidget* Owner, TFCadMDI& Window, const std::string& FileName) {
  TJwcHeaderRec header;
  // The header is prepared before the writer is called, so a failure here leaves the target file
  // untouched.
  if (!PrepareJwcHeader(Window.Memo, Window.DrawData, header)) return false;
  try {
    TJwWriteNotes notes;
    WriteJwcFile(Window.DrawArea, FileName, header, DrawingSettings.OutputScaleMode, DrawingOf(Window), &notes);
    ReportNotes(Owner, FileName, notes);
    return true;
  } catch (const std::exception& e) {
    ReportFailure(Owner, e);
    return false;
  }
}
