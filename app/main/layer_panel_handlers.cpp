// What the layer and area panels and the print-rate field do: every edit goes straight
// into the current drawing and records one undo generation; the panels are reloaded
// from the drawing whenever it becomes current or its undo state changes.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_input.h"
#include "app/main/cad_main.h"
#include "app/window/area_scale.h"
#include "app/window/cad_mdi.h"
#include "app/window/color_combo.h"
#include "app/window/drawing_extents.h"
#include "app/window/grid_cells.h"
#include "app/window/layer_presence.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/selection_states.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"
#include "model/environment/binary_settings.h"
#include "model/environment/custom_colors.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace {
// Numerator 1 and denominator 50 give "1/50".
std::string ScaleText(double Num, std::int32_t Den) { return FloatToStrGeneral(Num) + "/" + std::to_string(Den); }

// Field 3 of a comma-separated area name is the name shown; a name with fewer fields
// shows its last field. An edit replaces that field and keeps the others.
std::string ReplaceShownNameField(const std::string& Name, const std::string& Text) {
  // "A,B,C,D" with the text X becomes "A,B,X,D", and "A,B" becomes "A,X". Even an empty name
  // yields one field, so there is always a field to replace.
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = Name.find(',', from);
    fields.push_back(Name.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  const std::size_t shown = fields.size() >= 3 ? 2 : fields.size() - 1;
  fields[shown] = Text;
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out;
}

// Colours are kept with red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. ToColour is
// the way back.
QColor FromColour(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
std::int32_t ToColour(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

void InvalidateDrawing(TFCadMDI& D) {
  if (D.DrawArea) D.DrawArea->Repaint();
}
}  // namespace

// --- Loading the panels ---

void TFCadMain::LoadAreaRows(TFCadMDI* D) {
  if (!SG_Area) return;
  QTableWidget& g = *SG_Area;
  // Keeps the filling of the cells from arriving at the edit handlers as if the user had typed.
  const QSignalBlocker block(&g);
  // Each cell is set once to what it shows: a cell set to its own value is left alone,
  // so that a load after every edit repaints only the cells that changed.
  const std::int32_t count =
      D ? std::min<std::int32_t>(static_cast<std::int32_t>(D->Areas.size()) - 1, g.rowCount() - 2) : -1;
  // Row 0 is the heading and row r shows area r - 1. Count is the index of the last area that fits
  // the grid, or -1 without a drawing, which blanks every row.
  for (int r = 1; r < g.rowCount(); ++r) {
    const std::int32_t i = r - 1;
    const bool used = i <= count;
    const TCadCutArea* a = used ? &D->Areas[std::size_t(i)] : nullptr;
    SetGridImage(g, r, 0, D && r == D->WriteArea + 1 ? GridImage::Current : 0);
    // The base area has no hidden state, so its picture is the shown one whatever its flag says.
    SetGridImage(g, r, 1, !a ? 0 : a->Visible || i == 0 ? GridImage::Shown : GridImage::Hidden);
    SetGridImage(g, r, 2, !a ? 0 : i == 0 ? GridImage::BaseScale : GridImage::AreaScale);
    SetGridText(g, r, 0, "");
    SetGridText(g, r, 1, "");
    SetGridText(g, r, 2, a ? ScaleText(a->Scale, a->ScaleDen) : "");
    std::string name = r == 1 ? " ベースエリア" : "";
    if (a && i > 0) {
      GetCsvField(a->Name, 3, name);
      MakeAreaPoly(i, D->Areas, D->AreaPolys);
    }
    SetGridText(g, r, 3, name);
    for (int c = 0; c < 4; ++c) {
      // The scale can be edited for each area, the name for all but the base area; rows without an
      // area get no flags and cannot be entered.
      const bool editable = c == 2 || (c == 3 && i > 0);
      SetGridFlags(g, r, c,
                   a ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags)
                     : Qt::NoItemFlags);
    }
  }
  if (D) SetGridImage(g, D->WriteArea + 1, 0, GridImage::Current);
}

// Brings the panels in line with the current drawing; data flows from the drawing to the controls.
// Most controls are tested for null, as they may not have been built.
void TFCadMain::SyncWithDrawing() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  LoadAreaRows(&d);
  SetWriteArea(d.WriteArea, true);
  // A layer number holds the group in its high four bits and the place in the group in the low
  // four: layer 37 is group 2, place 5, and so grid row 6.
  const int group = d.InpData.Layer >> 4;
  if (CB_LayerG) {
    // Without the blocker the change would run CB_LayerGChange, which sets the input layer from
    // the grid's row and so overwrites the value being shown.
    const QSignalBlocker block(CB_LayerG);
    CB_LayerG->setCurrentIndex(group);
  }
  if (group >= 0 && group < 16 && SB_Lay[std::size_t(group)]) SB_Lay[std::size_t(group)]->SetDown(true);
  if (SG_Layer) {
    const int current = (d.InpData.Layer & 15) + 1;
    for (int r = 1; r <= 16; ++r) SetGridImage(*SG_Layer, r, 1, r == current ? GridImage::Current : 0);
  }
  ShowPrintRate(d.InpData.PrintRate);
  ShowPaperInCombo(d.Paper);
  if (CB_LineColor) {
    // Entry 0 follows the pen colour, entry 1 the colour of the input layer.
    CB_LineColor->SetUserColor(0, d.DrawData.Pens[d.InpData.PenNo].Color);
    CB_LineColor->SetUserColor(1, d.DrawData.Layers[d.InpData.Layer].Color);
  }
  d.FillLineStyleCombos();
  d.ShowLayerGroup(group);
  if (btnShwGrd) btnShwGrd->SetDown(d.DrawData.GridRec.MainShown == 1);
  if (PMK_Grd) PMK_Grd->setChecked(d.DrawData.GridRec.MainShown == 1);
  ShowGridShape();
  if (PMK_DSPWAKU) PMK_DSPWAKU->setChecked(d.DrawData.FrameShown != 0);
  if (SB_WakuDsp) SB_WakuDsp->SetDown(d.DrawData.FrameShown != 0);
  // A state of 1 or 2 means shown and 0 or 1 means locked, so 1 is shown and locked;
  // SpecialLayerClick reads the same codes.
  const std::uint8_t texts = d.DrawData.LayerStates[LayerStateTexts], lines = d.DrawData.LayerStates[LayerStateVectors];
  if (PMK_DSPTEXT) PMK_DSPTEXT->setChecked(texts == 1 || texts == 2);
  if (PMK_DSPLine) PMK_DSPLine->setChecked(lines == 1 || lines == 2);
}

