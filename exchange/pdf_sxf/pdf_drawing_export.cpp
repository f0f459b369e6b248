// The drawing export's frame: the snapshot of the drawing, the page and its mapping,
// the document on the atomic writer, every element in array order, and the clean-up.
#include "exchange/pdf_sxf/pdf_drawing_export.h"

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_error.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "foundation/tolerance.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_error_text.h"
#include "platform/picture.h"

TPdfPrintBox::TPdfPrintBox() : Image(8, 8, QImage::Format_RGB32), Canvas(&Image) {}

void TPdfPrintBox::SetPage(std::int32_t Wpt, std::int32_t Hpt, double PaperW, double PaperH) {
  // The world rectangle (0, 0, Wpt k, Hpt k) fitted into the pixel rectangle, k the
  // larger of the two ratios: one pixel is one point and the paper starts at (0, 0).
  const double kx = PaperW / Wpt, ky = PaperH / Hpt;
  const double k = ky > kx ? ky : kx;
  View.Local[0] = 0;
  View.Local[1] = 0;
  View.Local[2] = Wpt;
  View.Local[3] = Hpt;
  View.Scale = k;
  const double w = Wpt * k, h = Hpt * k;
  View.World[0] = w / 2 - Wpt * k / 2;
  View.World[1] = h / 2 - Hpt * k / 2;
  View.World[2] = View.World[0] + Wpt * k;
  View.World[3] = View.World[1] + Hpt * k;
}

void TPdfExport::ResetPointBuffers() {
  PointCapacity = PointCountA = PointCountB = 0;
  PointsA.clear();
  PointsB.clear();
}

void TPdfExport::EnsurePointCapacity(std::int32_t N) {
  if (N + 5 < PointCapacity) return;
  PointCapacity = GrowCapacity(N + 6);
  PointsA.resize(std::size_t(PointCapacity) + 1);
  PointsB.resize(std::size_t(PointCapacity) + 1);
}

namespace {

void TakeSnapshot(TPdfExport& X, const TPdfDrawingSource& S) {
  X.Env.Assign(S.Env);
  if (S.Blocks) X.Blocks = *S.Blocks;
  if (S.BlockRecs) X.BlockRecs = *S.BlockRecs;
  if (S.Pool) X.Pool = *S.Pool;
  if (S.Areas) X.Areas = *S.Areas;
  if (S.AreaPolys) X.AreaPolys = *S.AreaPolys;
  if (S.Pictures) {
    X.Pictures = *S.Pictures;
    // Every copied entry owns a picture of its own.
    for (std::int32_t i = 1; i <= X.Pictures.Count(); ++i) {
      TPicRec& p = X.Pictures[i];
      p.Picture = p.Picture ? std::make_shared<TPicture>(*p.Picture) : std::make_shared<TPicture>();
    }
  }
}

}  // namespace

void ExportPdf(const std::string& FileName, const TPdfDrawingSource& Source, const TPdfExportOptions& Options) {
  auto x = std::make_unique<TPdfExport>();
  x->Options = Options;
  const double paperW = Source.PaperWidth, paperH = Source.PaperHeight;
  const std::int32_t wpt = std::int32_t(RoundHalfUp(Extended(paperW) * 72 / 25.4));
  const std::int32_t hpt = std::int32_t(RoundHalfUp(Extended(paperH) * 72 / 25.4));
  if (!(wpt > 0 && hpt > 0 && wpt <= 200000 && hpt <= 200000))
    throw EPDFError("用紙の大きさが正しくありません。");
  MakeBackupCopy(FileName);
  TakeSnapshot(*x, Source);

  TPDFMaker maker;
  x->Maker = &maker;
  maker.Title = Options.Title;
  maker.SetPageHeight(hpt);
  maker.SetPageWidth(wpt);
  maker.Creator = "Kivado ver." + Options.Version;
  auto file = std::make_unique<TAtomicFileWriter>(FileName, TSaveDurability::Cached);
  if (!file->IsOpen()) throw EInOutError(FileErrorText(file->LastError()), file->LastError());
  maker.BeginDoc(std::move(file));
  // A failure from here on drops the document with its unfinished file: the writer
  // removes its temporary file and the target stays as it was.
  x->Box.SetPage(wpt, hpt, paperW, paperH);
  x->ResetPointBuffers();
  TPDFContents& contents = maker.GetContents();
  contents.LineCap = DrawingSettings.LineEndShape == 0 ? 1 : 0;
  if (Source.Elements) {
    const TAry_CadRec& elements = *Source.Elements;
    static const TAry_InsertBase noPlacements;
    static const std::vector<std::uint32_t> noChain;
    for (std::int32_t i = 1; i <= elements.Count(); ++i) PdfDrawElement(*x, elements[i], 0, noPlacements, noChain);
  }
  maker.EndDoc(true);
}
