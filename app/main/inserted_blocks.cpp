// An inserted file made ready for placing: as one insert of an external-reference block
// (a named block that refers to the file by its path, reused when the drawing already
// refers to that file), or as its own elements with the inserts of blocks whose names
// the drawing already uses exploded. Beside it the external-reference commands of the
// main window: the failure report, the reload of every reference and the manager.
#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/main/cad_main.h"
#include "app/main/main_tools.h"
#include "app/window/cad_mdi.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/selection/element_array_services.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "files/external_refs.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/entities/block_explode.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/program_path.h"
#include "platform/named_child.h"

namespace {

// Cuts at the last dot: "plan.v2.dxf" gives "plan.v2". A name whose sole dot is its first
// character stays whole.
std::string BaseNameOf(const std::string& FileName) {
  std::string n = ExtractFileName(FileName);
  const std::size_t dot = n.rfind('.');
  if (dot != std::string::npos && dot > 0) n.erase(dot);
  return n;
}

TCadAttr InsertAttr(const TFCadMDI& W) {
  const TInpData& in = W.InpData;
  // An area number that does not fit into a byte becomes 0, the base area.
  const std::uint8_t area = W.WriteArea >= 0 && W.WriteArea < 256 ? std::uint8_t(W.WriteArea) : 0;
  return MakeAttrBlock(area, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint16_t(in.LStyle), in.PenNo, 0, in.FillPtn,
                       in.LineCol, in.FillCol, in.Fill2Col, in.LineUseColSw, in.FillUseColSw, in.Fill2UseColSw,
                       in.LineWidth, in.LineUseWidthSw, 100, in.Layer, 0, 0, false);
}

// The sheet extents of the records of Recs whose Tag is not 0 (all with All).
void MarkedExtents(TFCadMDI& W, bool All, const TAry_CadRec& Recs, const TStrPool& Pool, double Box[4]) {
  // A single area of scale 1/1 stands in for the drawing's own areas, so their origins and scales
  // do not enter the measured box. It is built once and shared by later calls.
  static const TAry_CadCutArea baseOnly(1, [] {
    TCadCutArea a;
    a.ScaleDen = 1;
    a.Scale = 1;
    return a;
  }());
  // Set before the early return, so with no records or no paint box the caller goes on with an
  // empty box at 0, 0.
  Box[0] = Box[1] = Box[2] = Box[3] = 0;
  if (Recs.Count() == 0 || !W.DrawArea) return;
  CalcRecsExtents(All, *W.DrawArea, Box, baseOnly, Pool, Recs, Recs.Count());
}

// Leaves position and size at their initial values; both callers fill them in from the measured
// box. Handle 1 is free because the insert becomes the sole element of the read data.
TCadRec MakeInsert(const TFCadMDI& W, std::uint32_t Block, double Scale) {
  TCadRec ins;
  ins.Handle = 1;
  ins.Kind = CadKind::Insert;
  ins.BHandle = Block;
  ins.XLine = ins.YLine = 1;
  ins.XScale = ins.YScale = Scale;
  ins.Attr = InsertAttr(W);
  ins.Box.AreaNo = ins.Attr.ParentNo;
  return ins;
}

// Selection value 1 on the inserts in Recs of the marked blocks; true when one was marked.
bool MarkInsertsOfMarked(TAry_CadRec& Recs, const TAry_BlockG& Blocks) {
  bool any = false;
  for (TCadRec& r : Recs) {
    // Cleared on each record first, so a mark left from earlier work cannot pass as a hit.
    r.Attr.Tag = 0;
    if (r.Kind != CadKind::Insert) continue;
    for (const TBlockG& b : Blocks)
      if (b.BlockTail == 1 && b.BHandle == r.BHandle) {
        r.Attr.Tag = 1;
        any = true;
        break;
      }
  }
  return any;
}

}  // namespace