// --- Guards ---

// The command host owns both rules: what counts as input in progress, and which
// selected elements a layer or area switch leaves unselectable.
bool TFCadMain::RefuseWhileInput(int Kind) {
  // Before the command host exists nothing can be in progress, so nothing is refused.
  return CadSub != nullptr && CadSub->Selection().RefuseWhileInputting(static_cast<std::uint8_t>(Kind));
}

void TFCadMain::DropUnselectable() {
  if (CadSub) CadSub->Selection().PruneSelection();
}

// --- Layer group buttons ---

bool TFCadMain::LayerHasData(int Layer) {
  if (!CurrentDrawing || Layer < 0 || Layer > 255) return false;
  TFCadMDI& d = *CurrentDrawing;
  TDrawData& env = d.DrawData;
  // An earlier pass has left its answer in the drawing data; the elements are scanned again only
  // when the entry for this layer is no longer valid.
  if (env.LayerHasRecsValid[std::size_t(Layer)]) return env.LayerHasRecs[std::size_t(Layer)] != 0;
  // One pass over the elements answers every layer at once.
  TLayerPresence presence(d.Blocks);
  // The layer and the kind of a record lie on two cache lines for most records; fetching
  // a few records ahead keeps the pass close to a plain scan of memory.
  constexpr std::ptrdiff_t fetchAhead = 12;
  const TCadRec* const endRec = d.Elements.end();
  for (const TCadRec& r : d.Elements) {
    // The distance to the end is tested first, so the look-ahead stays inside the array; the last
    // 12 records are taken without it.
    if (endRec - &r > fetchAhead) {
      const TCadRec& ahead = (&r)[fetchAhead];
      __builtin_prefetch(&ahead.Attr.Layer);
      __builtin_prefetch(&ahead.Kind);
    }
    presence.Take(r);
  }
  // Stores the findings for all layers, so the 256 questions behind a refresh of the group buttons
  // can share one pass.
  presence.Store(env);
  return presence.Layers()[std::size_t(Layer)] != 0;
}

bool TFCadMain::LayerGroupHasData(int Group) {
  // Group 2 stands for layers 32..47; the search ends at the first layer with data.
  for (int l = 0; l < 16; ++l)
    if (LayerHasData(Group * 16 + l)) return true;
  return false;
}

void TFCadMain::UpdateLayerButton(int Group) {
  TShineSpeedButton* b = SB_Lay[std::size_t(Group)];
  if (!b) return;
  const bool has = LayerGroupHasData(Group);
  QFont f = b->font();
  f.setBold(has);
  f.setUnderline(has);
  b->setFont(f);
  // Either change repaints the button; neither, nothing.
  b->SetFontColor(has ? 0xFF0000 : 0x000000);
}

