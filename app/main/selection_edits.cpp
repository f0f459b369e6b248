// The selection popup's edits of the main window: the paste of what another program
// put on the desktop clipboard, turning, moving and scaling the selection by dialog,
// groups and blocks made from the selection and exploded again, the display order and
// the choice among stacked elements, and the insert of an internal block as an array.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/work/placement_geometry.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/selection_services.h"
#include "app/dialogs/block_dialog_contracts.h"
#include "app/main/cad_main.h"
#include "app/main/selection_order.h"
#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/element_array_services.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/block_content.h"
#include "model/entities/block_explode.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_mirror.h"
#include "model/entities/entity_transform.h"
#include "model/entities/record_sets.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/text/clipboard_text.h"
#include "platform/clipboard_formats.h"
#include "platform/codepage.h"
#include "platform/picture.h"

namespace {
// Angles typed in the dialogs are degrees, while TransformRec takes radians: 90 becomes about
// 1.5708. Box.Angle is already in radians and goes to TransformRec unconverted.
constexpr double DegToRad = M_PI / 180.0;
// The selection marks that FrameOf counts, positive and negative. The 9 that
// MakeBlockFromSelection sets for a while is not among them, so it has to be turned back into 1
// before a frame is computed.
const TMarkList AllStates = {1, 2, 3, 11, 12, 20, 21, 22, -1, -2, -3, -11, -12, -20, -21, -22};

QString Q(const char* S) { return SjisToQString(S); }

void Repaint(TFCadMDI& D) {
  if (!D.DrawArea) return;
  D.DrawArea->Invalidate();
  D.DrawArea->update();
}

// Computes the selection frame afresh from the marks in the array. It needs the drawing's DrawArea
// and does not store the result: callers assign it to SelFrame themselves.
TCadBox FrameOf(TFCadMDI& D) {
  TCadBox b;
  GetSelExtents(5, *D.DrawArea, D.Elements, D.Pool, D.Areas, AllStates, b);
  return b;
}

// Element indexes start at 1, which leaves 0 free to mean that nothing is selected; callers test
// the result as a condition. A nonzero Tag of either sign counts as selected.
std::int32_t FirstSelected(const TFCadMDI& D) {
  for (std::int32_t i = 1; i <= D.Elements.Count(); ++i)
    if (D.Elements[i].Attr.Tag != 0) return i;
  return 0;
}

// The ratio of an area multiplies a length typed in a dialog to give the length stored in the
// drawing. The block code uses its inverse q to go the other way.
double RatioOf(const TFCadMDI& D, std::int32_t Area) { return AreaRatio(AreaAt(D.Areas, Area)); }

// A copy's own text strings and picture entry; a group insert's copy its own definition.
void Detach(TFCadMDI& D, TCadRec& Copy) {
  // The strings are read out and added to the same pool again, so the copy gets its own ids and no
  // longer refers to the source's entries.
  if (Copy.Kind == CadKind::Text) {
    std::string text, face;
    std::int32_t t = Copy.TextId, f = Copy.FontId;
    StrPoolGet(D.Pool, t, text);
    StrPoolGet(D.Pool, f, face);
    Copy.TextId = StrPoolAdd(D.Pool, text);
    Copy.FontId = StrPoolAdd(D.Pool, face);
  } else if (Copy.Kind == CadKind::Image) {
    for (std::int32_t p = 1; p <= D.Pictures.Count(); ++p)
      if (D.Pictures[p].Id == Copy.PicId) {
        TPicRec pic = D.Pictures[p];
        // Copying the record copies just the shared pointer, so the picture object itself is
        // duplicated here; otherwise both entries would show the same TPicture.
        if (pic.Picture) pic.Picture = std::make_shared<TPicture>(*pic.Picture);
        pic.Id = std::uint32_t(++D.Ids.LastPictureId);
        Copy.PicId = pic.Id;
        D.Pictures.Append(pic);
        break;
      }
  } else if (Copy.Kind == CadKind::Insert) {
    const std::int32_t b = FindBlockIndex(D.Blocks, Copy.BHandle);
    std::uint32_t fresh = 0;
    // An insert of a named block goes on sharing its definition, and so does a group insert when
    // the expansion fails. Scaling relies on the separate definition of a group, because it turns
    // the definition's content in place.
    if (b >= 0 && !D.Blocks[std::size_t(b)].External && D.ExpandBlockRecs(Copy.BHandle, fresh)) Copy.BHandle = fresh;
  }
}

// One repetition of a transformation over the selection, in place or as copies that
// become the selection.
void TransformSelection(TFCadMDI& D, bool AsCopies, const std::function<void(TCadRec&)>& Apply) {
  // The count is taken before the loop, so copies appended on the way are not visited in the same
  // pass. With 10 elements and 3 selected, the loop ends at 10 and the copies stand at 11 to 13.
  // The next call finds those copies selected and continues from them, which is how a repeat count
  // builds a row.
  const std::int32_t n = D.Elements.Count();
  if (AsCopies) D.Elements.ReserveMore(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (D.Elements[i].Attr.Tag == 0) continue;
    if (!AsCopies) {
      TCadRec& r = D.Elements[i];
      Apply(r);
      // The base point is read after Apply and put back after the extents are updated, so the
      // transformed base survives whatever the update writes into the box. For a polyline this
      // waits for the last vertex, when the whole run has been transformed.
      const double bx = r.Box.BaseX, by = r.Box.BaseY;
      if (r.Kind != CadKind::Vertex || IsLastVertexFlag(r.PointFlag)) {
        UpdateRecExtents(*D.DrawArea, D.Pool, D.Elements, i);
        D.Elements[i].Box.BaseX = bx, D.Elements[i].Box.BaseY = by;
      }
      continue;
    }
    // The copy is taken while the mark is still set, and the source loses it on the next line;
    // that moves the selection from the originals to the copies.
    TCadRec c = D.Elements[i];
    D.Elements[i].Attr.Tag = 0;
    // New ids are drawn for a single element and for the first vertex of a run; later vertices
    // reuse the latest ones, which keeps the run together. With LastEntityId at 100, a copied line
    // gets 101 and all vertices of the polyline after it get 102.
    if (!(c.Kind == CadKind::Vertex && c.PointFlag != VertexFlag::First)) {
      ++D.Ids.LastEntityId;
      ++D.Ids.LastGroupId;
    }
    c.Handle = std::uint32_t(D.Ids.LastEntityId);
    if (c.Kind == CadKind::Vertex) c.Attr.Group = D.Ids.LastGroupId;
    // Detach comes before Apply, so the transformation already works on a record that points to
    // its own texts, picture or group definition.
    Detach(D, c);
    Apply(c);
    D.Elements.Append(c);
    if (c.Kind != CadKind::Vertex || IsLastVertexFlag(c.PointFlag)) {
      const double bx = c.Box.BaseX, by = c.Box.BaseY;
      UpdateRecExtents(*D.DrawArea, D.Pool, D.Elements, D.Elements.Count());
      D.Elements[D.Elements.Count()].Box.BaseX = bx, D.Elements[D.Elements.Count()].Box.BaseY = by;
    }
  }
  D.InvalidateElementIndex();
}

// Common end of the transformation commands, called once after the last repetition, so a count of
// 20 leads to a single Save. KeepBase holds the old base point while the size is recomputed: a
// turn changes the outline, and a recomputed centre could make the next turn use another pivot.
void TransformTail(TFCadMDI& D, bool KeepBase) {
  const TCadBox old = D.SelFrame;
  D.SelFrame = FrameOf(D);
  if (KeepBase) D.SelFrame.BaseX = old.BaseX, D.SelFrame.BaseY = old.BaseY;
  D.OpeUndo.Save();
  Repaint(D);
}
}  // namespace

