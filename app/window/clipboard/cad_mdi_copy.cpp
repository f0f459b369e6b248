// Copying a drawing window's selection into the main window's placement set and
// internal clipboard (with its picture on the desktop clipboard), and deleting it.
#include <QImage>
#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/clipboard/selection_picture.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_view_image.h"
#include "app/window/main_link.h"
#include "app/window/render/draw_context.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "components/view/qpaint_box.h"
#include "model/environment/message_box.h"
#include "platform/clipboard_formats.h"

std::int64_t NewWindowIdentity() {
  static std::atomic<std::int64_t> last{0};
  return ++last;
}

namespace {
constexpr std::uint8_t DimensionSubMode = 4;
constexpr std::uint8_t DimensionLeadRole = 1;

// A selected element is copied unless its layer or its class (texts, other kinds) is locked.
bool Copyable(const TCadRec& R, const TDrawData& D) {
  const int cls = R.Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors;
  return R.Attr.Tag != 0 && D.LayerStates[R.Attr.Layer] >= 2 && D.LayerStates[cls] >= 2;
}

// Whether the selected elements lie in one area, and how many of them may be copied;
// one pass over the elements for both.
struct TSelectionShare {
  bool OneArea = true;
  std::int32_t Copyable = 0;
};

TSelectionShare ShareOfSelection(const TAry_CadRec& Elements, const TDrawData& D) {
  TSelectionShare out;
  int area = -1;
  for (const TCadRec& r : Elements) {
    if (r.Attr.Tag == 0) continue;
    if (area >= 0 && r.Attr.ParentNo != area) {
      out.OneArea = false;
      return out;
    }
    area = r.Attr.ParentNo;
    if (Copyable(r, D)) ++out.Copyable;
  }
  return out;
}

// Copies the records of Elements that may be copied (Copied of them) into To, in order,
// each with its index in Elements, and hands each copy with its position in To to
// Visit. Returns the position of the last dimension's leading record when FindLead,
// else 0. The copies are made and finished in one pass, record by record, which costs
// less than copying the drawing in one block and going over the copies again.
template <class TVisit>
std::int32_t CopyCopyable(const TAry_CadRec& Elements, const TDrawData& D, std::int32_t Copied, bool FindLead,
                          TAry_CadRec& To, TVisit&& Visit) {
  To.SetLength(Copied);
  std::int32_t lead = 0, at = 0, i = 0;
  TCadRec* const out = To.begin();
  for (const TCadRec& r : Elements) {
    ++i;
    if (!Copyable(r, D)) continue;
    TCadRec& c = out[at++];
    c = r;
    c.Attr.SrcIndex = i;
    if (FindLead && c.Attr.GeAttr1 == DimensionLeadRole) lead = at;
    Visit(c, at);
  }
  return lead;
}
}  // namespace

bool TFCadMDI::IsSelectionInOneArea() const { return ShareOfSelection(Elements, DrawData).OneArea; }