void TFCadMain::UpdateLayerButtons(int Group) {
  if (NoActiveDrawing()) return;
  // A number outside 0..15, such as the -1 used by FillLayerRowsFromSettings, refreshes all
  // sixteen buttons.
  if (Group >= 0 && Group <= 15) return UpdateLayerButton(Group);
  for (int g = 0; g < 16; ++g) UpdateLayerButton(g);
}

void TFCadMain::FillLayerRowsFromSettings(int Group) {
  if (!SG_Layer) return;
  // Fills the rows from the program settings rather than from a drawing; the button refresh after
  // it does nothing while no drawing is active.
  FillLayerGridRows(*SG_Layer, Group, IniLayers, MainDrawData.LayerStates);
  UpdateLayerButtons(-1);
}

// The work is done in CB_LayerGChange, reached through the combo. Qt sends no change signal when
// the index stays the same, so that case needs the direct call.
void TFCadMain::SB_LayClick(int Group) {
  if (!CB_LayerG || NoActiveDrawing()) return;
  if (SG_Layer) SG_Layer->setFocus();
  // The same group again still takes the grid's row as the input layer.
  if (CB_LayerG->currentIndex() == Group) CB_LayerGChange();
  else CB_LayerG->setCurrentIndex(Group);
}

void TFCadMain::CB_LayerGChange() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const int group = CB_LayerG->currentIndex();
  if (group < 0 || group > 15) return;
  d.ShowLayerGroup(group);
  if (SB_Lay[std::size_t(group)]) SB_Lay[std::size_t(group)]->SetDown(true);
  // Row 0 is the heading and a grid without a current cell answers -1; both give row 1, the first
  // layer of the group.
  const int row = SG_Layer && SG_Layer->currentRow() >= 1 ? SG_Layer->currentRow() : 1;
  // Group 2 with row 6 gives 2 * 16 + 6 - 1 = 37.
  d.InpData.Layer = static_cast<std::uint8_t>(group * 16 + row - 1);
  // The two group buttons describe the group, so they are set anew from the drawing's layers after
  // a change of group.
  SB_SHOW_All->SetDown(AnyLayerInGroupShown(group, d.DrawData.Layers));
  SB_LOCK_All->SetDown(AllLayersInGroupLocked(group, d.DrawData.Layers));
  CB_LayerG->setToolTip(CB_LayerG->currentText());
  // The colour entries that follow the input layer, each combo keeping its choice.
  const std::int32_t colour = d.DrawData.Layers[d.InpData.Layer].Color;
  if (CB_LineColor) CB_LineColor->SetUserColor(1, colour);
  // The fill and text controls belong to the command host and are reached through it. The fill
  // combo is changed only if it has an entry 1.
  if (CadSub) {
    if (auto* fill = qobject_cast<QComboBox*>(CadSub->PanelControl(0, "CB_FillColor")); fill && fill->count() > 1)
      fill->setItemData(1, colour);
    CadSub->Panels().SetGradientColor(colour, 1);
    if (auto* box = dynamic_cast<TSRichEdit*>(CadSub->PanelControl(0, "CB_MTextBox"))) box->SetLayerColor(colour);
  }
}

// --- Layer grid ---

std::uint8_t TFCadMain::StoreLayerRow(TFCadMDI& D, int Row) {
  // The grid cells are the source here: the caller writes the new "0" or "1" first, and this takes
  // it into the drawing. The answer is the state from before.
  const int layer = CB_LayerG->currentIndex() * 16 + Row - 1;
  const bool shown = GridText(*SG_Layer, Row, 2) != "0", locked = GridText(*SG_Layer, Row, 3) != "0";
  TIni_Layer& l = D.DrawData.Layers[std::size_t(layer)];
  const std::uint8_t before = D.DrawData.LayerStates[std::size_t(layer)];
  l.Shown = shown;
  l.Locked = locked;
  // The flags and the state byte say the same thing twice and have to be changed together.
  D.DrawData.LayerStates[std::size_t(layer)] = LayerFlagsToState(shown, locked);
  return before;
}