// --- Menus ---

void TFCadMain::BindSelectionEditMenus() {
  QObject::connect(PMK_ComGraPaste, &QAction::triggered, this, [this] { PMK_ComGraPasteClick(); });
  PMK_ComGraPaste->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
  QObject::connect(PMK_Sel_GraPaste, &QAction::triggered, this, [this] { PMK_ComGraPasteClick(); });
  QObject::connect(PMK_Sel_GroupOk, &QAction::triggered, this, [this] { PMK_Sel_GroupOkClick(); });
  QObject::connect(PMK_Sel_BlockOk, &QAction::triggered, this, [this] { PMK_Sel_BlockOkClick(); });
  QObject::connect(PMK_Sel_GroupRelease, &QAction::triggered, this, [this] { PMK_Sel_GroupReleaseClick(); });
  QObject::connect(PMK_Sel_BlockRelease, &QAction::triggered, this, [this] { PMK_Sel_BlockReleaseClick(1); });
  QObject::connect(PMK_Sel_BlockAllRelease, &QAction::triggered, this, [this] { PMK_Sel_BlockReleaseClick(2); });
  for (QAction* a : {PMK_Sel_BlockOk, PMK_Sel_GroupOk}) a->setStatusTip(Q("現在開発中の項目です"));
  // Each submenu is inserted in front of PMK_Sel_SelProp, so the submenus appear above that item
  // in the order of these calls. Moving a call changes the menu.
  auto sub = [this](const char* Title, const char* Name) {
    QMenu* m = new QMenu(Q(Title), PM_Sel);
    m->setObjectName(QString::fromLatin1(Name));
    PM_Sel->insertMenu(PMK_Sel_SelProp, m);
    return m;
  };
  auto item = [this](QMenu* M, const char* Caption, const char* Name, std::function<void()> Run) {
    QAction* a = M->addAction(Q(Caption));
    a->setObjectName(QString::fromLatin1(Name));
    QObject::connect(a, &QAction::triggered, this, std::move(Run));
    return a;
  };
  QMenu* modi = sub("変形(&A)", "PMK_Sel_Modi");
  item(modi, "移動(&M)", "PMK_Sel_Modi_Mov", [this] { PMK_Sel_Modi_MovClick(); });
  item(modi, "回転(&R)", "PMK_Sel_Modi_Rot", [this] { PMK_Sel_Modi_RotClick(); });
  item(modi, "拡大・縮小(&S)", "PMK_Sel_Modi_SS", [this] { PMK_Sel_Modi_SSClick(); });
  QMenu* order = sub("順序(&O)", "PMK_Sel_DspOrder");
  // The number passed on selects the action and differs from the digit in the object name:
  // PMK_Sel_DspOrder4 passes 2, and PMK_Sel_DspOrder2 passes 3.
  item(order, "最前面へ(&F)", "PMK_Sel_DspOrder1", [this] { PMK_Sel_DspOrder5Click(1); });
  item(order, "最背面へ(&B)", "PMK_Sel_DspOrder4", [this] { PMK_Sel_DspOrder5Click(2); });
  item(order, "前面へ(&O)", "PMK_Sel_DspOrder2", [this] { PMK_Sel_DspOrder6Click(3); });
  item(order, "背面へ(&A)", "PMK_Sel_DspOrder3", [this] { PMK_Sel_DspOrder6Click(4); });
  QMenu* pick = sub("選択(&S)", "PMK_Sel_Sel");
  item(pick, "最前面のオブジェクト(&F)", "PMK_Sel_Sel1", [this] { PMK_Sel_SelClick(1); });
  item(pick, "前面のオブジェクト(&O)", "PMK_Sel_Sel2", [this] { PMK_Sel_SelClick(2); });
  item(pick, "背面のオブジェクト(&A)", "PMK_Sel_Sel3", [this] { PMK_Sel_SelClick(3); });
  item(pick, "最背面のオブジェクト(&B)", "PMK_Sel_Sel4", [this] { PMK_Sel_SelClick(4); });
  // These menus may be absent, in which case their action pointers are not assigned here. The
  // entries in the different menus share the handlers N16Click and N15Click.
  if (PMK_Hen) {
    PMK_Hen->addSeparator();
    N16 = item(PMK_Hen, "内部定義ブロック", "N16", [this] { N16Click(); });
    MK_BDel = item(PMK_Hen, "内部ブロック管理(&U)", "MK_BDel", [this] { MK_BDelClick(); });
  }
  if (PM_Insert) {
    PM_Insert->addSeparator();
    N20 = item(PM_Insert, "内部定義ブロック", "N20", [this] { N16Click(); });
    N15 = item(PM_Insert, "外部ファイル参照", "N15", [this] { N15Click(); });
  }
  if (PM_Sel) {
    auto popupItem = [this](const char* Caption, const char* Name, std::function<void()> Run) {
      QAction* a = new QAction(Q(Caption), PM_Sel);
      a->setObjectName(QString::fromLatin1(Name));
      QObject::connect(a, &QAction::triggered, this, std::move(Run));
      PM_Sel->insertAction(PMK_Sel_SelProp, a);
      return a;
    };
    N21 = popupItem("内部定義ブロック", "N21", [this] { N16Click(); });
    N19 = popupItem("外部ファイル参照", "N19", [this] { N15Click(); });
  }
  if (PM_MC) N56 = item(PM_MC, "外部ファイル参照", "N56", [this] { N15Click(); });
}