bool TFCadMDI::CopySelection(bool IncludeWork, bool StoreInClipboard) {
  const TSelectionShare share = ShareOfSelection(Elements, DrawData);
  if (!share.OneArea) {
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK}, 0, this);
    return false;
  }
  TClipSets& S = Main.ClipSets;
  const std::int32_t copied = share.Copyable;
  const bool findLead = Main.SubMode == DimensionSubMode;
  std::int32_t area = 0;
  if (StoreInClipboard) {
    // The clipboard is filled here; the placement set, the same records but for the
    // roles below and the dimension's lead, is made from it when first used.
    std::int32_t maxId = 0, maxGroup = 0;
    const auto takeIds = [&](const TCadRec& R) {
      maxId = std::max<std::int32_t>(maxId, static_cast<std::int32_t>(R.Handle));
      maxGroup = std::max(maxGroup, R.Attr.Group);
    };
    // Copies of drawing-frame lines and title-block texts are ordinary elements (the
    // placement set keeps their roles); the largest ids are taken in the same pass (those
    // of the block records when needed).
    std::vector<TClipSets::TRoleChange> roles;
    const std::int32_t lead =
        CopyCopyable(Elements, DrawData, copied, findLead, S.ClipRecs, [&](TCadRec& R, std::int32_t At) {
          const std::uint8_t role = R.Attr.GeAttr1;
          if (role == 10 || (role >= 11 && role <= 60 && R.Kind == CadKind::Text)) {
            roles.push_back({At, role});
            R.Attr.GeAttr1 = 0;
          }
          takeIds(R);
        });
    CopyRecs(BlockRecs, S.ClipBlockRecs);
    S.ClipMaxId = maxId;
    S.ClipMaxGroup = maxGroup;
    S.ClipBlocks = Blocks;
    S.ClipTexts = Pool;
    CopyPictures(Pictures, S.ClipPics);
    S.LeaveToClipboard(lead, std::move(roles));
    area = S.ClipRecs.Count() > 0 ? S.ClipRecs[1].Attr.ParentNo : 0;
    S.ClipSourceId = Identity;
    S.ClipBaseX = SelFrame.BaseX;
    S.ClipBaseY = SelFrame.BaseY;
    S.ClipAreas.assign(2, TCadCutArea{});
    S.ClipAreas[0] = AreaAt(Areas, area);
    S.ClipEnv.Assign(&DrawData);
    if (S.ClipRecs.Count() > 0) PutClipboardPicture();
    if (IncludeWork) S.MakePlacement();  // the work records join it at once
  } else {
    S.ForgoPlacement();
    const std::int32_t lead =
        CopyCopyable(Elements, DrawData, copied, findLead, S.PlaceRecs.Get(), [](TCadRec&, std::int32_t) {});
    CopyRecs(BlockRecs, S.PlaceBlockRecs);
    S.PlaceBlocks = Blocks;
    S.PlaceTexts = Pool;
    CopyPictures(Pictures, S.PlacePics);
    area = S.PlaceRecs.Count() > 0 ? S.PlaceRecs[1].Attr.ParentNo : 0;
    if (lead > 1) std::swap(S.PlaceRecs[1], S.PlaceRecs[lead]);
  }
  S.PlaceSourceSeq = SequenceNo;
  if (IncludeWork)
    for (const TCadRec& r : Main.CommandMarks.Working.Recs)
      if (r.Attr.Tag != 0) S.PlaceRecs.Get().Append(r).Attr.SrcIndex = 0;
  S.PlaceBaseX = Main.SelCenterX;
  S.PlaceBaseY = Main.SelCenterY;
  S.PlaceAreas.resize(std::max<std::size_t>(S.PlaceAreas.size(), 1));
  S.PlaceAreas[0] = AreaAt(Areas, area);
  if (area != 0) {
    S.PlaceAreas[0].Scale = 1.0;
    S.PlaceAreas[0].ScaleDen = 1;
  }
  WriteArea = area >= 0 && std::size_t(area) < Areas.size() ? area : 0;
  return true;
}

void TFCadMDI::PutClipboardPicture() {
  const TClipSets& S = Main.ClipSets;
  TDrawCadSource src;
  src.Pictures = &S.ClipPics;
  src.BlockRecs = &S.ClipBlockRecs;
  src.Pool = &S.ClipTexts;
  src.Blocks = &S.ClipBlocks;
  src.Areas = &Areas;
  src.DrawData = &DrawData;
  src.AreaPolys = &AreaPolys;
  // The extents are measured in the drawing area's view (text sizes need one); every
  // clipboard record was copied selected.
  if (!DrawArea) return;
  // The measure ends once the picture is too large: more elements only widen it.
  const double mmPerPixel = ScreenMmPerPixel();
  const auto tooLarge = [&](const TRect2D& R) {
    return R.MinX <= R.MaxX && R.MinY <= R.MaxY && SelectionPictureTooLarge(R, mmPerPixel);
  };
  const TRect2D e = SelectionExtents(*DrawArea, S.ClipRecs, S.ClipRecs.Count(), Areas, S.ClipTexts, tooLarge);
  if (e.MinX > e.MaxX || e.MinY > e.MaxY) return;
  const TSelectionPicture pic = DrawSelectionPicture(S.ClipRecs, src, e, mmPerPixel);
  if (pic.TooLarge) ClearClipboard();
  else SetClipboardPicture(pic.Svg, pic.Png);
}