// Column 1 picks the input layer, 2 and 3 switch show and lock, 5 opens the colour dialog. The
// heading row and column 0 are ignored.
void TFCadMain::SG_LayerMouseDown(int Row, int Col) {
  if (NoActiveDrawing() || !SG_Layer || Row < 1 || Row > 16 || Col < 1) return;
  TFCadMDI& d = *CurrentDrawing;
  const int layer = CB_LayerG->currentIndex() * 16 + Row - 1;
  QTableWidget& g = *SG_Layer;
  switch (Col) {
    case 1: {
      for (int r = 1; r <= 16; ++r) SetGridImage(g, r, 1, 0);
      SetGridImage(g, Row, 1, GridImage::Current);
      d.InpData.Layer = static_cast<std::uint8_t>(layer);
      if (CB_LineColor) CB_LineColor->SetUserColor(1, d.DrawData.Layers[std::size_t(layer)].Color);
      // While the select command is active, a new input layer is also applied to the selected
      // elements.
      if (OpeType == OpeSlot::Select) d.ApplyAttrToSelection(0);
      break;
    }
    case 2:
    case 3: {
      if (RefuseWhileInput(0)) return;
      const bool on = GridText(g, Row, Col) == "0";
      SetGridText(g, Row, Col, on ? "1" : "0");
      if (Col == 2) SetGridImage(g, Row, 2, on ? GridImage::Shown : GridImage::Hidden);
      else SetGridImage(g, Row, 3, on ? GridImage::Locked : GridImage::Unlocked);
      // Has to follow the cell change, as it reads the cells, and come before DropUnselectable,
      // which judges the selection by the stored states.
      StoreLayerRow(d, Row);
      DropUnselectable();
      d.InvalidateElementIndex();
      d.OpeUndo.Save();
      // A show switch always changes the picture. A lock switch repaints only in the four commands
      // listed here.
      if (Col == 2 || OpeType == OpeSlot::Select || OpeType == OpeSlot::Copy || OpeType == OpeSlot::Delete ||
          OpeType == OpeSlot::Change) InvalidateDrawing(d);
      break;
    }
    case 5: {
      std::int32_t colour = ValInt(GridText(g, Row, 5));
      // A cancelled dialog leaves the cell, the drawing and the undo data alone.
      if (!RunColorDialog(colour)) return;
      SetGridText(g, Row, 5, std::to_string(colour));
      d.DrawData.Layers[std::size_t(layer)].Color = colour;
      // The program's own layer table takes the colour too, beside the drawing's.
      MainDrawData.Layers[std::size_t(layer)].Color = colour;
      if (CB_LineColor) CB_LineColor->SetUserColor(1, d.DrawData.Layers[d.InpData.Layer].Color);
      d.OpeUndo.Save();
      InvalidateDrawing(d);
      break;
    }
    default:
      break;
  }
}

// Takes over a finished cell edit: 4 is the name, 6 the width, 7 and 8 the names for input and
// output. An undo generation is saved only if the value differs from the stored one, so leaving a
// cell unchanged adds none.
void TFCadMain::SG_LayerCellValidate(int Row, int Col, const std::string& Text) {
  if (NoActiveDrawing() || !SG_Layer || Row < 1 || Row > 16) return;
  TFCadMDI& d = *CurrentDrawing;
  const int layer = CB_LayerG->currentIndex() * 16 + Row - 1;
  TIni_Layer& l = d.DrawData.Layers[std::size_t(layer)];
  if (Col == 4) {
    SetGridText(*SG_Layer, Row, 4, Text);
    if (Text != l.Name) {
      l.Name = Text;
      d.OpeUndo.Save();
    }
  } else if (Col == 6) {
    // A text that is no number, or a negative width, changes nothing.
    double w = 0;
    if (Text.empty() || !TryStrToFloat(Text, w) || !std::isfinite(w) || w < 0) {
      // Puts the stored width back into the cell, so the grid does not go on showing a refused
      // text.
      SetGridText(*SG_Layer, Row, 6, FloatToStrGeneral(l.Width));
      return;
    }
    SetGridText(*SG_Layer, Row, 6, FloatToStrGeneral(w));
    if (w != l.Width) {
      l.Width = w;
      MainDrawData.Layers[std::size_t(layer)].Width = w;
      d.OpeUndo.Save();
      // Layer widths affect the picture only while this display option is on, so the repaint is
      // spared otherwise.
      if (PMK_DspTraceLine && PMK_DspTraceLine->isChecked()) InvalidateDrawing(d);
    }
  } else if (Col == 7 || Col == 8) {
    // These names are kept in upper case and compared in that form: typing "abc" over a stored
    // "ABC" is no change.
    const std::string upper = UpperCaseAscii(Text);
    SetGridText(*SG_Layer, Row, Col, upper);
    std::string& name = Col == 7 ? l.InName : l.OutName;
    if (upper != name) {
      name = upper;
      d.OpeUndo.Save();
    }
  }
}

void TFCadMain::SB_SHOW_AllClick() { GroupSwitchClick(2); }
void TFCadMain::SB_LOCK_AllClick() { GroupSwitchClick(3); }