void TFCadMain::N15Click() {
  // The open button hands the flag to the browser, which then keeps its link switch
  // on; the switch gets its own value back when the browser closes.
  ExternalRefMode = true;
  // The flag is up for the duration of this call alone, so SB_insClick has to read it before it
  // returns. An ordinary click on the open button finds it false.
  SB_insClick();
  ExternalRefMode = false;
}

void TFCadMain::MK_BDelClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const auto& make = BlockDialogFactories().BlockDel;
  if (!make) {
    CadMessageDlg(DialogNotReadyMessage("ブロックデータの削除と名称変更"), mtInformation, {mbOK});
    return;
  }
  // The drawing may be closed while the dialog is up.
  QPointer<TFCadMDI> drawing = &d;
  std::unique_ptr<TBlockDelDialogContract> dlg = make();
  dlg->Drawing = &d;
  dlg->Changed = false;
  dlg->ShowModal();
  if (!dlg->Changed || !drawing) return;
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  Repaint(d);
}

// --- The desktop clipboard ---

void TFCadMain::PMK_ComGraPasteClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  TClipSets& s = ClipSets;
  // With nothing on the desktop clipboard the program's own clipboard keeps what was
  // copied: emptied first, a copy was lost to a paste that placed nothing.
  const QImage image = ClipboardHasPicture() ? ClipboardImage() : QImage();
  const std::string text = image.isNull() ? ClipboardTextSjis() : std::string();
  if (image.isNull() && text.empty()) return;
  // The clipboard is settled before its sets are overwritten, here as in N16Click. From this point
  // the program's earlier copy is gone.
  s.SettleClipboard();
  s.ClipRecs.Clear();
  s.ClipBlocks.clear();
  s.ClipBlockRecs.Clear();
  s.ClipTexts = TStrPool();
  s.ClipPics.Clear();
  TCadRec r;
  if (!image.isNull()) {
    const double w = PixelsToMillimetres(image.width()), h = PixelsToMillimetres(image.height());
    r.Handle = std::uint32_t(++d.Ids.LastEntityId);
    r.Attr = CadSub->InputAttrBlock();
    r.Attr.LStyle = 1;
    r.Attr.Alpha = 100;
    r.Attr.ParentNo = 0;
    r.Kind = CadKind::Image;
    r.Box.BaseType = 5;
    // The base point is the middle of the picture: an image 200 by 100 mm gets the base 100, 50.
    // It becomes ClipBaseX and ClipBaseY below.
    r.Box.BaseX = w / 2, r.Box.BaseY = h / 2;
    r.Box.Width = w, r.Box.Height = h;
    // The id counts within ClipPics, which was just emptied, so 1 cannot clash there. It is not a
    // picture id of the drawing, and LastPictureId stays as it is.
    r.PicId = 1;
    TPicRec& pic = s.ClipPics.Append();
    pic.Id = 1;
    pic.Picture = std::make_shared<TPicture>();
    pic.Picture->SetImage(image);
    pic.Embedded = true;
  } else {
    const std::string formatted = ClipboardTextToFormatted(text);
    r.Attr = CadSub->InputAttrBlock();
    r.Attr.Layer = d.InpData.Layer;
    r.Attr.ParentNo = 0;
    r.OutLine = TextOutline[0], r.Horizontal = TextOutline[1], r.Vertical = TextOutline[2];
    r.Kind = CadKind::Text;
    r.Posi = 3;
    // A style number outside 0 to 255 falls back to 0 before it indexes TextStyles and is narrowed
    // to eight bits. Style 0 takes the current input pen below, other styles bring their own.
    const std::int32_t style = TextType >= 0 && TextType < 256 ? TextType : 0;
    const TIni_MojiSyu& m = d.DrawData.TextStyles[std::size_t(style)];
    r.Height = m.Height, r.Width = m.Width, r.Pitch = m.Spacing;
    r.TextIniID = std::uint8_t(style);
    r.Attr.PenNo = style == 0 ? d.InpData.PenNo : m.PenNo;
    r.Handle = std::uint32_t(++d.Ids.LastEntityId);
    // Text and font go into the clipboard's own string pool, so the extents below must be computed
    // with ClipTexts; the drawing's pool does not hold these ids.
    r.TextId = StrPoolAdd(s.ClipTexts, formatted);
    r.FontId = StrPoolAdd(s.ClipTexts, "ＭＳ ゴシック");
    if (d.DrawArea) UpdateRecExtents(*d.DrawArea, s.ClipTexts, r);
  }
  r.Attr.Tag = 1;
  s.ClipRecs.Append(r);
  s.ClipSourceId = d.Identity;
  // Two entries, index 0 and 1, both describe the current write area, so the pasted record, whose
  // ParentNo is 0, finds the scale of the area it is placed into.
  s.ClipAreas.assign(2, AreaAt(d.Areas, d.WriteArea));
  s.ClipBaseX = r.Box.BaseX;
  s.ClipBaseY = r.Box.BaseY;
  s.ClipEnv.Assign(&d.DrawData);
  if (TShineSpeedButton* b = FindModeButton("SB_Mode99")) {
    b->SetDown(true);
    b->Click();
  }
  PrepareOnePaste();
  // Both flags are set after the preparation and before paste mode starts, the same order as in
  // N16Click.
  s.PlacePending = true;
  PasteViaMenu = true;
  StartPasteMode();
}

