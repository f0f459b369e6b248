// The settings menu's dialogs of the current drawing: each works on copies of the
// drawing's tables, which are written back only on "確定", followed by the panels of
// the main window, one undo generation and a repaint.
#include <QComboBox>
#include <QMenu>
#include <QPointer>

#include "app/dialogs/drawing_env/env_all.h"
#include "app/dialogs/drawing_env/env_line_style.h"
#include "app/dialogs/drawing_env/env_pen_lay.h"
#include "app/dialogs/drawing_env/line_style_rules.h"
#include "app/dialogs/layers/env_layer_list.h"
#include "app/dialogs/text_types/env_moji_syu.h"
#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_window_parts.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/layer_names.h"
#include "platform/codepage.h"
#include "platform/named_child.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }

// The drawing's patterns into a dialog's copy (a damaged count is cut to what a
// drawing may hold).
void CopyPatternsOut(const TDrawData& Env, TLinePatTable& Pats, std::int32_t& Count) {
  // A negative count becomes 0 and one above MaxDrawingLinePats becomes that limit, so the copy
  // never runs past what the drawing's table may hold.
  CopyLinePatterns(std::clamp<std::int32_t>(Env.LinePatCount, 0, MaxDrawingLinePats), Env.LinePats, true, Pats, Count);
}

// Every text of the drawing and of its block definitions that uses a text style takes
// that style's sizes again (its extents measured anew).
void ApplyStylesToTexts(TFCadMDI& D) {
  TFCadMDI* w = &D;
  // Measuring needs the drawing's paint box. Without a DrawArea the updater returns at once and
  // leaves the record's extents as they were.
  const TTextExtentsUpdater update = [w](TCadRec& R, TStrPool& Pool) {
    if (w->DrawArea) UpdateTextExtents(*w->DrawArea, Pool, R);
  };
  // Both passes read the styles from D.DrawData, so a caller must store the new styles there
  // first. Elements and block records share the one string pool.
  ApplyTextStylesToRecs(std::int32_t(D.Elements.Count()), D.Elements, D.Pool, D.DrawData.TextStyles, update);
  ApplyTextStylesToRecs(std::int32_t(D.BlockRecs.Count()), D.BlockRecs, D.Pool, D.DrawData.TextStyles, update);
}

// Call this once the new tables are in the drawing: the undo generation is saved after the change,
// and the repaint comes last so that it finds the panels and the element index already dealt with.
void AfterTablesChanged(TFCadMDI& D) {
  D.CopyStylesToMain();
  D.SyncMainPanels();
  D.InvalidateElementIndex();
  D.OpeUndo.Save();
  if (D.DrawArea) D.DrawArea->Repaint();
}
}  // namespace

void TFCadMain::BuildDrawingSettingsMenus(QMenu* Settings) {
  Settings->addSeparator();
  // The lambda keeps its own copy of Handler, which therefore outlives this call. The object name
  // lets UpdateDrawingSettingsItems find the items that have no member pointer.
  auto add = [this, Settings](const char* Caption, const char* Name, std::function<void()> Handler) {
    QAction* a = Settings->addAction(Q(Caption));
    a->setObjectName(QString::fromLatin1(Name));
    QObject::connect(a, &QAction::triggered, this, [Handler] { Handler(); });
    return a;
  };
  // The number each handler passes is the Tag that selects the case in PMK_ENVMOJIClick, so the
  // two must be changed together.
  PMK_ENVPEN = add("現在データのペン設定(&P)", "PMK_ENVPEN", [this] { PMK_ENVMOJIClick(1); });
  PMK_ENVLAY = add("現在データのレイヤ設定(&L)", "PMK_ENVLAY", [this] { PMK_ENVMOJIClick(2); });
  PMK_ENVSEN = add("現在データの線種設定(&S)", "PMK_ENVSEN", [this] { PMK_ENVMOJIClick(3); });
  add("現在データの文字種設定(&T)", "PMK_ENVMOJI", [this] { PMK_ENVMOJIClick(4); });
  PMK_ENVALL = add("指定初期値を現在データに適用(&U)", "PMK_ENVALL", [this] { PMK_ENVMOJIClick(5); });
  add("用紙内固定位置記入項目設定(&F)", "PMK_Zukakukmk", [this] { MainParts(*this).PMK_ZukakukmkClick(); });
  Settings->addSeparator();
  PMK_LayerList = add("レイヤ名リスト設定", "PMK_LayerList", [this] { PMK_LayerListClick(); });
  // The enabled states are worked out afresh each time the menu opens; the direct call below sets
  // them for the time before the first opening.
  QObject::connect(Settings, &QMenu::aboutToShow, this, [this] { UpdateDrawingSettingsItems(); });
  UpdateDrawingSettingsItems();
  LoadLayerNameList(LayerNameChoices);
}

// One open drawing window is enough to enable the items; whether one is active is checked by the
// handlers here themselves. PMK_LayerList is left out because its dialog needs no drawing.
void TFCadMain::UpdateDrawingSettingsItems() {
  const bool open = !DrawingWindows().empty();
  for (QAction* a : {PMK_ENVPEN, PMK_ENVLAY, PMK_ENVSEN, PMK_ENVALL, MK_BDel,
                     NamedChild<QAction>(*this, "PMK_Zukakukmk")})
    if (a) a->setEnabled(open);
  for (const char* name : {"PMK_ENVMOJI", "PMK_Zukakukmk"})
    if (auto* a = NamedChild<QAction>(*this, name)) a->setEnabled(open);
}