// Turns the data in ReadSet into what is to be placed. Without LinkFlag the read elements stay,
// apart from exploded inserts, and InsertX and InsertY are untouched. With it ReadSet ends up
// holding one insert, both are set to 0 and ReusedXref tells whether the drawing's own block was
// used. False means that nothing was read or that the block name is taken.
bool TFCadMain::InsertReadAsBlock(TFCadMDI& W, double& InsertX, double& InsertY) {
  ReusedXref = false;
  if (!ReadSet) return false;
  TKvdDrawingStore& s = *ReadSet;
  if (!LinkFlag) {
    // The read data stays as it is; only inserts of blocks whose names the drawing
    // already uses become the plain elements they show.
    for (TCadRec& r : s.Elements) r.Attr.Tag = 0;
    bool any = false;
    // BlockTail is borrowed as a mark here: 1 means that the drawing has a block of the same name.
    // Blocks without a name never clash.
    for (TBlockG& b : s.Blocks) {
      b.BlockTail = 0;
      if (b.Name.empty()) continue;
      for (const TBlockG& own : W.Blocks)
        if (!own.Name.empty() && SameTextAscii(own.Name, b.Name)) {
          b.BlockTail = 1;
          any = true;
          break;
        }
    }
    if (!any || !W.DrawArea) return true;
    // The highest handle, picture id and group number in the read data, handed to the explode so
    // that the numbers of new elements do not meet existing ones. Handles 3, 7 and 12 give 12.
    std::uint32_t nextId = 0, nextPic = 0;
    std::int32_t nextGroup = 0;
    for (const TCadRec& r : s.Elements) nextId = std::max(nextId, r.Handle), nextGroup = std::max(nextGroup, r.Attr.Group);
    for (const TCadRec& r : s.BlockRecs) nextId = std::max(nextId, r.Handle), nextGroup = std::max(nextGroup, r.Attr.Group);
    for (const TPicRec& p : s.Pictures) nextPic = std::max(nextPic, p.Id);
    // Inside the other blocks first: exploded in a copy that then replaces the contents.
    TAry_CadRec contents = s.BlockRecs;
    // A clashing block may be placed inside another read block. The explode changes contents while
    // it reads from the separate copy blockRecs, so its source does not shift under it; the result
    // replaces the contents afterwards.
    if (MarkInsertsOfMarked(contents, s.Blocks)) {
      TAry_CadRec blockRecs = s.BlockRecs;
      TAry_BlockG blocks = s.Blocks;
      FindBlockRuns(blockRecs, blocks);
      ExplodeSelectedInserts(*W.DrawArea, contents, blockRecs, blocks, s.Pictures, s.StringPool, nextId, nextPic,
                             nextGroup, true, ExplodeWhich::All, {1}, false, false);
      for (TCadRec& r : contents) r.Attr.Tag = 0;
      s.BlockRecs = std::move(contents);
    }
    // The first pass may have changed the number and places of the block records, so the runs are
    // looked up again before the top-level elements are exploded from them.
    FindBlockRuns(s.BlockRecs, s.Blocks);
    if (MarkInsertsOfMarked(s.Elements, s.Blocks))
      ExplodeSelectedInserts(*W.DrawArea, s.Elements, s.BlockRecs, s.Blocks, s.Pictures, s.StringPool, nextId,
                             nextPic, nextGroup, true, ExplodeWhich::All, {1}, false, false);
    // Tag and BlockTail served as working marks and must not go on with the data as a selection or
    // a block state.
    for (TCadRec& r : s.Elements) r.Attr.Tag = 0;
    for (TBlockG& b : s.Blocks) b.BlockTail = 0;
    FindBlockRuns(s.BlockRecs, s.Blocks);
    return true;
  }

  // An external reference to the file.
  const std::string name = BaseNameOf(OpenFileName.empty() ? W.DrawingName : OpenFileName);
  // Index of the drawing's own reference block to use again; -1 means that a new one is made.
  std::int32_t reused = -1;
  for (std::size_t i = 0; i < W.Blocks.size(); ++i) {
    const TBlockG& b = W.Blocks[i];
    if (!b.External || !SameTextAscii(b.Name, name)) continue;
    // An external block without a file name holds the name but gives nothing to refer to. The
    // insertion is given up and the program goes to the command of SB_Mode99.
    if (b.FileName.empty()) {
      CadMessageDlg("ブロック名[" + name + "]は既に存在します。挿入を中止します", mtError, {mbOK}, 0, this);
      if (TShineSpeedButton* select = FindModeButton("SB_Mode99")) {
        select->SetDown(true);
        select->Click();
      }
      return false;
    }
    reused = static_cast<std::int32_t>(i);
    break;
  }
  // A denominator of 0 counts as 1 here; 1 over 50 gives r = 0.02.
  const double r = LinkScaleNum / (LinkScaleDen == 0 ? 1 : LinkScaleDen);
  double dx = 0, dy = 0;
  AreaOrigin(W.WriteArea, dx, dy, W.Areas);
  // For an area other than the base area the origin is converted by the area's scale: with scale
  // 1/50 an origin of 2 becomes 50 * 2 / 1 = 100. A Scale of 0 counts as 1 to avoid the division
  // by zero.
  if (W.WriteArea > 0 && std::size_t(W.WriteArea) < W.Areas.size()) {
    const TCadCutArea& a = W.Areas[std::size_t(W.WriteArea)];
    const double scale = a.Scale != 0 ? a.Scale : 1.0;
    dx = a.ScaleDen * dx / scale;
    dy = a.ScaleDen * dy / scale;
  }
  double px = SelCenterX, py = SelCenterY;
  // With r = 0.5 a centre of 10 becomes 10 / 0.5 / 0.5 = 40. The result is also stored in
  // SelCenterX and SelCenterY, so code that runs later sees the converted centre.
  if (!IsEqualTol(r, 1.0, LibEpsilon)) {
    px = px / r / r;
    py = py / r / r;
    SelCenterX = px;
    SelCenterY = py;
  }
  if (reused < 0) {
    // A new reference block: the read elements are its contents.
    std::uint32_t id = 1;
    // One above the highest handle among the read blocks, so inserts of those blocks keep pointing
    // to the right one: handles 1 and 4 give 5.
    for (const TBlockG& b : s.Blocks) id = std::max(id, b.BHandle + 1);
    TAry_CadRec contents;
    contents.Reserve(s.Elements.Count() + s.BlockRecs.Count());
    for (const TCadRec& e : s.Elements) {
      TCadRec c = e;
      // The owner handle is what makes a record part of the new block; the copies leave s.Elements
      // as it was until the block is complete.
      c.OwnerBHandle = id;
      c.Attr.Tag = 1;
      contents.Append(c);
    }
    double box[4];
    MarkedExtents(W, true, contents, s.StringPool, box);
    TCadRec ins = MakeInsert(W, id, r);
    // The box is taken relative to the base point, scaled, then shifted by the area origin. With
    // box[0] = 10, px = 4, r = 0.5 and dx = 0 the insert's box starts at 3.
    ins.Box.OrgX = (box[0] - px) * r - dx;
    ins.Box.OrgY = (box[1] - py) * r - dy;
    ins.Box.Width = (box[2] - box[0]) * r;
    ins.Box.Height = (box[3] - box[1]) * r;
    ins.Box.BaseX = ins.BX = -dx;
    ins.Box.BaseY = ins.BY = -dy;
    for (TCadRec& c : contents) c.Attr.Tag = 0;
    TBlockG block;
    block.BHandle = id;
    block.External = true;
    block.BaseX = px;
    block.BaseY = py;
    block.Name = name;
    block.FileName = OpenFileName;
    block.FileType = RelativePathFlag ? 1 : 0;
    block.BlockExtra = BrowserLineWidth;
    block.Loaded = true;
    // Record numbers count from 1: five records give 1..5, and an empty block gets 0 and 0.
    block.FirstRec = contents.Count() > 0 ? 1 : 0;
    block.LastRec = contents.Count();
    block.Extents.OrgX = box[0];
    block.Extents.OrgY = box[1];
    block.Extents.Width = box[2] - box[0];
    block.Extents.Height = box[3] - box[1];
    // Done before the contents of other blocks are appended, so the set holds the layers of the
    // file's own elements alone.
    for (const TCadRec& c : contents) block.LayerSet[c.Attr.Layer] = true;
    // Blocks the read elements themselves place keep their contents after the new ones.
    TAry_BlockG blocks{block};
    // The new block stands first and its records fill 1..n. The nested blocks' records must follow
    // them, or FirstRec and LastRec above would no longer fit.
    for (TBlockG& b : s.Blocks) blocks.push_back(b);
    for (const TCadRec& c : s.BlockRecs) contents.Append(c);
    s.Blocks = std::move(blocks);
    s.BlockRecs = std::move(contents);
    // The elements now live in the block, so the insert alone remains to be placed.
    s.Elements.Clear();
    s.Elements.Append(ins);
    FindBlockRuns(s.BlockRecs, s.Blocks);
  } else {
    // The drawing already refers to the file: one more insert of its block.
    const TBlockG& b = W.Blocks[std::size_t(reused)];
    // A copy, so that the marks for measuring do not touch the tags in the drawing itself.
    TAry_CadRec marked = W.BlockRecs;
    for (TCadRec& c : marked) c.Attr.Tag = c.OwnerBHandle == b.BHandle ? 1 : 0;
    double box[4];
    MarkedExtents(W, false, marked, W.Pool, box);
    TCadRec ins = MakeInsert(W, b.BHandle, r);
    // The block's base cancels out, which leaves the same place as for a new block: (box[0] - px)
    // * r - dx.
    ins.Box.OrgX = (box[0] - b.BaseX) * r - (px - b.BaseX) * r - dx;
    ins.Box.OrgY = (box[1] - b.BaseY) * r - (py - b.BaseY) * r - dy;
    ins.Box.Width = (box[2] - box[0]) * r;
    ins.Box.Height = (box[3] - box[1]) * r;
    // The stored block keeps its own base, so the insertion point makes up for the difference:
    // with BaseX = 4, px = 10, r = 0.5 and dx = 0 it becomes -3.
    ins.Box.BaseX = ins.BX = -(px - b.BaseX) * r - dx;
    ins.Box.BaseY = ins.BY = -(py - b.BaseY) * r - dy;
    for (TCadRec& c : marked) c.Attr.Tag = 0;
    s.Elements.Clear();
    s.Elements.Append(ins);
    // The records come from the drawing, so its string pool has to replace the read one along with
    // them; texts would otherwise be looked up in the wrong pool.
    s.BlockRecs = std::move(marked);
    s.StringPool = W.Pool;
    s.Blocks.assign(1, b);
    FindBlockRuns(s.BlockRecs, s.Blocks);
    ReusedXref = true;
  }
  // The offset is already part of the insert's own coordinates.
  InsertX = InsertY = 0;
  return true;
}