// Sets the show (2) or lock (3) cells of all sixteen rows to the new position of the group button,
// then stores each row into the drawing.
void TFCadMain::GroupSwitchClick(int Col) {
  if (NoActiveDrawing() || !SG_Layer) return;
  TShineSpeedButton* button = Col == 2 ? SB_SHOW_All : SB_LOCK_All;
  if (RefuseWhileInput(0)) {
    // The click has already moved the button, so a refusal moves it back.
    button->SetDown(!button->Down());
    return;
  }
  TFCadMDI& d = *CurrentDrawing;
  bool changed = false;
  for (int r = 1; r <= 16; ++r) {
    const bool on = button->Down();
    SetGridText(*SG_Layer, r, Col, on ? "1" : "0");
    if (Col == 2) SetGridImage(*SG_Layer, r, 2, on ? GridImage::Shown : GridImage::Hidden);
    else SetGridImage(*SG_Layer, r, 3, on ? GridImage::Locked : GridImage::Unlocked);
    const int layer = CB_LayerG->currentIndex() * 16 + r - 1;
    if (StoreLayerRow(d, r) != d.DrawData.LayerStates[std::size_t(layer)]) changed = true;
  }
  if (changed) {
    DropUnselectable();
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
  }
  // Repainted for show alone; locking leaves the picture as it is.
  if (Col == 2) InvalidateDrawing(d);
}

void TFCadMain::SB_COL_ALLClick() {
  if (NoActiveDrawing() || !SG_Layer) return;
  TFCadMDI& d = *CurrentDrawing;
  // The sixteen layers may differ in colour, so the dialog opens on black instead of one of
  // theirs.
  std::int32_t colour = 0;
  if (!RunColorDialog(colour)) return;
  const int group = CB_LayerG->currentIndex();
  bool changed = false;
  for (int r = 1; r <= 16; ++r) {
    const int layer = group * 16 + r - 1;
    SetGridText(*SG_Layer, r, 5, std::to_string(colour));
    // Compared before the assignment below; one layer with another colour is enough to save an
    // undo generation.
    changed = changed || d.DrawData.Layers[std::size_t(layer)].Color != colour;
    d.DrawData.Layers[std::size_t(layer)].Color = colour;
    MainDrawData.Layers[std::size_t(layer)].Color = colour;
  }
  if (CB_LineColor) CB_LineColor->SetUserColor(1, d.DrawData.Layers[d.InpData.Layer].Color);
  // A recolouring is an edit like any other: one undo generation takes it back.
  if (changed) d.OpeUndo.Save();
  InvalidateDrawing(d);
}

// Colour goes in as the first choice and is changed only on acceptance. The sixteen custom colours
// are copied into the dialog beforehand and taken back on acceptance alone.
bool TFCadMain::RunColorDialog(std::int32_t& Colour) {
  QColorDialog dialog(FromColour(Colour), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromColour(CustomColors[std::size_t(i)]));
  if (dialog.exec() != QDialog::Accepted) return false;
  Colour = ToColour(dialog.currentColor());
  for (int i = 0; i < 16; ++i) CustomColors[std::size_t(i)] = ToColour(QColorDialog::customColor(i));
  return true;
}

// --- Show and lock buttons of the special layers ---

void TFCadMain::SpecialLayerClick(TShineSpeedButton& Button, bool Show) {
  if (NoActiveDrawing()) return;
  // The L20 buttons stand for texts; any other button passed in is treated as one of the L21 pair
  // for lines.
  const bool texts = &Button == SB_SHOW_L20 || &Button == SB_LOCK_L20;
  TShineSpeedButton* show = texts ? SB_SHOW_L20 : SB_SHOW_L21;
  TShineSpeedButton* lock = texts ? SB_LOCK_L20 : SB_LOCK_L21;
  TFCadMDI& d = *CurrentDrawing;
  // A reference into the drawing, so the assignment further down stores the new state directly.
  std::uint8_t& state = d.DrawData.LayerStates[std::size_t(texts ? LayerStateTexts : LayerStateVectors)];
  if (RefuseWhileInput(0)) {
    // The state did not change: the clicked button shows it again.
    Button.SetDown(Show ? (state == 1 || state == 2) : (state == 0 || state == 1));
    return;
  }
  if (Show) (texts ? PMK_DSPTEXT : PMK_DSPLine)->setChecked(show->Down());
  // Both buttons are read although one was clicked, because the state byte combines show and lock.
  state = LayerFlagsToState(show->Down(), lock->Down());
  DropUnselectable();
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  if (Show) InvalidateDrawing(d);
}

void TFCadMain::SB_SHOW_L00Click(TShineSpeedButton& Button) { SpecialLayerClick(Button, true); }
void TFCadMain::SB_LOCK_L00Click(TShineSpeedButton& Button) { SpecialLayerClick(Button, false); }

// --- Area grid ---

