// The command host's creation, its operation items, the current-drawing rule and the
// switch between operations.
#include "app/commands/cad_sub.h"

#include <QTableWidget>

#include "app/commands/cad_command.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/commands/command_table.h"
#include "app/commands/command_prompts.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/pending_chain_popups.h"
#include "app/commands/work/text_bulk_change.h"
#include "app/commands/work/value_histories.h"
#include "app/window/main_link.h"
#include "app/commands/operation_slots.h"
#include "app/commands/panel_hooks_install.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/work/work_lists.h"
#include "app/panels/panel_controls.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"

// Sets up and runs the host shared by the drawing commands. FormCreate builds the parts, panels
// and operation items, lends the items to the main window as plain pointers, and then lets each
// command family bind to them. A button press goes through Sel_OpeBtn to Set_OpeType, which ends
// the old operation on the current drawing, records the new slot in Main.OpeType and begins the
// new one. An item's OnInit leads to StartCommand, which empties the work lists, sets the step and
// shows the prompt and panels. NoActiveDrawing has to run before CurrentDrawing is used, since it
// also refreshes it.
TFCadSub* FCadSub = nullptr;

namespace {
// The owner check runs before the form exists, so a wrong owner leaves nothing behind.
TMainLink& CheckedOwner(QObject* Owner) {
  // A null Owner fails the cast as well, so it throws just like an owner of the wrong type.
  auto* main = dynamic_cast<TMainLink*>(Owner);
  if (!main) throw TCadSubCreateError();
  return *main;
}

// The commands whose start lets a double click through to them: selection and curves.
bool ReportsDoubleClicks(int Slot) {
  return Slot == OpeSlot::Select || Slot == OpeSlot::DirectSelect || Slot == OpeSlot::BlockBase || Slot == OpeSlot::Curve;
}

// Must compare each query field the texts depend on: a field left out here would let
// CachedCommandPrompt return the texts of an older query.
bool SamePromptQuery(const TPromptQuery& A, const TPromptQuery& B) {
  return A.Slot == B.Slot && A.SubMode == B.SubMode && A.MeasureKind == B.MeasureKind && A.Step == B.Step &&
         A.FixedValueOn == B.FixedValueOn && A.CurveRow == B.CurveRow && A.PolyRow == B.PolyRow &&
         A.ArcRow == B.ArcRow && A.OffsetRow == B.OffsetRow && A.PolygonMode == B.PolygonMode &&
         A.ArcDiameterDown == B.ArcDiameterDown && A.TextBoxHasText == B.TextBoxHasText &&
         A.LineCutCursor == B.LineCutCursor;
}

// The texts of the last query asked: the commands show their prompt on every mouse
// move, mostly for the same query, and the texts depend on nothing else.
const TPromptTexts& CachedCommandPrompt(const TPromptQuery& Query) {
  // The caller gets a reference to the static texts, so a later call with a different query
  // changes what it refers to.
  static TPromptQuery last;
  static TPromptTexts texts;
  static bool known = false;
  if (!known || !SamePromptQuery(Query, last)) {
    // The texts are made before the query is remembered: if CommandPrompt throws, the old query
    // still stands beside its own texts.
    texts = CommandPrompt(Query);
    last = Query;
    known = true;
  }
  return texts;
}
}  // namespace

TFCadSub::TFCadSub(QObject* Owner)
    : QWidget(&CheckedOwner(Owner).MainWidget(), Qt::Window),
      TPanelHost(*dynamic_cast<TMainLink*>(Owner)),
      SelectionInput(std::make_unique<TSelectionInput>(*this)),
      CommandPanels(std::make_unique<TCommandPanels>(*this)) {
  setObjectName(QStringLiteral("FCadSub"));
  FormCreate();
  // Set last, so code that runs during FormCreate cannot reach this half-built host through the
  // global.
  FCadSub = this;
}

TFCadSub::~TFCadSub() {
  // The global may already point to another host, which must stay reachable.
  if (FCadSub == this) FCadSub = nullptr;
  // The drawing windows hold the items; a main window that outlives the host must not
  // run them.
  for (int slot = 1; slot <= 43; ++slot)
    if (Main.OpeItems[slot] == Item(slot)) Main.OpeItems[slot] = nullptr;
}