// --- External-reference commands ---

void TFCadMain::ReportXrefFailures() {
  if (ExternalRefFailures > 0)
    CadMessageDlg(std::to_string(ExternalRefFailures) + " 個の外部参照データの読込が出来ませんでした", mtError, {mbOK}, 0,
                  this);
  // Reset after the message, so the same failures are not reported a second time.
  ExternalRefFailures = 0;
}

bool TFCadMain::HasExternalRefs() {
  if (NoActiveDrawing()) return false;
  const TFCadMDI& d = *CurrentDrawing;
  for (const TBlockG& b : d.Blocks)
    if (b.External && !b.FileName.empty()) return true;
  // A picture kept by file name counts as an external reference too, not just a block.
  for (const TPicRec& p : d.Pictures)
    if (!p.FileName.empty()) return true;
  return false;
}

void TFCadMain::PMK_InFileUpdateClick() {
  if (NoActiveDrawing()) return;
  if (CadMessageDlg("外部参照ファイルを全て再読込を行います。\r\rよろしいですか？", mtConfirmation, mbYesNo, 0, this) !=
      mrYes)
    return;
  ReloadExternalRefs(*this);
}

void TFCadMain::ShowInFileManager() {
  if (NoActiveDrawing()) return;
  ExecInFileDialog(CurrentDrawing);
}