void TFCadMain::SG_AreaMouseDown(int Row, int Col) {
  if (NoActiveDrawing() || !SG_Area) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t count = static_cast<std::int32_t>(d.Areas.size()) - 1;
  // Besides having an area, the row must be the grid's current one, so a click that did not move
  // the selection there has no effect.
  if (Row < 1 || Row - 1 > count || SG_Area->currentRow() != Row) return;
  if (Col == 0) {
    SetWriteArea(Row - 1, true);
  } else if (Col == 1 && Row >= 2) {
    // Asked before the flag changes, so a refusal needs nothing put back. The row test above keeps
    // the base area from being hidden.
    if (RefuseWhileInput(1)) return;
    TCadCutArea& a = d.Areas[std::size_t(Row - 1)];
    a.Visible = !a.Visible;
    SetGridImage(*SG_Area, Row, 1, a.Visible ? GridImage::Shown : GridImage::Hidden);
    DropUnselectable();
    d.InvalidateElementIndex();
    d.OpeUndo.Save();
    InvalidateDrawing(d);
  }
}

void TFCadMain::SG_AreaSelectCell(int Row, int Col, int OldRow, int OldCol) {
  if (NoActiveDrawing() || !SG_Area || Row < 0) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t count = static_cast<std::int32_t>(d.Areas.size()) - 1;
  if (Row < 1 || Row - 1 > count) {
    // A row without an area cannot be selected: the cell stays where it was.
    const QSignalBlocker block(SG_Area);
    // The old row is checked too, since it may itself have no area by now; the base area's row is
    // then the way out.
    if (OldRow >= 1 && OldRow - 1 <= count) SG_Area->setCurrentCell(OldRow, OldCol);
    else SG_Area->setCurrentCell(1, Col);
    return;
  }
  // Moving between the columns of one row leaves the marked area the same, so the frames are not
  // drawn again.
  if (Row == d.LastAreaRow) return;
  DrawAreaFrames(d, Row);
  d.LastAreaRow = static_cast<std::uint8_t>(Row);
}

// Outlines the visible areas straight on the canvas, the selected one in a colour of its own. The
// base area at index 0 gets no frame.
void TFCadMain::DrawAreaFrames(TFCadMDI& D, int SelectedRow) {
  if (!D.DrawArea) return;
  TQPaintBox& box = *D.DrawArea;
  TCanvas& c = box.GetCanvas();
  c.SetPenMode(pmCopy);
  c.SetBrushStyle(bsClear);
  for (std::size_t i = 1; i < D.Areas.size(); ++i) {
    const TCadCutArea& a = D.Areas[i];
    if (!a.Visible) continue;
    // Grid rows are one ahead of area indexes, hence the + 1. Red sits in the low byte, so the
    // selected area's frame is red.
    c.SetPenColor(int(i) + 1 == SelectedRow ? 0x0000FF : 0xC08000);
    c.SetPenWidth(1);
    c.SetPenStyle(psSolid);
    const int L = box.WorldToLocalX(a.OrgX), R = box.WorldToLocalX(a.OrgX + a.Width);
    const int B = box.WorldToLocalY(a.OrgY), T = box.WorldToLocalY(a.OrgY + a.Height);
    c.MoveTo(L, T);
    c.LineTo(L, B);
    c.LineTo(R, B);
    // The right edge stops 5 pixels before the top and a short slant closes the outline there. The
    // lines after it add a small corner mark, with an ellipse centred near the corner itself.
    c.LineTo(R, T + 5);
    c.LineTo(R - 5, T);
    c.LineTo(L, T);
    c.MoveTo(R, T + 5);
    c.LineTo(R - 5, T + 5);
    c.LineTo(R - 5, T);
    c.MoveTo(R - 5, T + 7);
    c.LineTo(R, T - 2);
    c.Ellipse(R - 2, T - 2, R + 3, T + 3);
  }
  box.update();
}

void TFCadMain::SG_AreaSetEditText(int Row, const std::string& Text) {
  if (NoActiveDrawing() || !SG_Area) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t count = static_cast<std::int32_t>(d.Areas.size()) - 1;
  if (Row < 1 || Row - 1 > count) return;
  TCadCutArea& a = d.Areas[std::size_t(Row - 1)];
  double num = 0;
  std::int32_t den = 0;
  // An unreadable text gives no scale: the area and its elements stay as they are.
  if (!ParseAreaScaleText(Text, num, den) ||
      !ApplyAreaScale(a.ScaleDen, den, Row - 1, num, a.Scale)) {
    SetGridText(*SG_Area, Row, 2, ScaleText(a.Scale, a.ScaleDen));
    return;
  }
  // Looked up again by index, because ApplyAreaScale has worked on the area list through a
  // pointer. The new scale is stored only now, as that call needed the old one beside it.
  TCadCutArea& changed = d.Areas[std::size_t(Row - 1)];
  changed.Scale = num;
  changed.ScaleDen = den;
  SetGridText(*SG_Area, Row, 2, ScaleText(num, den));
  if (d.DrawArea) {
    // A new scale can change the size of the whole drawing, so the stored extents in Views[1] are
    // worked out again.
    const TRect2D e = CalcDrawingExtents(*d.DrawArea, true, d.Paper.Width, d.Paper.Height, d.KindMask, d.LayerMask,
                                         d.Elements, d.Pool, d.Areas);
    d.Views[1].X1 = e.MinX, d.Views[1].Y1 = e.MinY, d.Views[1].X2 = e.MaxX, d.Views[1].Y2 = e.MaxY;
  }
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  SG_Area->setFocus();
  InvalidateDrawing(d);
}