// --- Turning, moving and scaling by dialog ---

void TFCadMain::PMK_Sel_Modi_RotClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  std::uint8_t mode = 1;
  double angle = 0;
  std::int32_t count = 1;
  const int result = ExecRotateDialog(mode, angle, count);
  if (result != mrDialogOk && result != 6) return;
  // Modes 4 and 5 are the fixed quarter turns, +90 and -90 degrees, and mode 1 keeps the typed
  // angle. Modes 2 and 3 are mirrors and take their axis inside the loop.
  if (mode == 3) angle = 0;
  else if (mode == 5) angle = -90;
  else if (mode == 2 || mode == 4) angle = 90;
  count = std::clamp(count, 1, 999);
  // The dialogs for turning, moving and scaling share this convention: mrDialogOk changes the
  // selection itself, 6 leaves it in place and makes copies.
  const bool copies = result == 6;
  // The frame is copied once, so each repetition uses the same pivot. Three copies at 30 degrees
  // end up at 30, 60 and 90 degrees from the original, because each pass starts from the previous
  // copies.
  const TCadBox frame = d.SelFrame;
  for (std::int32_t k = 0; k < count; ++k) {
    if (mode == 2 || mode == 3) {
      // A mirror across the frame centre's vertical (2) or horizontal (3).
      const double axis = mode == 2 ? 90 : 0;
      // MirrorRec advances these local counters, and they are written back after the loop. The max
      // keeps a negative counter from wrapping: -1 would become 4294967295 as an unsigned id.
      std::uint32_t nextId = std::uint32_t(std::max(0, d.Ids.LastEntityId));
      std::uint32_t nextPic = std::uint32_t(std::max(0, d.Ids.LastPictureId));
      std::int32_t nextGroup = d.Ids.LastGroupId;
      const std::int32_t n = d.Elements.Count();
      for (std::int32_t i = 1; i <= n; ++i) {
        if (d.Elements[i].Attr.Tag == 0) continue;
        double ox = 0, oy = 0;
        // The origin is looked up per element, since the selected elements may lie in different
        // areas while the mirror axis is shared.
        AreaOrigin(d.Elements[i].Attr.ParentNo, ox, oy, d.Areas);
        if (copies) d.Elements[i].Attr.Tag = 0;
        const std::int32_t before = d.Elements.Count();
        MirrorRec(*d.DrawArea, !copies, i, axis, frame.BaseX, frame.BaseY, ox, oy, nextId, nextGroup, d.Elements,
                  d.Pictures, nextPic, d.Pool, d.Areas);
        if (copies && d.Elements.Count() > before) {
          TCadRec& m = d.Elements[d.Elements.Count()];
          m.Attr.Tag = 0;
          if (m.Kind == CadKind::Insert) Detach(d, m);
        }
      }
      d.Ids.LastEntityId = std::int32_t(nextId);
      d.Ids.LastPictureId = std::int32_t(nextPic);
      d.Ids.LastGroupId = nextGroup;
      d.InvalidateElementIndex();
      continue;
    }
    const double a = angle * DegToRad;
    TransformSelection(d, copies, [&](TCadRec& R) { TransformRec(R, true, true, a, frame.BaseX, frame.BaseY, 0, 0, 1, 1); });
  }
  TransformTail(d, true);
}

void TFCadMain::PMK_Sel_Modi_MovClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  double dx = 0, dy = 0, dist = 0, angle = 0;
  std::int32_t count = 1;
  const int result = ExecMoveDialog(dx, dy, dist, angle, count);
  if (result != mrDialogOk && result != 6) return;
  if (const std::int32_t first = FirstSelected(d)) {
    // The area of the first selected element sets the scale for the whole selection. With a ratio
    // of 0.5 a typed 100 moves by 50, and three copies land at 50, 100 and 150. The distance and
    // angle the dialog also returns are not used here.
    const double r = RatioOf(d, d.Elements[first].Attr.ParentNo);
    dx *= r, dy *= r;
  }
  count = std::clamp(count, 1, 999);
  for (std::int32_t k = 0; k < count; ++k)
    TransformSelection(d, result == 6, [&](TCadRec& R) { TransformRec(R, true, true, 0, 0, 0, dx, dy, 1, 1); });
  TransformTail(d, false);
}