bool TFCadMDI::DeleteSelection() {
  DrawData.LayerHasRecsValid.fill(0);
  std::vector<std::uint32_t> releasedInserts, removedPictures;
  // The inserts that stay are counted in the same pass: their blocks stay too.
  std::unordered_map<std::uint32_t, std::int32_t> users;
  // The pass reads the mark and the kind of every record, which lie on two cache lines
  // for half of the records; fetching a few records ahead keeps the pass close to a
  // plain scan of the marks.
  constexpr std::ptrdiff_t fetchAhead = 12;
  const TCadRec* const endRec = Elements.end();
  const std::int32_t removed = Elements.RemoveIf([&](const TCadRec& r) {
    if (endRec - &r > fetchAhead) {
      const TCadRec& ahead = (&r)[fetchAhead];
      __builtin_prefetch(&ahead.Attr.Tag);
      __builtin_prefetch(&ahead.Kind);
    }
    if (!Copyable(r, DrawData)) {
      if (r.Kind == CadKind::Insert) ++users[r.BHandle];
      return false;
    }
    if (r.Kind == CadKind::Insert) releasedInserts.push_back(r.BHandle);
    if (r.Kind == CadKind::Image) removedPictures.push_back(r.PicId);
    return true;
  });
  if (removed == 0) return false;
  ReleaseBlocks(releasedInserts, removedPictures, users);
  ReleasePictures(removedPictures);
  InvalidateElementIndex();
  return true;
}

void TFCadMDI::ReleaseBlocks(const std::vector<std::uint32_t>& Candidates, std::vector<std::uint32_t>& Pictures,
                             std::unordered_map<std::uint32_t, std::int32_t>& Users) {
  if (Candidates.empty() || Blocks.empty()) return;
  // Definitions by handle (the first of a repeated handle stands for all of them); the
  // release marks are kept by that position.
  constexpr std::size_t noBlock = std::size_t(-1);
  std::unordered_map<std::uint32_t, std::size_t> index;
  index.reserve(Blocks.size());
  for (std::size_t i = 0; i < Blocks.size(); ++i) index.emplace(Blocks[i].BHandle, i);
  const auto positionOf = [&](std::uint32_t Handle) {
    const auto at = index.find(Handle);
    return at == index.end() ? noBlock : at->second;
  };
  std::vector<char> released(Blocks.size(), 0);
  // A definition stays while any insert still refers to it: the elements left (counted
  // by the caller) and the content of the blocks that stay (pasting and copying share
  // definitions). The content's inserts, by their block, for the nested releases.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> nested;
  for (const TCadRec& r : BlockRecs)
    if (r.Kind == CadKind::Insert) {
      ++Users[r.BHandle];
      nested[r.OwnerBHandle].push_back(r.BHandle);
    }
  std::vector<std::uint32_t> work(Candidates.begin(), Candidates.end());
  bool anyReleased = false;
  while (!work.empty()) {
    const std::uint32_t b = work.back();
    work.pop_back();
    const std::size_t at = positionOf(b);
    if (at == noBlock || released[at]) continue;
    const auto users = Users.find(b);
    if (users != Users.end() && users->second > 0) continue;
    if (Blocks[at].External) continue;  // an external reference's definition stays
    released[at] = 1;
    anyReleased = true;
    // Its content's inserts lose a user; a nested block no other insert uses goes too.
    const auto inner = nested.find(b);
    if (inner == nested.end()) continue;
    for (std::uint32_t child : inner->second) {
      --Users[child];
      work.push_back(child);
    }
  }
  if (!anyReleased) return;
  // A block's content lies together, so the owner of the record before usually answers.
  std::uint32_t lastOwner = 0;
  bool lastOwnerKnown = false, lastOwnerReleased = false;
  const auto isReleased = [&](std::uint32_t Handle) {
    if (!lastOwnerKnown || Handle != lastOwner) {
      const std::size_t at = positionOf(Handle);
      lastOwner = Handle;
      lastOwnerKnown = true;
      lastOwnerReleased = at != noBlock && released[at];
    }
    return lastOwnerReleased;
  };
  // One compaction of the block records for all released blocks.
  std::vector<std::int32_t> removedBefore(std::size_t(BlockRecs.Count()) + 2, 0);
  std::int32_t n = 0, i = 0;
  for (const TCadRec& r : BlockRecs) {
    ++i;
    removedBefore[std::size_t(i)] = n;
    if (isReleased(r.OwnerBHandle)) {
      ++n;
      if (r.Kind == CadKind::Image) Pictures.push_back(r.PicId);
    }
  }
  removedBefore[std::size_t(i) + 1] = n;
  // RemoveIf visits the records in order, so the marks of the pass above are reused.
  std::int32_t visited = 0;
  BlockRecs.RemoveIf([&](const TCadRec&) {
    ++visited;
    return removedBefore[std::size_t(visited) + 1] != removedBefore[std::size_t(visited)];
  });
  auto shifted = [&](std::int32_t Rec) {
    if (Rec < 1 || Rec > i) return Rec;
    return Rec - removedBefore[std::size_t(Rec)];
  };
  for (TBlockG& d : Blocks)
    if (!isReleased(d.BHandle)) {
      d.FirstRec = shifted(d.FirstRec);
      d.LastRec = shifted(d.LastRec);
    }
  // The line patterns a block brought along are named after it ("name|pattern").
  bool blockPatterns = false;
  for (std::int32_t k = 1; k <= DrawData.LinePatCount && !blockPatterns; ++k)
    blockPatterns = DrawData.LinePats[k].DataName.find('|') != std::string::npos;
  if (blockPatterns) {
    std::unordered_set<std::string> names;
    for (const TBlockG& d : Blocks)
      if (isReleased(d.BHandle)) names.insert(d.Name);
    std::int32_t kept = 0;
    for (std::int32_t k = 1; k <= DrawData.LinePatCount; ++k) {
      const std::string& name = DrawData.LinePats[k].DataName;
      const std::size_t bar = name.find('|');
      if (bar != std::string::npos && names.count(name.substr(0, bar))) continue;
      if (++kept != k) DrawData.LinePats[kept] = DrawData.LinePats[k];
    }
    DrawData.LinePatCount = kept;
  }
  Blocks.erase(std::remove_if(Blocks.begin(), Blocks.end(), [&](const TBlockG& d) { return isReleased(d.BHandle); }),
               Blocks.end());
}