void TFCadMain::SG_AreaCellValidate(int Row, const std::string& Text) {
  if (NoActiveDrawing() || !SG_Area) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t count = static_cast<std::int32_t>(d.Areas.size()) - 1;
  // Row 1 is the base area, whose name is fixed.
  if (Row < 2 || Row - 1 > count) return;
  TCadCutArea& a = d.Areas[std::size_t(Row - 1)];
  // The typed text replaces one field of the full name, and the whole is then limited to 255
  // bytes; the cell itself shows what was typed.
  const std::string name = LeftBytesMB(ReplaceShownNameField(a.Name, Text), 255);
  SetGridText(*SG_Area, Row, 3, Text);
  if (name == a.Name) return;
  a.Name = name;
  d.OpeUndo.Save();
}

bool TFCadMain::ApplyAreaScale(std::int32_t OldDen, std::int32_t NewDen, std::int32_t Area, double NewNum,
                               double OldNum) {
  if (NoActiveDrawing()) return false;
  // Collects pointers to what a new scale may touch: areas, elements, the selection frame and the
  // data waiting to be placed with its reference point. The three settings decide how origins,
  // elements and texts follow.
  TFCadMDI& d = *CurrentDrawing;
  TAreaScaleTarget t;
  t.Areas = &d.Areas;
  t.Polys = &d.AreaPolys;
  t.Recs = &d.Elements;
  t.Env = &d.DrawData;
  t.WriteArea = d.WriteArea;
  t.SelFrame = &d.SelFrame;
  t.Place = &ClipSets;
  t.PlaceRefX = &PasteBase[0];
  t.PlaceRefY = &PasteBase[1];
  t.OriginScale = DrawingSettings.AreaOriginScale;
  t.ScaleChange = DrawingSettings.AreaScaleChange;
  t.TextScale = DrawingSettings.TextFollowsScale;
  const bool changed = ApplyAreaScaleTo(t, OldDen, NewDen, Area, NewNum, OldNum);
  // The element index rests on positions that may have moved, so it is dropped whenever something
  // changed.
  if (changed) d.InvalidateElementIndex();
  return changed;
}

// --- Line styles and colours ---

int TFCadMain::LineTypeToComboIndex(int Code) const {
  // The line style list runs: 0..2 for codes 251..253, 3..8 for codes 0..5, 9 for code 99, and
  // patterns from 10 on. ComboIndexToLineType goes the other way, so the two must be changed
  // together.
  if (Code >= 251 && Code <= 253) return Code - 251;
  if (Code == 99) return 9;
  // Codes 0..5 are the fixed entries; every other code is a pattern number to look up
  // (6 is a pattern too, not the auxiliary line at position 9).
  if (Code >= 0 && Code <= 5) return Code + 3;
  if (!CurrentDrawing) {
    // Without a drawing the patterns come from the settings: the sixth stands at position 10.
    for (int i = 1; i <= IniLinePatCount && i <= MaxLinePats; ++i)
      if (IniLinePats[i].No == Code) return i + 4;
    return Code + 3;
  }
  const TDrawData& env = CurrentDrawing->DrawData;
  int blockPatterns = 0;
  for (int i = 1; i <= env.LinePatCount && i <= MaxLinePats; ++i) {
    // Patterns with '|' in their name are left out of the list, so each one passed moves the later
    // ones up: the eighth pattern with one such before it stands at 8 + 4 - 1 = 11.
    if (env.LinePats[i].DataName.find('|') != std::string::npos) ++blockPatterns;
    if (env.LinePats[i].No == Code) return i + 4 - blockPatterns;
  }
  return Code + 3;
}

int TFCadMain::ComboIndexToLineType(int Index) const {
  if (Index >= 0 && Index <= 2) return 251 + Index;
  if (Index == 9) return 99;
  if (Index >= 3 && Index <= 8) return Index - 3;
  // What is left here is a negative index, as a combo without a choice gives; it counts as type 1.
  if (Index < 10) return 1;
  if (!CurrentDrawing) {
    const int i = Index - 4;
    return i >= 1 && i <= IniLinePatCount && i <= MaxLinePats ? IniLinePats[i].No : 1;
  }
  const TDrawData& env = CurrentDrawing->DrawData;
  int shown = 0;
  // Counts listed patterns from the fifth on until Index - 8 are found. For index 11 that is the
  // third: with the seventh left out, patterns 5, 6 and 8 are counted and the eighth is the
  // answer.
  for (int i = 5; i <= env.LinePatCount && i <= MaxLinePats; ++i) {
    if (env.LinePats[i].DataName.find('|') != std::string::npos) continue;
    if (++shown == Index - 8) return env.LinePats[i].No;
  }
  return 1;
}