void TFCadMain::PMK_Sel_Modi_SSClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  std::uint8_t mode = 1;
  double ratio = 1, xr = 1, yr = 1;
  std::int32_t count = 1;
  const int result = ExecScaleDialog(mode, ratio, xr, yr, count);
  if (result != mrDialogOk && result != 6) return;
  // Mode 2 scales the two directions separately; other modes use the one ratio for both. The
  // factor applies anew in each repetition: ratio 2 with count 3 gives 2, 4 and 8 times the size.
  const double sx = mode == 2 ? xr : ratio, sy = mode == 2 ? yr : ratio;
  // Every selected insert is checked before anything changes: an oblique block stops
  // the command with nothing scaled.
  for (const TCadRec& r : d.Elements) {
    // Inserts at an axis angle pass, and so do oblique group inserts, which the next loop
    // straightens. The check has to finish before that loop, because that one already changes
    // definitions.
    if (r.Attr.Tag == 0 || r.Kind != CadKind::Insert || IsAxisAngle(r.Box.Angle)) continue;
    const std::int32_t b = FindBlockIndex(d.Blocks, r.BHandle);
    if (b < 0 || !d.Blocks[std::size_t(b)].External) continue;
    CadMessageDlg("複数選択時に回転角度が斜めのブロックを含む場合は回転できません！", mtWarning, {mbOK});
    // The refusal also drops the selection, and the tail then recomputes the frame, saves and
    // repaints with nothing marked.
    d.ClearSelectFlags();
    d.SelFrame.Width = 0;
    d.SelExists = 0;
    TransformTail(d, false);
    return;
  }
  // A group insert at an angle takes the turn into its own definition first.
  for (TCadRec& r : d.Elements) {
    if (r.Attr.Tag == 0 || r.Kind != CadKind::Insert || IsAxisAngle(r.Box.Angle)) continue;
    const std::int32_t b = FindBlockIndex(d.Blocks, r.BHandle);
    if (b < 0) continue;
    const TBlockRun run = FindBlockContent(d.Blocks[std::size_t(b)], d.BlockRecs);
    // The turn moves from the insert into the content, about the definition's origin, and the box
    // becomes the upright rectangle around the turned one: 10 by 10 at 45 degrees becomes about
    // 14.14 by 14.14. Afterwards unequal factors act along the axes of the drawing. Setting the
    // angle to 0 is essential, or the turn would count twice.
    for (std::int32_t i = run.First; i <= run.Last; ++i)
      TransformRec(d.BlockRecs[i], true, true, r.Box.Angle, 0, 0, 0, 0, 1, 1);
    TRect2D bounds;
    RotatedBoxBounds(r.Box, bounds, 0, 0);
    MakeBoxFromRect(r.Attr.ParentNo, bounds, r.Box);
    r.Box.BaseType = 5;
    r.Box.Angle = 0;
  }
  const TCadBox frame = d.SelFrame;
  count = std::clamp(count, 1, 999);
  for (std::int32_t k = 0; k < count; ++k)
    TransformSelection(d, result == 6, [&](TCadRec& R) {
      TransformRec(R, true, true, 0, frame.BaseX, frame.BaseY, 0, 0, sx, sy);
      if (R.Kind != CadKind::Insert) return;
      const std::int32_t b = FindBlockIndex(d.Blocks, R.BHandle);
      if (b >= 0) {
        const TBlockG& blk = d.Blocks[std::size_t(b)];
        // An insert whose external file is not loaded has no content to measure, so its box is set
        // from the block record after the scaling.
        if (blk.External && !blk.Loaded && !blk.FileName.empty()) PlaceholderBox(blk, R);
      }
    });
  TransformTail(d, false);
}

// --- Groups and blocks ---

void TFCadMain::PMK_Sel_GroupOkClick() { StartBlockFromSelection(false); }
void TFCadMain::PMK_Sel_BlockOkClick() { StartBlockFromSelection(true); }

void TFCadMain::StartBlockFromSelection(bool Block) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  // The definition is built with one origin and one ratio, those of the first selected element's
  // area, so a selection across areas cannot be converted.
  if (!SelectionInOneArea()) {
    CadMessageDlg("同一エリアのデータを選択してください。", mtError, {mbOK});
    return;
  }
  NewBlockBaseX = NewBlockBaseY = 0;
  NewBlockName.clear();
  NewBlockIsBlock = Block;
  d.SelFrame = FrameOf(d);
  double ox = 0, oy = 0;
  if (const std::int32_t first = FirstSelected(d)) AreaOrigin(d.Elements[first].Attr.ParentNo, ox, oy, d.Areas);
  // The frame is relative to its area; adding the area's origin gives drawing coordinates, the
  // form in which NewBlockBaseX and NewBlockBaseY are kept until MakeBlockFromSelection subtracts
  // the origin again.
  NewBlockBaseX = d.SelFrame.BaseX + ox;
  NewBlockBaseY = d.SelFrame.BaseY + oy;
  if (Block) CadSub->Sel.GripKind = 0;
  // A group is defined at once, without the dialog and without a name; a block asks for its name
  // and base point.
  DefineBlockFromSelection(!Block);
}

// Runs again after each pick of a base point, so its state lives in the NewBlock members and not
// in locals. Any result other than OK or pick ends it without touching the drawing.
void TFCadMain::DefineBlockFromSelection(bool Direct) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const double q = 1.0 / RatioOf(d, d.WriteArea);
  double offX = 0, offY = 0;
  if (d.WriteArea == 0 && !d.Areas.empty()) {
    double ox = 0, oy = 0;
    AreaOrigin(0, ox, oy, d.Areas);
    offX = -ox * q, offY = -oy * q;
  }
  int result = mrBlockOk;
  // The base is shown in the write area's units as base * q + off, and the OK branch inverts
  // exactly that. With a ratio of 0.5, q is 2: a base of 30 is shown as 60, and a typed 80 is
  // stored as 40. Both formulas must change together.
  std::string ex = std::to_string(NewBlockBaseX * q + offX), ey = std::to_string(NewBlockBaseY * q + offY);
  std::string name = NewBlockName;
  if (!Direct) {
    const auto& make = BlockDialogFactories().BlockName;
    if (!make) {
      CadMessageDlg(DialogNotReadyMessage("ブロック定義"), mtInformation, {mbOK});
      return;
    }
    std::unique_ptr<TBlockNameDialogContract> dlg = make();
    dlg->NameShown = NewBlockIsBlock;
    // The dialog receives the names of blocks; the definitions of groups are left out.
    for (const TBlockG& b : d.Blocks)
      if (b.External) dlg->Names.push_back(b.Name);
    dlg->EX = ex, dlg->EY = ey, dlg->Name = name;
    result = dlg->ShowModal();
    ex = dlg->EX, ey = dlg->EY, name = dlg->Name;
  }
  if (result == mrBlockOk) {
    char* end = nullptr;
    const double x = std::strtod(ex.c_str(), &end), y = std::strtod(ey.c_str(), &end);
    // Input that parses to infinity or not-a-number leaves the earlier base point in place. Text
    // without a leading number parses as 0 and is accepted.
    if (std::isfinite(x) && std::isfinite(y)) {
      NewBlockBaseX = (x - offX) / q;
      NewBlockBaseY = (y - offY) / q;
    }
    std::size_t b = 0, e = name.size();
    while (b < e && name[b] == ' ') ++b;
    while (e > b && name[e - 1] == ' ') --e;
    NewBlockName = name.substr(b, e - b);
    MakeBlockFromSelection();
  } else if (result == mrBlockPickBase) {
    // The typed name is kept across the pick, while the coordinates in the dialog are dropped,
    // because the picked point replaces them.
    NewBlockName = name;
    OpeType = OpeSlot::BlockBase;
    // The handler is installed before the pick is started below. It stores the point, returns to
    // select mode and opens the dialog again with the new base.
    CadSub->Selection().OnBlockBasePoint = [this](double X, double Y) {
      NewBlockBaseX = X, NewBlockBaseY = Y;
      OpeType = OpeSlot::Select;
      DefineBlockFromSelection(false);
    };
    if (auto* k = dynamic_cast<TShineSpeedButton*>(CadSub->PanelControl(0, "SI_Select_SB_KitenSel"))) k->SetDown(true);
    CadSub->Selection().SI_Select_SB_KitenSelClick();
  }
}

