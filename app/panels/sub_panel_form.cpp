/*
 * Keeps an option panel's controls reachable by name while they travel between the panel and the
 * main window's bars, and gives them their common look. FormCreate ties the steps together: it
 * indexes the children the derived constructor has built, skins them, then runs Setup, and this
 * order matters because the skin takes its list of controls from the index. The index holds
 * guarded pointers, so a control destroyed elsewhere reads as null instead of dangling. The free
 * functions at the end do the painting work and know nothing of the panel.
 */
#include "app/panels/sub_panel_form.h"

#include <QApplication>
#include <QImage>
#include <limits>

#include "app/panels/panel_host.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/radio_grid.h"
#include "components/controls/s_check_box.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/named_child.h"
#include "platform/program_check.h"

TFCadSubPanel::TFCadSubPanel(TPanelHost& Owner, int No, const char* Caption) : QWidget(&Owner.HostWidget()), Number(No), Host(Owner) {
  setObjectName(QString::asprintf("FCadSubS%02d", No));
  setWindowTitle(SjisToQString(Caption));
  hide();
}

TFCadSubPanel::~TFCadSubPanel() {
  // A form freed by the host was already struck out; one that goes on its own clears
  // its flag here. One that goes with the host is deleted as the host widget's child,
  // after the host's own part is gone: its tables are not touched then.
  const bool hostAlive = TPanelHost::Alive(&Host);
  // The slot of this number may already hold another live form. The flag then speaks for that one
  // and is left set.
  if (hostAlive && (Host.SubPanels[std::size_t(Number)] == this || Host.SubPanels[std::size_t(Number)].isNull()))
    Host.SubFormExists[std::size_t(Number)] = false;
  // Controls still in a bar belong to this form: they go with it.
  for (auto& entry : Controls)
    if (entry.second && !isAncestorOf(entry.second)) delete entry.second.data();
}

void TFCadSubPanel::FormCreate() {
  CachedDrawing = nullptr;
  Host.SwitchingDrawing = false;
  Host.SubFormExists[std::size_t(Number)] = true;
  MainForm = &Host.Main;
  IndexControls();
  ApplySkin();
  Setup();
}

// The search goes through nested children too, and unnamed ones are left out. When two controls
// share a name, emplace keeps the first one found. The table is filled before Setup runs, so a
// control created there or later is not found by name.
void TFCadSubPanel::IndexControls() {
  Controls.clear();
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->objectName().isEmpty()) Controls.emplace(QStringToSjis(w->objectName()), w);
  Indexed = true;
}

QWidget* TFCadSubPanel::Find(std::string_view Name) const {
  QWidget* control = nullptr;
  if (Indexed) {
    const auto at = Controls.find(Name);
    control = at == Controls.end() ? nullptr : at->second.data();
  } else {
    // The panel's constructor, still building: its controls are all its children yet.
    control = FindNamedChild<QWidget>(*this, Name);
  }
  // MissingControl does not return, so the pointer handed back is not null. An indexed control
  // that has since been destroyed ends here as well.
  if (!control) MissingControl(Name);
  return control;
}

bool TFCadSubPanel::Has(std::string_view Name) const {
  if (!Indexed) return FindNamedChild<QWidget>(*this, Name) != nullptr;
  const auto at = Controls.find(Name);
  return at != Controls.end() && at->second;
}

void TFCadSubPanel::MissingControl(std::string_view Name, const std::type_info* Kind) const {
  const TSubPanelInfo* info = SubPanelInfo(Number);
  ProgramCheckFailed("no control \"" + std::string(Name) + "\"" + (Kind ? " of kind " + TypeLabel(*Kind) : "") +
                     " on " + (info ? info->ClassName : "form " + std::to_string(Number)));
}

// The names come in the map's byte order, and the list is empty before FormCreate.
std::vector<std::string> TFCadSubPanel::ControlNames() const {
  std::vector<std::string> names;
  for (const auto& entry : Controls)
    if (entry.second) names.push_back(entry.first);
  return names;
}

// Without a Holder the control becomes a direct child of the form, not of the container it was
// designed in. The new parent then owns it in Qt's sense and deletes it with itself.
void TFCadSubPanel::TakeBack(QWidget* Control, QWidget* Holder) {
  if (!Control) return;
  Control->hide();
  Control->setParent(Holder ? Holder : this);
}

// While the host is switching drawings the window remembered last is kept and the main window is
// not asked. If that window is destroyed meanwhile, the guarded pointer turns null and the answer
// is true.
bool TFCadSubPanel::IsNoDrawing() {
  if (!Host.SwitchingDrawing) {
    TFCadMDI* active = Host.Main.GetActiveDrawing();
    if (active != CachedDrawing) CachedDrawing = active;
  }
  return CachedDrawing.isNull();
}

void TFCadSubPanel::ApplySkin() {
  std::vector<QWidget*> all;
  for (const auto& entry : Controls)
    if (entry.second) all.push_back(entry.second);
  ApplyPanelSkinTo(all);
  QImage picture;
  // The result can be ignored: a failed load leaves the picture empty, which SetWallpaper takes as
  // the order to restore the standard background.
  LoadButtonWallpaperPicture(picture);
  for (const char* name : WallpaperPanels) SetWallpaper(Find(name), picture);
  for (QWidget* w : all)
    if (dynamic_cast<TRadioGrid*>(w)) SetWallpaper(w, picture);
}

bool LoadButtonWallpaperPicture(QImage& Picture) {
  Picture = QImage();
  const std::string& file = ScreenSettings.ButtonWallpaperFile;
  if (!ScreenSettings.ButtonWallpaperShown || file.empty() || !FileExists(file)) return false;
  // A wallpaper is a small tile; a huge file is not read at all.
  constexpr std::int64_t MaxPictureBytes = 64ll * 1024 * 1024;
  if (FileSizeOf(file) > MaxPictureBytes) return false;
  std::vector<std::uint8_t> bytes;
  // loadFromData takes its length as an int, hence the second limit on what was really read.
  if (!ReadFileBytes(file, bytes) || bytes.size() > std::size_t(std::numeric_limits<int>::max())) return false;
  return Picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
}

void SetWallpaper(QWidget* Control, const QImage& Picture) {
  if (!Control) return;
  QPalette p = Control->palette();
  const QPalette standard = QApplication::palette(Control);
  // Plain containers paint with the Window role and entry-like widgets with Base, so both get the
  // tile or both go back to the application's palette.
  p.setBrush(QPalette::Window, Picture.isNull() ? standard.brush(QPalette::Window) : QBrush(Picture));
  p.setBrush(QPalette::Base, Picture.isNull() ? standard.brush(QPalette::Base) : QBrush(Picture));
  Control->setPalette(p);
  Control->setAutoFillBackground(!Picture.isNull());
}

void ApplyPanelSkinTo(const std::vector<QWidget*>& Controls) {
  for (QWidget* w : Controls) {
    if (auto* box = dynamic_cast<TSCheckBox*>(w)) box->SetTransparent(true);
    if (auto* button = dynamic_cast<TShineSpeedButton*>(w)) {
      button->SetFrameType(ScreenSettings.ButtonFlat ? ftFlatFrame : ftEnclosedFrame);
      button->SetTransparent(ScreenSettings.ButtonTransparent);
    }
  }
}