bool TFCadMain::IsLineColorOpe() const { return OpeType != OpeSlot::MultiText && OpeType != OpeSlot::LeaderText &&
    OpeType != OpeSlot::Change && OpeType != OpeSlot::Measure; }

// --- Print rate ---

void TFCadMain::ShowPrintRate(std::int32_t Rate) {
  if (!EB_Kakusyuku) return;
  const QSignalBlocker block(EB_Kakusyuku);
  // The panel sync after every edit shows the same rate again: a field that already
  // shows it is left alone (each set repaints it and the bar behind it).
  const QString text = Rate == 0 ? SjisToQString("自動") : QString::number(Rate);
  if (EB_Kakusyuku->text() != text) EB_Kakusyuku->setText(text);
  // Rate 0 is the automatic one and has no place in the up-down control, which keeps its last
  // number.
  if (Rate == 0) return;
  const QSignalBlocker blockUpDown(UD_Kakusyuku);
  if (UD_Kakusyuku->value() != Rate) UD_Kakusyuku->setValue(Rate);
}

void TFCadMain::SetPrintRate(std::int32_t Rate) {
  if (NoActiveDrawing()) return;
  CurrentDrawing->InpData.PrintRate = Rate;
  ShowPrintRate(Rate);
}

void TFCadMain::PMK_AUTOClick() {
  if (NoActiveDrawing()) return;
  CurrentDrawing->InpData.PrintRate = 0;
  ShowPrintRate(0);
}

void TFCadMain::N1001Click() { SetPrintRate(100); }

void TFCadMain::EB_KakusyukuChange() {
  if (NoActiveDrawing()) return;
  const std::string text = QStringToSjis(EB_Kakusyuku->text());
  // The word for automatic is stored as rate 0 and must not go through the number check below.
  if (text == "自動") {
    CurrentDrawing->InpData.PrintRate = 0;
    return;
  }
  const TTypedNumber step = TypedWholeNumber(text, PrintRateShowsZero);
  // A character typed into the number is refused: "1e308" would otherwise end as 1308
  // or 308, "-20" as 20.
  if (step == TTypedNumber::Refuse) PlatformMessageBeep(TBeepSound::Default);
  else PrintRateShowsZero = step == TTypedNumber::Zero;
  // A refused character keeps the rate from before, and the field is rewritten with it below.
  // Otherwise the number is built anew from 0.
  std::int32_t rate = step == TTypedNumber::Refuse ? CurrentDrawing->InpData.PrintRate : 0;
  if (step == TTypedNumber::Take) {
    for (char c : text) {
      // Ends the loop long before the 32-bit range is reached: "1234567890" stops at 123456.
      if (rate > 100000) break;
      rate = rate * 10 + (c - '0');
    }
  }
  CurrentDrawing->InpData.PrintRate = rate;
  // The field is set inside its own change handler; the blocker keeps that from starting the
  // handler again.
  const QSignalBlocker block(EB_Kakusyuku);
  EB_Kakusyuku->setText(QString::number(rate));
  const QSignalBlocker blockUpDown(UD_Kakusyuku);
  // The up-down control takes 10..1000 while the drawing keeps the typed number: after "5" it
  // shows 10 and the rate is 5, since more digits may follow.
  UD_Kakusyuku->setValue(std::clamp(rate, 10, 1000));
}

void TFCadMain::EB_KakusyukuExit() {
  if (NoActiveDrawing()) return;
  if (QStringToSjis(EB_Kakusyuku->text()) == "自動") return;
  // Takes the field's text in once more, so the check below judges the number that is really
  // shown.
  EB_KakusyukuChange();
  const std::int32_t rate = CurrentDrawing->InpData.PrintRate;
  // The range is tested on leaving the field, not while typing, where "100" has to pass through
  // "1". A number outside it becomes 100 after the message.
  if (rate >= 10 && rate <= 1000) return;
  PlatformMessageBeep(TBeepSound::Default);
  ShowMessage("１０～１０００までの数値を入力してください！");
  SetPrintRate(100);
  EB_Kakusyuku->setFocus();
}

void TFCadMain::UD_KakusyukuClick() {
  if (NoActiveDrawing()) return;
  // Goes through SetPrintRate, so the field shows the new number without its change handler
  // running.
  SetPrintRate(UD_Kakusyuku->value());
  EB_Kakusyuku->setFocus();
}