void TFCadMDI::ReleasePictures(const std::vector<std::uint32_t>& Ids) {
  if (Ids.empty()) return;
  // A picture shared by an element or block record that stays is kept.
  std::unordered_set<std::uint32_t> used;
  for (const TCadRec& r : Elements)
    if (r.Kind == CadKind::Image) used.insert(r.PicId);
  for (const TCadRec& r : BlockRecs)
    if (r.Kind == CadKind::Image) used.insert(r.PicId);
  const std::unordered_set<std::uint32_t> gone(Ids.begin(), Ids.end());
  Pictures.RemoveIf([&](const TPicRec& p) { return gone.count(p.Id) != 0 && used.count(p.Id) == 0; });
}

QImage DrawingViewImageOf(TFCadMDI& D, bool WithGrid) {
  if (!D.DrawArea || D.DrawArea->width() <= 0 || D.DrawArea->height() <= 0) return QImage();
  QImage image(D.DrawArea->width(), D.DrawArea->height(), QImage::Format_RGB32);
  TCanvas canvas(&image);
  canvas.SetPenMode(pmCopy);
  canvas.FillRect(TCanvasRect{0, 0, image.width(), image.height()}, BackgroundColour());
  TPlainPaintBoxView view(canvas, D.DrawArea->Scale(), D.DrawArea->GetWorld(0), D.DrawArea->GetWorld(3));
  TDrawingPaintData data;
  data.Elements = &D.Elements;
  data.Areas = &D.Areas;
  data.AreaPolys = &D.AreaPolys;
  data.Blocks = &D.Blocks;
  data.BlockRecs = &D.BlockRecs;
  data.Hatchings = &D.Hatchings;
  data.Pictures = &D.Pictures;
  data.Pool = &D.Pool;
  data.DrawData = &D.DrawData;
  data.Paper = &D.Paper;
  data.WriteArea = D.WriteArea;
  data.ShowGrid = WithGrid;
  D.NotePaintOutcome(PaintDrawing(view, data));
  return image;
}

QImage TFCadMDI::DrawingViewImage() { return DrawingViewImageOf(*this, true); }