void TFCadMain::BuildOpenMenus(QMenu* File, QMenu* View) {
  const auto Q = [](const char* T) { return SjisToQString(T); };
  // Insert and import: the open command in insert mode.
  if (PMK_IMPORT) {
    QList<QAction*> items = File->actions();
    File->insertAction(items.size() > 1 ? items[2] : nullptr, PMK_IMPORT);
  }
  PMK_FileExEnv = File->addAction(Q("外部参照管理(&E)"));
  PMK_FileExEnv->setObjectName(QStringLiteral("PMK_FileExEnv"));
  QObject::connect(PMK_FileExEnv, &QAction::triggered, this, [this] { ShowInFileManager(); });
  PMK_HISTORY = File->addMenu(Q("ファイル履歴"));
  PMK_HISTORY->setObjectName(QStringLiteral("PMK_HISTORY"));
  // A menu owned by the window but hung into neither of the two menus given here.
  PM_FileOpen = new QMenu(this);
  PM_FileOpen->setObjectName(QStringLiteral("PM_FileOpen"));
  PMK_InFileUpdate = View->addAction(Q("外部参照ファイル再読込み【更新】(&U)"));
  PMK_InFileUpdate->setObjectName(QStringLiteral("PMK_InFileUpdate"));
  QObject::connect(PMK_InFileUpdate, &QAction::triggered, this, [this] { PMK_InFileUpdateClick(); });
  // Asked each time the menu opens, because references come and go with edits and with the current
  // drawing.
  QObject::connect(View, &QMenu::aboutToShow, this, [this] { PMK_InFileUpdate->setEnabled(HasExternalRefs()); });
  PMK_FileExEnv2 = View->addAction(Q("外部参照管理(&E)"));
  QObject::connect(PMK_FileExEnv2, &QAction::triggered, this, [this] { ShowInFileManager(); });
}

