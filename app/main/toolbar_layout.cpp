// The tool-window layout keys on Qt's tool-bar areas and dock widgets.
#include "app/main/toolbar_layout.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace {

// The farthest a tool window is placed from the screen origin, and its largest size.
constexpr int MaxPlace = 20000;

const char* const Suffixes[9] = {"_Dock", "_Pos", "_Row", "_Left", "_Top", "_Width", "_Height", "_FloatingWidth",
                                 "_RollUpState"};

struct TDockName {
  const char* Name;
  Qt::ToolBarArea Bars;
  Qt::DockWidgetArea Docks;
};
const TDockName DockNames[4] = {{"Dock_T", Qt::TopToolBarArea, Qt::TopDockWidgetArea},
                                {"Dock_L", Qt::LeftToolBarArea, Qt::LeftDockWidgetArea},
                                {"Dock_R", Qt::RightToolBarArea, Qt::RightDockWidgetArea},
                                {"Dock_B", Qt::BottomToolBarArea, Qt::BottomDockWidgetArea}};

// One tool window's place while a layout is restored.
struct TToolWinRec {
  QWidget* Window = nullptr;
  int Dock = -1;  // index into DockNames, -1 floating
  int Row = 0, Pos = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0, FloatingWidth = 0;
  bool RolledUp = false;
};

std::string NameOf(const QWidget* W) { return QStringToSjis(W->objectName()); }

std::vector<QWidget*> ToolWindows(QMainWindow& Main) {
  std::vector<QWidget*> out;
  for (QObject* o : Main.children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->objectName().isEmpty()) continue;
    if (qobject_cast<QToolBar*>(w) || qobject_cast<QDockWidget*>(w)) out.push_back(w);
  }
  return out;
}

bool IsFloating(const QWidget* W) {
  if (const auto* d = qobject_cast<const QDockWidget*>(W)) return d->isFloating();
  return W->isWindow();
}

int CurrentDock(QMainWindow& Main, QWidget* W) {
  if (IsFloating(W)) return -1;
  for (int i = 0; i < 4; ++i) {
    if (auto* bar = qobject_cast<QToolBar*>(W)) {
      if (Main.toolBarArea(bar) == DockNames[i].Bars) return i;
    } else if (auto* dock = qobject_cast<QDockWidget*>(W)) {
      if (Main.dockWidgetArea(dock) == DockNames[i].Docks) return i;
    }
  }
  return -1;
}

bool Vertical(int Dock) { return Dock == 1 || Dock == 2; }

// The current places: rows counted from the main window's edge, positions in pixels.
std::vector<TToolWinRec> CurrentPlaces(QMainWindow& Main) {
  std::vector<TToolWinRec> recs;
  for (QWidget* w : ToolWindows(Main)) {
    TToolWinRec r;
    r.Window = w;
    r.Dock = CurrentDock(Main, w);
    // A tool window the main window never placed is not its to move.
    if (r.Dock < 0 && !IsFloating(w)) continue;
    const QRect g = IsFloating(w) ? w->frameGeometry() : w->geometry();
    r.Left = g.left();
    r.Top = g.top();
    r.Width = w->width();
    r.Height = w->height();
    r.FloatingWidth = w->width();
    r.RolledUp = w->property("RolledUp").toBool();
    if (r.Dock >= 0) r.Pos = Vertical(r.Dock) ? w->y() : w->x();
    recs.push_back(r);
  }
  for (int d = 0; d < 4; ++d) {
    std::vector<int> lines;
    for (const TToolWinRec& r : recs)
      if (r.Dock == d) lines.push_back(Vertical(d) ? r.Window->x() : r.Window->y());
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // The right and bottom areas count their rows from the main window's edge inwards.
    if (d == 2 || d == 3) std::reverse(lines.begin(), lines.end());
    for (TToolWinRec& r : recs)
      if (r.Dock == d) {
        const int at = Vertical(d) ? r.Window->x() : r.Window->y();
        r.Row = static_cast<int>(std::find(lines.begin(), lines.end(), at) - lines.begin());
      }
  }
  return recs;
}

void Float(QWidget* W, const TToolWinRec& R) {
  if (auto* dock = qobject_cast<QDockWidget*>(W)) {
    dock->setFloating(true);
  } else {
    const bool shown = !W->isHidden();
    W->setWindowFlags(Qt::Tool);
    if (shown) W->show();
  }
  const QSize largest = LargestWindowSize(*W);
  W->setGeometry(R.Left, R.Top, std::clamp(R.Width, 8, std::max(largest.width(), 8)),
                 std::clamp(R.Height, 8, std::max(largest.height(), 8)));
}

}  // namespace

QSize LargestWindowSize(const QWidget& W) {
  const QScreen* screen = W.screen() ? W.screen() : QGuiApplication::primaryScreen();
  const QSize desk = screen ? screen->virtualSize() : QSize(MaxPlace, MaxPlace);
  return desk.boundedTo(QSize(MaxPlace, MaxPlace));
}