// The order matters: controls exist before they are looked up by name, and items exist before they
// are handed to the main window and before the families put their handlers on them.
void TFCadSub::FormCreate() {
  PreviewPart = std::make_unique<TPreviewHost>(*this);
  WorkListPart = std::make_unique<TWorkLists>(*this);
  CurrentDrawing = nullptr;
  KeepCurrentDrawing = false;
  TextLoadGuard = false;
  SubFormExists.fill(false);
  TCommandPanels& panels = Panels();
  panels.BuildControls();
  panels.FillModeGrids();
  for (TAry_Longint& a : WorkIndexes) a.assign(3, 0);
  BuildItems();
  Preview().BindPreviews();
  // The main window gets borrowed pointers. The BlockBase and Select entries hold the same item,
  // and a slot without an item gets null.
  for (int slot = 1; slot <= 43; ++slot) Main.OpeItems[slot] = Item(slot);
  panels.LoadButtonWallpaper();
  panels.MoveControlsIntoBars();
  panels.BuildPanelHostControls();
  HistoryService = std::make_unique<TValueHistories>(*this);
  ChainPopupService = std::make_unique<TChainPopups>(*this);
  PointEntryService = std::make_unique<TPointEntry>(*this);
  TextChangeService = std::make_unique<TTextBulkChange>(*this);
  for (const char* edit : {"SI_Select2_EB_PosX", "SI_Select2_EB_PosY"})
    RelayPanelKeys(PanelControl(0, edit), [this](int Key) { return Selection().SI_Select2_EB_PosXKeyDown(Key); });
  if (TSRichEdit* box = MTextBox()) Main.WatchEditShortCuts(box);
  Selection().BindSelectionCommands();
  InstallCommandPanelHooks(*this);
  BuildCommandFamilies();
  panels.HideCommandPanels();
}

void TFCadSub::BuildItems() {
  for (const TOperationSlot& s : OperationSlots()) {
    // BlockBase gets no item of its own because Item() answers for it with the Select item.
    if (s.Slot < OpeSlot::Select || s.Slot > OpeSlot::Print || s.Slot == OpeSlot::BlockBase) continue;
    auto item = std::make_unique<TQopeItem>();
    item->Name = s.Item;
    item->Tag = s.Tag;
    const int slot = s.Slot;
    // The shared selection item starts whichever of its two slots was switched to.
    item->OnInit = [this, slot](TQopeItem&) {
      // The slot is tested when the item starts, not when it is built. Set_OpeType has written
      // Main.OpeType by then, so a switch to BlockBase starts BlockBase; passing the captured slot
      // alone would turn it into Select.
      StartCommand(slot == OpeSlot::Select && Main.OpeType == OpeSlot::BlockBase ? OpeSlot::BlockBase : slot);
    };
    if (slot != OpeSlot::SunCP) item->OnPaint = [this](TQopeItem&) { DefaultPaint(); };
    Items[std::size_t(slot)] = std::move(item);
  }
  QoiThumSelect.Name = "QoiThumSelect";
  QoiThumSelect.Tag = 99;
}

// Null for a slot outside Select to Print or one the table gave no item. The host keeps ownership
// of what it returns.
TQopeItem* TFCadSub::Item(int Slot) const {
  if (Slot == OpeSlot::BlockBase) Slot = OpeSlot::Select;
  if (Slot < OpeSlot::Select || Slot > OpeSlot::Print) return nullptr;
  return Items[std::size_t(Slot)].get();
}

// More than a query: unless KeepCurrentDrawing holds the present one, CurrentDrawing first follows
// the main window's active drawing.
bool TFCadSub::NoActiveDrawing() {
  if (!KeepCurrentDrawing) {
    TFCadMDI* active = Main.GetActiveDrawing();
    if (active != CurrentDrawing) CurrentDrawing = active;
  }
  return CurrentDrawing.isNull();
}

// Lasts only until the next NoActiveDrawing call unless KeepCurrentDrawing is set.
void TFCadSub::SetCurrentDrawing(TFCadMDI* Form) { CurrentDrawing = Form; }

TShineSpeedButton* TFCadSub::CommandButton(int Slot) const {
  if (Slot < 0 || Slot >= OpeSlotCount) return nullptr;
  return Main.OpeButtons[std::size_t(Slot)];
}

void TFCadSub::PressCommandButton(int Slot) {
  if (TShineSpeedButton* b = CommandButton(Slot)) b->SetDown(true);
}

void TFCadSub::Set_OpeType(int Slot) {
  if (Slot < 0 || Slot >= OpeSlotCount) return;
  if (NoActiveDrawing()) return;
  // The reference keeps FinalOpe and InitOpe on one drawing, even if CurrentDrawing is changed in
  // between.
  TFCadMDI& d = *CurrentDrawing;
  // Choosing the running slot again leaves its button down, but the operation is still ended and
  // begun anew.
  if (Slot != Main.OpeType)
    if (TShineSpeedButton* old = CommandButton(Main.OpeType)) old->SetDown(false);
  PressCommandButton(Slot);
  // NextOpeType stays as the drawing window's last switch left it.
  d.FinalOpe();
  // Changed between the two calls: FinalOpe still sees the old slot, InitOpe the new one.
  Main.OpeType = static_cast<std::uint8_t>(Slot);
  d.InitOpe();
}

void TFCadSub::Sel_OpeBtn(QObject* Sender) {
  // Without this test a null sender would match the first slot that has no button and switch to
  // it.
  if (!Sender) return;
  for (int slot = 0; slot < OpeSlotCount; ++slot) {
    if (Main.OpeButtons[std::size_t(slot)] == Sender) {
      Set_OpeType(slot);
      return;
    }
  }
}

void TFCadSub::DefaultPaint() {
  if (CurrentDrawing) CurrentDrawing->PaintView(CurrentDrawing->Input.XorView);
}