void TFCadMain::MakeBlockFromSelection() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  // A block dissolves the group inserts it takes in; block inserts stay nested.
  if (NewBlockIsBlock) {
    std::uint32_t nextId = std::uint32_t(std::max(0, d.Ids.LastEntityId));
    std::uint32_t nextPic = std::uint32_t(std::max(0, d.Ids.LastPictureId));
    std::int32_t nextGroup = d.Ids.LastGroupId;
    // The explosion leaves only the exploded content selected: the rest of the
    // selection is marked again by entity id afterwards.
    std::unordered_set<std::uint32_t> others, existing;
    for (const TCadRec& r : d.Elements) {
      existing.insert(r.Handle);
      if (r.Attr.Tag != 0 && r.Kind != CadKind::Insert) others.insert(r.Handle);
    }
    // Each pass opens one level, and a group inside a group shows up as a selected insert for the
    // next pass. The loop ends when no group is left, or at the nesting limit.
    for (int pass = 0; pass < MaxBlockNesting; ++pass) {
      bool any = false;
      for (TCadRec& r : d.Elements)
        if (r.Attr.Tag != 0 && r.Kind == CadKind::Insert) {
          const std::int32_t b = FindBlockIndex(d.Blocks, r.BHandle);
          const bool group = b >= 0 && !d.Blocks[std::size_t(b)].External;
          // Mark 9 keeps block inserts out of the explosion, which is told to take mark 1 alone.
          // They get 1 back after the loop.
          r.Attr.Tag = group ? 1 : 9;
          any = any || group;
        }
      if (!any) break;
      ExplodeSelectedInserts(*d.DrawArea, d.Elements, d.BlockRecs, d.Blocks, d.Pictures, d.Pool, nextId, nextPic,
                             nextGroup, false, ExplodeWhich::Internal, {1}, false, false);
    }
    for (TCadRec& r : d.Elements)
      if (r.Attr.Tag == 9 || others.count(r.Handle) || !existing.count(r.Handle)) r.Attr.Tag = 1;
    d.Ids.LastEntityId = std::int32_t(nextId);
    d.Ids.LastPictureId = std::int32_t(nextPic);
    d.Ids.LastGroupId = nextGroup;
  }
  TBlockG def;
  def.BHandle = std::uint32_t(++d.Ids.LastBlockId);
  def.External = NewBlockIsBlock;
  def.Name = NewBlockName;
  def.Loaded = true;
  const std::int32_t first = FirstSelected(d);
  const std::int32_t area = first ? d.Elements[first].Attr.ParentNo : d.WriteArea;
  double ox = 0, oy = 0;
  AreaOrigin(area, ox, oy, d.Areas);
  SetWriteArea(area, false);
  const double q = 1.0 / RatioOf(d, area);
  // The new content is appended behind the existing records, so everything from this index to the
  // end belongs to the new definition. The loops below depend on nothing else being appended
  // meanwhile.
  const std::int32_t firstContent = d.BlockRecs.Count() + 1;
  // The array is split in one pass: unselected elements go to kept in their old order, selected
  // ones become block content. The new insert is appended at the end, in place of its parts.
  TAry_CadRec kept;
  kept.Reserve(d.Elements.Count() + 1);
  for (TCadRec& r : d.Elements) {
    if (r.Attr.Tag == 0) {
      kept.Append(r);
      continue;
    }
    TCadRec c = r;
    c.Attr.ParentNo = 0;
    c.Box.AreaNo = 0;
    c.OwnerBHandle = def.BHandle;
    def.LayerSet[c.Attr.Layer] = true;
    if (c.Attr.GeAttr1 == 10 || (c.Attr.GeAttr1 >= 11 && c.Attr.GeAttr1 <= 60 && c.Kind == CadKind::Text))
      c.Attr.GeAttr1 = 0;
    // Content records carry area 0, so the area's origin is added to their coordinates. The
    // extents are then measured in drawing coordinates, and the origin is taken off again for the
    // insert's box.
    TransformRec(c, true, true, 0, 0, 0, ox, oy, 1, 1);
    c.Attr.Tag = 1;
    d.BlockRecs.Append(c);
  }
  d.Elements = std::move(kept);
  TCadRec ins;
  ins.Attr = CadSub->InputAttrBlock();
  double b[4] = {0, 0, 0, 0};
  TAry_CadRec content;
  for (std::int32_t i = firstContent; i <= d.BlockRecs.Count(); ++i) content.Append(d.BlockRecs[i]);
  if (content.Count() > 0) CalcRecsExtents(true, *d.DrawArea, b, d.Areas, d.Pool, content, content.Count());
  const double bx = NewBlockBaseX - ox, by = NewBlockBaseY - oy;
  ins.Box.BaseType = 5;
  ins.Box.OrgX = b[0] - ox, ins.Box.OrgY = b[1] - oy;
  ins.Box.Width = content.Count() ? b[2] - b[0] : 0, ins.Box.Height = content.Count() ? b[3] - b[1] : 0;
  ins.Box.BaseX = bx, ins.Box.BaseY = by;
  ins.BX = bx, ins.BY = by;
  // The content in model units relative to the base point.
  for (std::int32_t i = firstContent; i <= d.BlockRecs.Count(); ++i) {
    TCadRec& c = d.BlockRecs[i];
    c.Attr.Tag = 0;
    // Shift first, then scale; the other way round the shift would be in the wrong unit. With a
    // ratio of 0.5 and a base of 30, a point at 40 becomes 10 and then 20 in the definition. The
    // insert's scale of 0.5 brings it back to 10 from the base.
    TransformRec(c, true, true, 0, 0, 0, -(bx + ox), -(by + oy), 1, 1);
    TransformRec(c, true, true, 0, 0, 0, 0, 0, q, q);
  }
  ins.Handle = std::uint32_t(++d.Ids.LastEntityId);
  ins.Kind = CadKind::Insert;
  ins.Attr.ParentNo = std::uint8_t(area);
  ins.Box.AreaNo = std::uint8_t(area);
  ins.Attr.Tag = 1;
  ins.BHandle = def.BHandle;
  ins.XScale = ins.YScale = 1.0 / q;
  ins.XLine = ins.YLine = 1;
  d.Blocks.push_back(def);
  // The ranges must be rebuilt after the definition is added and before FindBlockContent is used
  // on it below.
  RecomputeBlockRanges(d.BlockRecs, d.Blocks);
  // The layers the content uses, nested blocks included (each block once: no cycle).
  TBlockG& made = d.Blocks.back();
  made.LayerSet.fill(false);
  std::vector<std::uint32_t> todo{made.BHandle};
  std::unordered_set<std::uint32_t> seen;
  while (!todo.empty()) {
    const std::uint32_t id = todo.back();
    todo.pop_back();
    // A block reached a second time is skipped, so shared or circular nesting still ends. The
    // layers of nested content are added to the new block, not to the nested ones.
    if (!seen.insert(id).second) continue;
    const std::int32_t k = FindBlockIndex(d.Blocks, id);
    if (k < 0) continue;
    const TBlockRun run = FindBlockContent(d.Blocks[std::size_t(k)], d.BlockRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      d.Blocks.back().LayerSet[d.BlockRecs[i].Attr.Layer] = true;
      if (d.BlockRecs[i].Kind == CadKind::Insert) todo.push_back(d.BlockRecs[i].BHandle);
    }
  }
  d.Elements.Append(ins);
  d.InvalidateElementIndex();
  d.SelFrame = FrameOf(d);
  d.SelExists = 1;
  d.OpeUndo.Save();
  Repaint(d);
}