void LoadToolbarLayout(QMainWindow& Main, const TIniFile& Ini, const std::string& Section, int DY, int DX) {
  const bool oldName = Ini.ValueExists(Section, "TB_SubNum_Left");
  std::vector<TToolWinRec> recs = CurrentPlaces(Main);
  // A file that places no tool bar (a first start, a template without places) leaves
  // the layout alone: taking the bars out and back would lose the rows of a window
  // not laid out yet.
  const bool placesAny = std::any_of(recs.begin(), recs.end(), [&](const TToolWinRec& R) {
    const std::string name = NameOf(R.Window);
    return Ini.ValueExists(Section, name + "_Dock") ||
           (name == "TB_17" && oldName && Ini.ValueExists(Section, "TB_SubNum_Dock"));
  });
  if (!placesAny) return;
  for (TToolWinRec& r : recs) {
    std::string prefix = NameOf(r.Window);
    if (prefix == "TB_17" && oldName) prefix = "TB_SubNum";
    const std::string dockDefault = r.Dock >= 0 ? DockNames[r.Dock].Name : "";
    // A tool bar the file does not name (the command bars) keeps its order but comes
    // after every named row: on a first start nothing is laid out yet, and its row
    // counted from the geometry would put it beside the bars of the first row.
    if (!Ini.ValueExists(Section, prefix + "_Dock")) {
      r.Row += 1000;
      continue;
    }
    const std::string dock = Ini.ReadString(Section, prefix + "_Dock", dockDefault);
    r.Dock = -1;
    for (int d = 0; d < 4; ++d)
      if (dock == DockNames[d].Name) r.Dock = d;
    r.Pos = Ini.ReadInteger(Section, prefix + "_Pos", r.Pos);
    r.Row = Ini.ReadInteger(Section, prefix + "_Row", r.Row);
    // A floating window's place and size stay within what a screen can show, as the
    // main window's own do: a damaged file's huge numbers would overflow the geometry.
    const auto readPlace = [&](const char* Suffix, int Now, int Lo, int Hi) {
      return std::clamp(Ini.ReadInteger(Section, prefix + Suffix, Now), Lo, Hi);
    };
    r.Left = readPlace("_Left", r.Left, -MaxPlace, MaxPlace);
    r.Top = readPlace("_Top", r.Top, -MaxPlace, MaxPlace);
    r.Width = readPlace("_Width", r.Width, 0, MaxPlace);
    r.Height = readPlace("_Height", r.Height, 0, MaxPlace);
    r.FloatingWidth = readPlace("_FloatingWidth", r.FloatingWidth, 0, MaxPlace);
    r.RolledUp = Ini.ReadInteger(Section, prefix + "_RollUpState", r.RolledUp ? 1 : 0) != 0;
    if (r.Dock < 0) {
      r.Left += DX;
      r.Top += DY;
    }
  }
  std::stable_sort(recs.begin(), recs.end(), [](const TToolWinRec& A, const TToolWinRec& B) {
    return A.Row != B.Row ? A.Row < B.Row : A.Pos < B.Pos;
  });

  // The tool bars leave their areas and come back line by line in that order; taking
  // a tool bar out of the layout hides it, so each keeps its visibility.
  std::map<QWidget*, bool> shown;
  for (const TToolWinRec& r : recs) {
    shown[r.Window] = !r.Window->isHidden();
    if (auto* bar = qobject_cast<QToolBar*>(r.Window)) {
      if (!bar->isWindow()) Main.removeToolBar(bar);
    }
  }
  int lastRow[4] = {-1, -1, -1, -1};
  for (const TToolWinRec& r : recs) {
    r.Window->setProperty("RolledUp", r.RolledUp);
    r.Window->setProperty("FloatingWidth", r.FloatingWidth);
    if (r.Dock < 0) {
      Float(r.Window, r);
    } else if (auto* bar = qobject_cast<QToolBar*>(r.Window)) {
      if (bar->isWindow()) bar->setWindowFlags(Qt::Widget);
      const Qt::ToolBarArea area = DockNames[r.Dock].Bars;
      if (lastRow[r.Dock] >= 0 && r.Row != lastRow[r.Dock]) Main.addToolBarBreak(area);
      lastRow[r.Dock] = r.Row;
      Main.addToolBar(area, bar);
    } else if (auto* dock = qobject_cast<QDockWidget*>(r.Window)) {
      dock->setFloating(false);
      Main.addDockWidget(DockNames[r.Dock].Docks, dock);
    }
    r.Window->setVisible(shown[r.Window]);
  }
}

void SaveToolbarLayout(QMainWindow& Main, TIniFile& Ini, const std::string& Section) {
  for (const char* s : Suffixes) Ini.DeleteKey(Section, std::string("TB_SubNum") + s);
  for (const TToolWinRec& r : CurrentPlaces(Main)) {
    const std::string prefix = NameOf(r.Window);
    Ini.WriteString(Section, prefix + "_Dock", r.Dock >= 0 ? DockNames[r.Dock].Name : "");
    Ini.WriteInteger(Section, prefix + "_Pos", r.Pos);
    Ini.WriteInteger(Section, prefix + "_Row", r.Row);
    Ini.WriteInteger(Section, prefix + "_Left", r.Left);
    Ini.WriteInteger(Section, prefix + "_Top", r.Top);
    Ini.WriteInteger(Section, prefix + "_Width", r.Width);
    Ini.WriteInteger(Section, prefix + "_Height", r.Height);
    Ini.WriteInteger(Section, prefix + "_FloatingWidth", r.FloatingWidth);
    Ini.WriteInteger(Section, prefix + "_RollUpState", r.RolledUp ? 1 : 0);
  }
}

void EnableControlTree(QWidget& Control, bool Enabled) {
  for (QObject* o : Control.children())
    if (auto* w = qobject_cast<QWidget*>(o)) {
      if (!w->isWindow()) w->setEnabled(Enabled);
      EnableControlTree(*w, Enabled);
    }
}