void TFCadSub::ResetWorkLists() {
  WorkPoints.Clear();
  WorkSegments.Clear();
  WorkStrings.clear();
  // Three zeros per list, the same state FormCreate gives them.
  for (TAry_Longint& a : WorkIndexes) a.assign(3, 0);
  ::ResetWorkLists(Work);
  SnapHits.Clear();
}

void TFCadSub::StartCommand(int Slot, std::uint8_t FirstStep) {
  if (NoActiveDrawing()) return;
  Main.OpeType = static_cast<std::uint8_t>(Slot);
  ResetWorkLists();
  // ShowPrompt reads Main.OpeType and Step, so both are set before it is called.
  Step = FirstStep;
  // Written on each start, so a setting left by the previous command does not carry over.
  if (CurrentDrawing->DrawArea) CurrentDrawing->DrawArea->EnableDblClick = ReportsDoubleClicks(Slot);
  ShowPrompt();
  Panels().ShowCommandPanelsAgain(Slot);
  PressCommandButton(Slot);
}

// Unlike a bare StartCommand, this also drops the selection and the preview shapes. The selection
// is redrawn while its flags are still set, then the flags are cleared.
void TFCadSub::StartDrawingCommand(int Slot, std::uint8_t FirstStep) {
  if (NoActiveDrawing()) return;
  CurrentDrawing->DrawSelectedAsNormal();
  CurrentDrawing->ClearSelectFlags();
  PreviewShape = TXorShape();
  PreviewShape2 = TXorShape();
  CursorShape = TXorShape();
  Work.PreviewHidden = false;
  StartCommand(Slot, FirstStep);
}

bool TFCadSub::FormCloseQuery() {
  // The offset grid lives in a main-window bar while the program runs; it comes home
  // before the host goes.
  TCommandPanels& panels = Panels();
  // A Qt parent deletes its children, so the grid goes back under its own panel rather than
  // staying with the main window's bar.
  if (panels.SC_Offs_SG_Mode && panels.SubCmd_Arc) panels.SC_Offs_SG_Mode->setParent(panels.SubCmd_Arc);
  return true;
}

TFCadSubPanel* TFCadSub::SubPanel(int N) const { return Panels().SubPanel(N); }
QWidget* TFCadSub::PanelControl(int N, std::string_view Name) const { return Panels().PanelControl(N, Name); }
void TFCadSub::SettleCommandBars() { Panels().SettleCommandBars(); }
bool TFCadSub::CB_NumKeyPress(QWidget& Field, char& Key) { return Panels().CB_NumKeyPress(Field, Key); }
void TFCadSub::CB_Enter(QWidget& Field) { Panels().CB_Enter(Field); }

void TFCadSub::BuildCommandFamilies() {
  for (const TCommandRow& row : CommandTable()) {
    // Families are made and bound in table order, and each is stored before its Bind runs.
    Commands.push_back(row.Make(*this));
    Commands.back()->Bind();
  }
}

void TFCadSub::ShowPrompt() {
  TPromptQuery q;
  q.Slot = Main.OpeType;
  q.SubMode = Main.OpeSubMode;
  q.MeasureKind = Main.MeasureKind;
  q.Step = Step;
  q.FixedValueOn = Main.FixedValueOn;
  q.CurveRow = CurveRow;
  q.PolyRow = PolyRow;
  q.ArcRow = ArcRow;
  const QTableWidget* offsetRows = Panels().SC_Offs_SG_Mode;
  // For slots whose prompt ignores the offset row it stays 0, so moving in the grid does not force
  // the texts to be made again.
  q.OffsetRow = offsetRows && PromptReadsOffsetRow(q.Slot) ? offsetRows->currentRow() : 0;
  q.PolygonMode = CurrentDrawing ? CurrentDrawing->InpData.PolygonMode : 1;
  // The arc form's base-point button counts only for a circle, not an ellipse; the
  // button is looked up only where it can count (the prompt is shown on every move).
  if (ArcRatio == 1.0 && (ArcRow == 0 || ArcRow == 2)) {
    // If the button is not found, the last known state is kept.
    if (QWidget* base = PanelControl(11, "SI_Arc_SB_RKiten")) ArcDiameterDown = ControlChecked(base);
  } else if (SubPanel(11)) {
    // For example, ArcRow 1 or a ratio of 0.5 comes here and counts as not pressed, once panel 11
    // exists.
    ArcDiameterDown = false;
  }
  q.ArcDiameterDown = ArcDiameterDown;
  q.TextBoxHasText = Panels().MTextBoxHasText;
  q.LineCutCursor = LineCutCursor;
  const TPromptTexts& t = CachedCommandPrompt(q);
  if (!t.Title.empty()) Main.ShowOpeTitle(t.Title);
  // An empty guide leaves the shown one in place unless ClearGuide asks for it to be wiped; an
  // empty title always leaves the old title.
  if (!t.Guide.empty() || t.ClearGuide) Main.ShowOpeGuide(t.Guide);
}