void TFCadMain::PMK_Sel_GroupReleaseClick() {
  if (NoActiveDrawing()) return;
  ReleaseSelectedInserts(ExplodeWhich::Internal, false);
}

void TFCadMain::PMK_Sel_BlockReleaseClick(int Tag) {
  if (NoActiveDrawing()) return;
  ReleaseSelectedInserts(ExplodeWhich::External, Tag == 2);
}

void TFCadMain::ReleaseSelectedInserts(std::uint8_t Which, bool Nested) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t before = d.Elements.Count();
  std::uint32_t nextId = std::uint32_t(std::max(0, d.Ids.LastEntityId));
  std::uint32_t nextPic = std::uint32_t(std::max(0, d.Ids.LastPictureId));
  std::int32_t nextGroup = d.Ids.LastGroupId;
  std::int32_t left = 0;
  try {
    // The result is the number of inserts that could not be exploded. The id counters are locals,
    // so after an overflow the drawing's own counters remain unchanged.
    left = ExplodeSelectedInserts(*d.DrawArea, d.Elements, d.BlockRecs, d.Blocks, d.Pictures, d.Pool, nextId, nextPic,
                                  nextGroup, Nested, Which, {1, 2, 3, 11, 12, 20, 21, 22}, false, false);
  } catch (const std::overflow_error&) {
    CadMessageDlg("ブロックの要素数が多すぎるため分解できませんでした", mtError, {mbOK});
    return;
  }
  d.Ids.LastEntityId = std::int32_t(nextId);
  d.Ids.LastPictureId = std::int32_t(nextPic);
  d.Ids.LastGroupId = nextGroup;
  d.InvalidateElementIndex();
  d.SelFrame = FrameOf(d);
  // A run in which inserts were left over and the element count stayed the same is treated as no
  // change: no undo step, just the message. With nothing left over it is saved even if the count
  // is equal, since an insert may be replaced by a single element.
  if (left == 0 || d.Elements.Count() != before) {
    d.OpeUndo.Save();
    Repaint(d);
  }
  if (left > 0) CadMessageDlg(UnexplodedInsertsMessage(left), mtWarning, {mbOK});
}

// --- Display order and stacked selection ---

void TFCadMain::PMK_Sel_DspOrder5Click(int Tag) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  // Group mates are marked first, so a group moves through the order as a whole. They stay
  // selected afterwards.
  SelectGroupMates(d.Elements);
  MoveSelectionToEnd(d.Elements, Tag == 1);
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  Repaint(d);
}

void TFCadMain::PMK_Sel_DspOrder6Click(int Tag) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  SelectGroupMates(d.Elements);
  StepSelection(d.Elements, Tag == 3);
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  Repaint(d);
}

void TFCadMain::PMK_Sel_SelClick(int Tag) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t first = FirstSelected(d);
  if (!first) return;
  // Getting the same index back means there is no other element to switch to, and the selection
  // stays. The marks are written directly here, so the cached summary has to be invalidated by
  // hand. A change of selection saves no undo step.
  const std::int32_t other = StackedNeighbour(d.Elements, first, Tag);
  if (other == first) return;
  d.Elements[first].Attr.Tag = 0;
  d.Elements[other].Attr.Tag = 1;
  d.SelectionSummary.Invalidate();
  d.SelFrame = FrameOf(d);
  Repaint(d);
}