// Each case fills a dialog from the drawing, runs it and writes the accepted result back.
// Cancelling, or a drawing closed meanwhile, returns from within the case, so no undo generation
// is recorded.
void TFCadMain::PMK_ENVMOJIClick(int Tag) {
  if (NoActiveDrawing()) return;
  // Only Tags 2 and 5 write the layer table, and only they can be refused because of input in
  // progress.
  if (Tag == 2 && RefuseWhileInput(2)) return;
  if (Tag == 5 && RefuseWhileInput(3)) return;
  // The drawing may be closed while a dialog is up.
  QPointer<TFCadMDI> d = CurrentDrawing;
  // This reference points into the drawing, so it may be used only until exec() returns. After
  // that the cases test d and reach the tables through it again.
  TDrawData& env = d->DrawData;
  switch (Tag) {
    case 1: {
      TFCadEnvPen dlg(this);
      CopyPatternsOut(env, dlg.LinePatterns, dlg.LinePatternCount);
      dlg.Pens = env.Pens;
      if (dlg.exec() != QDialog::Accepted || !d) return;
      d->DrawData.Pens = dlg.Pens;
      break;
    }
    case 2: {
      TFCadEnvLay dlg(this);
      // The dialog gets its copy from env.Layers alone, so the flags there are first set from
      // LayerStates; after acceptance LayerFlagsToStates goes the opposite way.
      LayerStatesToFlags(env.LayerStates, env.Layers);
      CopyIniLayers(env.Layers, dlg.Layers);
      CopyPatternsOut(env, dlg.LinePatterns, dlg.LinePatternCount);
      if (dlg.exec() != QDialog::Accepted || !d) return;
      CopyIniLayers(dlg.Layers, d->DrawData.Layers);
      LayerFlagsToStates(d->DrawData.Layers, d->DrawData.LayerStates);
      // Shows the group chosen in the main window's combo again, now with the new layer settings,
      // or group 0 when there is no combo.
      d->ShowLayerGroup(CB_LayerG ? CB_LayerG->currentIndex() : 0);
      DropUnselectable();
      break;
    }
    case 3: {
      TFCadEnvLStyle dlg(this);
      CopyPatternsOut(env, dlg.LinePatterns, dlg.LinePatternCount);
      dlg.LineTypeScale = env.DrawScale;
      // Unlike the pattern table, the records are not copied: the dialog gets pointers to the
      // drawing's own lists.
      dlg.Recs = &d->Elements;
      dlg.BlockRecs = &d->BlockRecs;
      if (dlg.exec() != QDialog::Accepted || !d) return;
      CopyLinePatterns(dlg.LinePatternCount, dlg.LinePatterns, true, d->DrawData.LinePats, d->DrawData.LinePatCount);
      d->DrawData.DrawScale = dlg.LineTypeScale;
      break;
    }
    case 4: {
      TFCadEnvMojiSyu dlg(this);
      CopyIniMojiSyu(env.TextStyles, dlg.MojiSyu);
      // The pens are only lent to this dialog; nothing but the text styles is written back.
      dlg.Pens = env.Pens;
      if (dlg.exec() != QDialog::Accepted || !d) return;
      CopyIniMojiSyu(dlg.MojiSyu, d->DrawData.TextStyles);
      // Must follow the copy above, because it reads the styles from the drawing and not from the
      // dialog.
      ApplyStylesToTexts(*d);
      break;
    }
    // Combines the tables of the other four cases in one dialog and one undo generation, except
    // for DrawScale, which only case 3 changes.
    case 5: {
      TFCadEnvAll dlg(this);
      CopyPatternsOut(env, dlg.LinePatterns, dlg.LinePatternCount);
      CopyIniMojiSyu(env.TextStyles, dlg.TextStyles);
      dlg.Pens = env.Pens;
      LayerStatesToFlags(env.LayerStates, env.Layers);
      CopyIniLayers(env.Layers, dlg.Layers);
      if (dlg.exec() != QDialog::Accepted || !d) return;
      TDrawData& e = d->DrawData;
      CopyLinePatterns(dlg.LinePatternCount, dlg.LinePatterns, true, e.LinePats, e.LinePatCount);
      CopyIniMojiSyu(dlg.TextStyles, e.TextStyles);
      e.Pens = dlg.Pens;
      CopyIniLayers(dlg.Layers, e.Layers);
      LayerFlagsToStates(e.Layers, e.LayerStates);
      ApplyStylesToTexts(*d);
      DropUnselectable();
      break;
    }
    // An unknown Tag leaves without touching the drawing or its undo ring.
    default: return;
  }
  AfterTablesChanged(*d);
}

// The custom paper takes the same path as the tables: a copy is edited, and only acceptance with
// the drawing still open changes the combo, the drawing's remembered custom size and its paper,
// before one undo generation is saved.
void TFCadMain::CBox1CustomClick() {
  if (NoActiveDrawing()) return;
  QPointer<TFCadMDI> d = CurrentDrawing;
  TFCadCPaper dlg(this);
  dlg.SetPaper(d->Paper);
  if (dlg.exec() != QDialog::Accepted || !d) return;
  TPaperSize paper = dlg.Paper;
  SelectPaperInCombo(paper);
  CustomPaperOf(*d) = paper;
  d->ChangePaper(paper);
  d->InvalidateElementIndex();
  d->OpeUndo.Save();
  if (d->DrawArea) d->DrawArea->Repaint();
}

// Works without a drawing and records no undo generation; on acceptance the choices are loaded
// again in the same way as when the menu was built.
void TFCadMain::PMK_LayerListClick() {
  TFEnvLayerList dlg(this);
  if (dlg.exec() != QDialog::Accepted) return;
  LoadLayerNameList(LayerNameChoices);
}
