// The export entry's steps: tables, boundary curves, block and area symbols, the sheet
// with its placements and features, and the file put in place once it is complete.
#include "sxfconv/export/sxf_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/export/sxf_export_state.h"
#include "sxfconv/sxflib/sxf_records.h"

namespace sxfconv {

namespace {

double Ratio(const ConvArea& A) { return A.scale != 0 ? A.scaleDenominator / A.scale : 1.0; }

// One drawing area prepared for its elements: the area record as the elements see it
// (scaled by its ratio), its frame outline and the offset of its origin.
struct TAreaFrame {
  ConvArea area;
  double ratio = 1;
  bool scaled = false;
  bool turned = false;  // the area's angle is not 0: its elements are turned back by it
  ConvPoint outline[5];
  double dx = 0, dy = 0;
};

TAreaFrame MakeAreaFrame(const ConvDrawing& D, std::int32_t I) {
  TAreaFrame f;
  f.area = D.areas[static_cast<std::size_t>(I)];
  ConvArea& a = f.area;
  f.ratio = Ratio(a);
  f.scaled = std::fabs(f.ratio - 1) >= ConvTol;
  f.turned = std::isfinite(a.real30) && std::fabs(NormalizeAngle(a.real30)) >= ConvTol;
  if (f.scaled) {
    a.width *= f.ratio, a.height *= f.ratio;
    a.originX = a.left - (a.left - a.originX) * f.ratio;
    a.originY = a.bottom - (a.bottom - a.originY) * f.ratio;
  }
  std::vector<ConvArea> one{a};
  std::vector<ConvAreaOutline> outlines;
  AreaOutline(0, one, outlines);
  for (int k = 0; k < 5; ++k) {
    const ConvPoint p = outlines[0].p[k];
    f.outline[k] = ConvRotateVector(p.x - a.left, p.y - a.bottom, -a.real30);
  }
  f.dx = a.originX - a.left, f.dy = a.originY - a.bottom;
  return f;
}

// An element of the area in the area's frame: scaled about the area's corner when the
// area's ratio is not 1 and turned about its frame centre when it has an angle (which
// its placement gives back), then moved by minus the corner.
void MapIntoArea(const TAreaFrame& F, ConvEntity& E) {
  const ConvArea& a = F.area;
  if (F.scaled || F.turned) {
    const double R = F.ratio, theta = a.real30;
    const double cx = 2 * a.left - a.originX, cy = 2 * a.bottom - a.originY;
    auto map = [&](double& X, double& Y) {
      const double px = a.left + R * (X - a.left), py = a.bottom + R * (Y - a.bottom);
      const ConvPoint q = RotatePoint(px, py, cx, cy, -theta);
      X = q.x, Y = q.y;
    };
    switch (E.kind) {
      case ConvKind::Point:
        map(E.geo.point.x, E.geo.point.y);
        E.geo.point.angle -= theta;
        break;
      case ConvKind::Line:
      case ConvKind::Rectangle:
      case ConvKind::Oval:
        map(E.geo.line.x1, E.geo.line.y1);
        map(E.geo.line.x2, E.geo.line.y2);
        if (E.geo.line.endFlag == 0) E.geo.line.startMarkSize *= R, E.geo.line.endMarkSize *= R;
        break;
      case ConvKind::Circle:
      case ConvKind::Arc: {
        ConvCircleGeo& g = E.geo.circle;
        map(g.cx, g.cy);
        g.radius *= R;
        if (g.endFlag == 0) g.startMarkSize *= R, g.endMarkSize *= R;
        if (g.ratio != 0 && g.ratio != 1)
          g.rotation -= theta;
        else if (E.kind == ConvKind::Arc)
          g.startAngle -= theta, g.endAngle -= theta;
        break;
      }
      case ConvKind::Text: {
        ConvTextGeo& g = E.geo.text;
        map(g.x, g.y);
        map(g.x2, g.y2);
        g.height *= R, g.charWidth *= R, g.spacing *= R;
        g.angle -= theta;
        break;
      }
      case ConvKind::Vertex:
        map(E.geo.vertex.x, E.geo.vertex.y);
        map(E.geo.vertex.inX, E.geo.vertex.inY);
        map(E.geo.vertex.outX, E.geo.vertex.outY);
        break;
      case ConvKind::Insert: {
        map(E.box.baseX, E.box.baseY);
        ConvInsertGeo& g = E.geo.insert;
        map(g.x, g.y);
        if (g.scaleX != 0) g.scaleX *= R;
        if (g.scaleY != 0) g.scaleY *= R;
        g.pitch1 *= R, g.pitch2 *= R;
        E.box.angle -= theta;
        break;
      }
      default: break;
    }
  }
  TransformEntity(E, 0, 0, 0, -a.left, -a.bottom, 1, 1, true);
}

// The contiguous run of block contents that belongs to the block.
template <class F>
void ForBlockRun(const ConvDrawing& D, std::int32_t BlockId, F&& Each) {
  bool matched = false;
  for (std::int32_t n = 1; n <= D.blockContents.count; ++n) {
    if (D.blockContents[n].blockId != BlockId) {
      if (matched) break;
      continue;
    }
    matched = true;
    Each(D.blockContents[n]);
  }
}

void RunExport(SxfExporter& X, const std::string& SxfPath) {
  ConvDrawing& D = X.D;
  const SxfExportOptions& O = X.O;
  const std::int32_t areaCount = std::min<std::int32_t>(D.areaCount, static_cast<std::int32_t>(D.areas.size()) - 1);
  char text4[257] = {};
  char author[] = "", organisation[] = "", system[] = "Kivado";
  if (X.L.open(SxfPath.c_str(), 1, ConvTol, ConvTol, ConvTol, 2, X.L.form, author, organisation, system, text4) < 0)
    X.StopWithLibrary();

  X.BuildNames();
  X.WriteTables();
  X.curves.clear();
  const double r0 = D.areas.empty() ? 1.0 : Ratio(D.areas[0]);
  const bool blocks = O.blockMode == 1;

  std::vector<bool> areaUsed(static_cast<std::size_t>(std::max(0, areaCount)) + 1, false);
  for (std::int32_t i = 1; i <= D.elements.count; ++i) {
    const std::uint8_t a = D.elements[i].attr.area;
    if (a >= 1 && a <= areaCount) areaUsed[a] = true;
  }
  std::vector<TAreaFrame> frames(areaUsed.size());
  for (std::int32_t i = 1; i <= areaCount; ++i)
    if (areaUsed[static_cast<std::size_t>(i)]) frames[static_cast<std::size_t>(i)] = MakeAreaFrame(D, i);

  // The elements of area I in the area's frame, and those of the sheet moved by minus
  // the drawing origin, handed to one pass.
  auto areaElements = [&](std::int32_t I, bool Boundary) {
    const TAreaFrame& f = frames[static_cast<std::size_t>(I)];
    X.SetAreaFrame(f.outline);
    SxfWriteContext a;
    a.boundaryPass = Boundary, a.allowSymbols = blocks, a.dx = f.dx, a.dy = f.dy;
    for (std::int32_t n = 1; n <= D.elements.count; ++n) {
      if (D.elements[n].attr.area != I) continue;
      ConvEntity e = D.elements[n];
      MapIntoArea(f, e);
      Boundary ? X.WriteBoundary(a, e) : X.WriteElement(a, e);
    }
  };
  auto sheetElements = [&](bool Boundary) {
    SxfWriteContext s;
    s.boundaryPass = Boundary, s.scaleOn = O.scaleMode == 1, s.scale = r0, s.allowSymbols = blocks;
    for (std::int32_t n = 1; n <= D.elements.count; ++n) {
      if (D.elements[n].attr.area != 0) continue;
      ConvEntity e = D.elements[n];
      TransformEntity(e, 0, 0, 0, -D.header.originX, -D.header.originY, 1, 1, true);
      Boundary ? X.WriteBoundary(s, e) : X.WriteElement(s, e);
    }
  };

  // Boundary curves of every filled element, in the order the feature pass takes them;
  // a block's curves as its symbol holds its figures, moved by minus its base point.
  SxfWriteContext c;
  c.boundaryPass = true;
  if (blocks)
    for (const ConvBlock& b : D.blocks) {
      c.dx = -b.baseX, c.dy = -b.baseY;
      ForBlockRun(D, b.id, [&](const ConvEntity& E) { X.WriteBoundary(c, E); });
    }
  for (std::int32_t i = 1; i <= areaCount; ++i)
    if (areaUsed[static_cast<std::size_t>(i)]) areaElements(i, true);
  sheetElements(true);

  // Block symbols.
  if (blocks)
    for (std::size_t b = 0; b < D.blocks.size(); ++b) {
      sxflib::SxfSymbolRec r{};
      SxfPutText(r.name, X.names[b]);
      r.kind = D.blocks[b].external == 1 ? 4 : 3;
      X.Assembly(sxflib::SxfAssemblySymbol, &r);
      SxfWriteContext k;
      k.scale = r0, k.allowSymbols = true, k.dx = -D.blocks[b].baseX, k.dy = -D.blocks[b].baseY;
      ForBlockRun(D, D.blocks[b].id, [&](const ConvEntity& E) { X.WriteElement(k, E); });
    }

  // Area symbols.
  for (std::int32_t i = 1; i <= areaCount; ++i) {
    if (!areaUsed[static_cast<std::size_t>(i)]) continue;
    sxflib::SxfSymbolRec r{};
    SxfPutText(r.name, X.names[D.blocks.size() + static_cast<std::size_t>(i) - 1]);
    r.kind = 1;
    X.Assembly(sxflib::SxfAssemblySymbol, &r);
    areaElements(i, false);
  }

  // The sheet.
  // The sheet is named (the drawing's paper name, else the file's name, else "図面1")
  // and carries its size in millimetres, a standard sheet's too, as strict readers ask.
  sxflib::SxfSheetRec sheet{};
  SxfPutText(sheet.name, SxfSheetName(D.header.paperName.Str(), SxfPath));
  const double H = D.header.paperHeight, W = D.header.paperWidth;
  sheet.paperKind = SxfSheetSizeCode(H, W, D.header.orientation);
  sheet.orientation = D.header.orientation != 0 ? 1 : 0;
  sheet.width = std::isfinite(W) && W > 0 && W < 1e9 ? static_cast<std::int32_t>(W) : 0;
  sheet.height = std::isfinite(H) && H > 0 && H < 1e9 ? static_cast<std::int32_t>(H) : 0;
  X.Assembly(sxflib::SxfAssemblySheet, &sheet);
  const bool keep = O.keepAreaScale != 0, move = O.moveAreas != 0 && !keep;
  for (std::int32_t i = 1; i <= areaCount; ++i) {
    if (!areaUsed[static_cast<std::size_t>(i)]) continue;
    const ConvArea& a = D.areas[static_cast<std::size_t>(i)];
    sxflib::SxfLocateRec r{};
    r.layer = 1;
    SxfPutText(r.name, X.names[D.blocks.size() + static_cast<std::size_t>(i) - 1]);
    const double own = a.scaleDenominator != 0 ? a.scale / a.scaleDenominator : 1.0;
    const double px = a.left - D.header.originX, py = a.bottom - D.header.originY;
    if (move) {
      r.x = px * r0, r.y = py * r0, r.scaleX = own * r0;
    } else {
      r.x = px, r.y = py, r.scaleX = keep ? own : own * r0;
    }
    r.scaleY = r.scaleX;
    double deg = std::isfinite(a.real30) ? RadToDeg(a.real30) : 0;
    deg = std::fmod(deg, 360.0);
    if (deg < 0) deg += 360;
    r.angle = deg;
    X.Feature("SFIG_LOCATE", &r);
  }
  sheetElements(false);
}

std::string NoteOf(const SxfExporter& X) {
  std::string note;
  auto add = [&](std::int32_t N, const char* What) {
    if (N <= 0) return;
    if (!note.empty()) note += "、";
    note += What + std::to_string(N);
  };
  add(X.mappedLineTypes, "線種");
  add(static_cast<std::int32_t>(X.colourMapped.size()), "色");
  add(X.droppedWidths, "線幅");
  if (note.empty()) return note;
  return "SXFの表に入りきらない" + note + "個を近い既定義のものに置き換えました";
}

}  // namespace

SxfExportOptions SxfExportOptionsFromArgs(const std::int32_t (&A)[10]) {
  SxfExportOptions o;
  auto b = [&](int I) { return static_cast<std::uint8_t>(A[I] & 0xFF); };
  o.hidden = b(0), o.auxiliary = b(1), o.allLayers = b(2), o.blockMode = b(3), o.scaleMode = b(4);
  o.layerNames = b(5), o.colourSource = b(6), o.widthSource = b(7), o.keepAreaScale = b(8), o.moveAreas = b(9);
  return o;
}

SxfExportResult SxfExportDrawing(const SxfWriteCalls& Calls, ConvDrawing& Drawing, const std::string& SxfPath,
                                 const std::string& WorkFolder, const SxfExportOptions& Options) {
  SxfExportResult result;
  SxfExportOptions o = Options;
  if (o.scaleMode == 2) o.moveAreas = 0, o.keepAreaScale = 1;
  // The library writes into a folder of our own; the finished file replaces the target
  // in one step, so a stopped export leaves the previous file as it was.
  const std::string folder = IncludeTrailingPathDelimiter(WorkFolder) + "~sxfout";
  const std::size_t cut = LastDelimiter(SxfPath, false);
  const std::string staged =
      IncludeTrailingPathDelimiter(folder) + (cut == std::string::npos ? SxfPath : SxfPath.substr(cut + 1));
  bool opened = false;
  // The staged file and its folder go again, whatever the export's end: a stopped export
  // takes the folder away before the library's close, which then has nowhere to write.
  auto discard = [&] {
    DeleteFile(staged);
    std::vector<TFolderEntry> left;
    if (ListFolder(folder, left) && left.empty()) DeleteTree(folder);
  };
  try {
    if (!ForceDirectories(folder))
      throw SxfExportStop{SxfExportErrWrite, "SXFファイルを作成できません", "作業フォルダを作れません: " + folder};
    SxfExporter x(Calls, Drawing, o);
    try {
      opened = true;
      RunExport(x, staged);
    } catch (const SxfExportStop&) {
      // The staged file is thrown away, whatever the library still holds of it.
      discard();
      Calls.close();
      discard();
      throw;
    }
    opened = false;
    if (Calls.close() < 0) {
      discard();
      x.StopWithLibrary();
    }
    std::vector<std::uint8_t> bytes;
    const bool moved = ReadFileBytes(staged, bytes, std::int64_t(1) << 40) &&
                       WriteFileAtomic(SxfPath, bytes.data(), bytes.size());
    discard();
    if (!moved) throw SxfExportStop{SxfExportErrWrite, "SXFファイルを書き込めませんでした", "書き込みに失敗しました: " + SxfPath};
    result.note = NoteOf(x);
  } catch (const SxfExportStop& s) {
    result.code = s.code, result.message = s.message, result.detail = s.detail;
  } catch (const std::bad_alloc&) {
    if (opened) discard(), Calls.close();
    discard();
    result.code = SxfExportErrMemory, result.message = "SXFファイルに出力できません";
    result.detail = "メモリが足りません";
  }
  return result;
}

namespace {
void CopyOut(char** Buffer, const std::string& Text) {
  if (!Buffer || !*Buffer) return;
  const std::size_t n = SjisCutLength(Text.data(), Text.size(), 255);
  std::memcpy(*Buffer, Text.data(), n);
  (*Buffer)[n] = 0;
}
}  // namespace

std::int32_t SxfExportFromKvd(const SxfWriteCalls& Calls, const char* KvdPath, const char* SxfPath,
                              const SxfExportOptions& Options, char** Message, std::int32_t* Code, char** Detail) {
  auto report = [&](std::int32_t C, const std::string& M, const std::string& T) {
    CopyOut(Message, M);
    CopyOut(Detail, T);
    if (Code) *Code = C;
    return C;
  };
  try {
    if (!KvdPath || !SxfPath) return report(KvdExport::NoFile, "", "データを出力できませんでした");
    ConvDrawing drawing;
    const std::int32_t read = ReadKvdForExport(KvdPath, drawing);
    const std::string format = std::string("SXF(") + Calls.format + ")形式に出力できません";
    if (read == KvdExport::NotDrawing) return report(read, "", "正しくKivadoがインストールされていないため、" + format);
    if (read == KvdExport::Compressed) return report(read, "", "中間ファイルが正しく保存されていないため、" + format);
    if (read != 0) return report(read, "", "データを出力できませんでした");
    const std::string kvd = KvdPath;
    const std::size_t cut = LastDelimiter(kvd, false);
    const std::string work = cut == std::string::npos ? std::string(".") : kvd.substr(0, cut);
    const SxfExportResult r = SxfExportDrawing(Calls, drawing, SxfPath, work, Options);
    if (r.code != 0) return report(r.code, r.message, r.detail);
    return report(0, r.note, "");
  } catch (const std::bad_alloc&) {
    return report(SxfExportErrMemory, "SXFファイルに出力できません", "メモリが足りません");
  }
}

}  // namespace sxfconv