void TFCadMain::BuildOpenButtons() {
  auto* bar = NamedChild<QToolBar>(*this, "TB_1");
  if (!bar || !SB_Open || !SB_Save || !SB_ins) return;
  QAction* save = nullptr;
  QAction* afterSave = nullptr;
  const QList<QAction*> items = bar->actions();
  // The neighbour of the save button is noted before anything is inserted. If the save button is
  // the last item, afterSave stays null and SB_ins goes to the end of the bar.
  for (int i = 0; i < items.size(); ++i)
    if (bar->widgetForAction(items[i]) == SB_Save) {
      save = items[i];
      afterSave = i + 1 < items.size() ? items[i + 1] : nullptr;
    }
  // The arrow beside the open button drops the history down.
  SB_OpenSub = new TShineSpeedButton(bar);
  SB_OpenSub->setObjectName(QStringLiteral("SB_OpenSub"));
  SB_OpenSub->SetCaption("▼");
  SB_OpenSub->setToolTip(SjisToQString("ファイル履歴"));
  SB_OpenSub->setFixedSize(14, 24);
  SB_OpenSub->OnClick = [this](TShineSpeedButton&) { SB_OpenSubClick(); };
  // A tool bar inserts in front of an action, so giving the save button's action puts the arrow
  // just before that button.
  if (save) bar->insertWidget(save, SB_OpenSub);
  // The name is cleared on each press, so that a file preset by another command is not carried
  // into this one.
  SB_ins->OnClick = [this](TShineSpeedButton&) {
    FileToOpen.clear();
    SB_insClick();
  };
  if (afterSave) bar->insertWidget(afterSave, SB_ins);
  else bar->addWidget(SB_ins);
  SB_ins->show();
  // The history is read before the menu is built from it.
  LoadFileHistory();
  BuildHistoryMenu();
}