// --- The internal block insert ---

void TFCadMain::N16Click() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const auto& make = BlockDialogFactories().BlockInsert;
  if (!make) {
    CadMessageDlg(DialogNotReadyMessage("ブロック挿入"), mtInformation, {mbOK});
    return;
  }
  std::unique_ptr<TBlockInsertDialogContract> dlg = make();
  dlg->Drawing = &d;
  dlg->XScale = dlg->YScale = 1.0;
  if (dlg->ShowModal() != mrBlockOk) return;
  if (dlg->Block < 0 || std::size_t(dlg->Block) >= d.Blocks.size()) return;
  TClipSets& s = ClipSets;
  s.SettleClipboard();
  const TBlockG& blk = d.Blocks[std::size_t(dlg->Block)];
  TCadRec ins;
  ins.Kind = CadKind::Insert;
  ins.BHandle = blk.BHandle;
  // A scale of 0 is replaced by 1, and the counts below are at least 1, so the insert keeps a size
  // and holds one instance or more.
  ins.XScale = dlg->XScale == 0 ? 1.0 : dlg->XScale;
  ins.YScale = dlg->YScale == 0 ? 1.0 : dlg->YScale;
  ins.XLine = std::max(1, dlg->XCount);
  ins.YLine = std::max(1, dlg->YCount);
  ins.XPitch = dlg->XPitch;
  ins.YPitch = dlg->YPitch;
  ins.Attr = CadSub->InputAttrBlock();
  ins.Attr.ParentNo = 0;
  ins.Handle = std::uint32_t(++d.Ids.LastEntityId);
  // The box of the content, scaled, and widened by the array's pitches.
  const TBlockRun run = FindBlockContent(blk, d.BlockRecs);
  TAry_CadRec content;
  for (std::int32_t i = run.First; i <= run.Last; ++i) content.Append(d.BlockRecs[i]);
  double b[4] = {0, 0, 0, 0};
  if (content.Count() > 0 && d.DrawArea) CalcRecsExtents(true, *d.DrawArea, b, d.Areas, d.Pool, content, content.Count());
  const double cw = content.Count() ? b[2] - b[0] : 0, ch = content.Count() ? b[3] - b[1] : 0;
  ins.Box.OrgX = (b[0] - blk.BaseX) * ins.XScale;
  ins.Box.OrgY = (b[1] - blk.BaseY) * ins.YScale;
  // The pitch counts from one instance to the next, so it enters once less than the count: content
  // 20 wide at scale 2, in 3 columns with pitch 50, gives 40 + 2 * 50 = 140.
  ins.Box.Width = cw * ins.XScale + (ins.XLine - 1) * ins.XPitch;
  ins.Box.Height = ch * ins.YScale + (ins.YLine - 1) * ins.YPitch;
  ins.Attr.Tag = 1;
  s.ClipRecs.Clear();
  // The clipboard takes whole copies of the pool, blocks and block records, so the ids in the
  // placed records resolve there without conversion.
  s.ClipTexts = d.Pool;
  s.ClipBlocks = d.Blocks;
  s.ClipBlockRecs = d.BlockRecs;
  if (dlg->Explode) {
    // The placed content instead of the insert.
    TAry_CadRec one;
    one.Append(ins);
    // The explosion works on copies, so the drawing's definitions and pictures do not change
    // before anything is placed. The picture counter starts at the drawing's last id, because pics
    // already contains the drawing's entries.
    TAry_CadRec blockRecs = d.BlockRecs;
    TAry_BlockG blocks = d.Blocks;
    TAry_PicRec pics = d.Pictures;
    std::uint32_t nextId = 0, nextPic = std::uint32_t(std::max(0, d.Ids.LastPictureId));
    std::int32_t nextGroup = 0;
    try {
      ExplodeSelectedInserts(*d.DrawArea, one, blockRecs, blocks, pics, s.ClipTexts, nextId, nextPic, nextGroup, true,
                             ExplodeWhich::All, {1}, false, false);
    } catch (const std::overflow_error&) {
      CadMessageDlg("ブロックの要素数が多すぎるため分解できませんでした", mtError, {mbOK});
      // ClipRecs was emptied above, so after an overflow it stays empty and paste mode is not
      // started.
      return;
    }
    s.ClipRecs = std::move(one);
    s.ClipPics = std::move(pics);
    s.ClipBlocks = std::move(blocks);
    s.ClipBlockRecs = std::move(blockRecs);
  } else {
    s.ClipRecs.Append(ins);
    s.ClipPics = d.Pictures;
  }
  for (TCadRec& r : s.ClipRecs) r.Attr.Tag = 1;
  s.ClipSourceId = d.Identity;
  s.ClipAreas.assign(2, TCadCutArea{});
  s.ClipAreas[0].Scale = 1.0, s.ClipAreas[0].ScaleDen = 1;
  // The insert's base stays at 0, 0, so the block's own base point is the point that gets placed.
  s.ClipBaseX = s.ClipBaseY = 0;
  s.ClipEnv.Assign(&d.DrawData);
  SelCenterX = SelCenterY = 0;
  if (CadSub->Selection().SelectOpe == OpeSlot::None) CadSub->Selection().SelectOpe = OpeSlot::Select;
  // Placed in the write area's scale: 1/1 content becomes model size there.
  PrepareOnePaste();
  s.PlacePending = true;
  PasteViaMenu = true;
  StartPasteMode();
  if (QWidget* angle = CadSub->PanelControl(0, "SI_Select2_CB_Angle")) {
    // The angle is not stored in the insert; it is written into the input panel's angle box, once
    // paste mode has been started.
    if (auto* c = qobject_cast<QComboBox*>(angle)) c->setEditText(QString::number(dlg->Angle));
  }
  Repaint(d);
}
