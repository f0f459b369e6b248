#pragma once
// An option panel form: a widget that is never shown, on which one group of command
// options is designed. The command host creates it when a command needs it, moves its
// controls into the main window's command bars while the command runs and gives them
// back at the end. Its controls are found by name, from a table the form builds once
// when it is created (a control in a bar is no longer a child of the form, so the
// table is what keeps the form's name space).

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class TFCadMDI;
class TMainLink;
class TPanelHost;

class TFCadSubPanel : public QWidget {
public:
  // Number 1..18; the panel's own constructor builds its controls, then the host calls
  // FormCreate.
  TFCadSubPanel(TPanelHost& Host, int Number, const char* Caption);
  ~TFCadSubPanel() override;

  const int Number;
  TPanelHost& Host;
  TMainLink* MainForm = nullptr;
  QPointer<TFCadMDI> CachedDrawing;

  // The creation steps every panel shares, in their order: no cached drawing, the
  // host's drawing switch cleared, the existence flag set, the main window known, the
  // skin applied, then the panel's own set-up.
  void FormCreate();
  // The common look: picture check boxes transparent, tool buttons flat or enclosed
  // and transparent as the display settings say.
  virtual void ApplySkin();
  // True when no drawing window is current; the panel's handlers then do nothing.
  bool IsNoDrawing();

  // The control of that name, wherever it is now; never null: a name the form does
  // not hold (or, for Get, a control of another kind) stops the program, naming the
  // name and the form.
  QWidget* Find(std::string_view Name) const;
  template <class T>
  T* Get(std::string_view Name) const {
    T* control = dynamic_cast<T*>(Find(Name));
    if (!control) MissingControl(Name, &typeid(T));
    return control;
  }
  // Whether the form holds a control of that name (for the checks of the forms' tables).
  bool Has(std::string_view Name) const;
  // Stops the program: the form has no control Name (of kind Kind when given).
  [[noreturn]] void MissingControl(std::string_view Name, const std::type_info* Kind = nullptr) const;
  std::vector<std::string> ControlNames() const;
  // Puts a control back onto the form (hidden, as the form is never shown).
  void TakeBack(QWidget* Control, QWidget* Holder = nullptr);

protected:
  virtual void Setup() {}
  // The container panels that take the button wallpaper (the radio grids of the form
  // take it too).
  std::vector<const char*> WallpaperPanels;

private:
  void IndexControls();
  std::map<std::string, QPointer<QWidget>, std::less<>> Controls;
  bool Indexed = false;
};

// The common look applied to every control of a panel (also to controls already in
// the bars).
void ApplyPanelSkinTo(const std::vector<QWidget*>& Controls);

class QImage;
// The button wallpaper of the display settings: false (and Picture empty) when the
// setting is off, the file is missing, too large or no picture.
bool LoadButtonWallpaperPicture(QImage& Picture);
// Picture as the tiled background of Control; an empty picture takes the background
// away.
void SetWallpaper(QWidget* Control, const QImage& Picture);
