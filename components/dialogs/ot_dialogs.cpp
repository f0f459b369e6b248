/*
 * Adds up to two caller-supplied widgets to a dialog, one at its right and one at its bottom, and
 * builds a file-open dialog on top of that. ShowNotify moves the widgets into two hidden frames of
 * the dialog and enlarges it around them, ArrangeControls stretches them on a resize, and
 * CloseNotify hands them back and restores the size. The open dialog calls these from its show,
 * resize and done handlers, and FShowing links the three stages. Its other methods translate
 * between program strings (bar-separated filters, 1-based filter index, program paths) and Qt's.
 */
#include "components/dialogs/ot_dialogs.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include "components/controls/control_types.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/named_child.h"
#include "platform/program_path.h"

namespace {
// Empty parts are kept, so positions stay paired: "A|*.X|" gives "A", "*.X" and "". An empty
// string gives one empty part.
std::vector<std::string> SplitBar(const std::string& S) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = S.find('|', start);
    parts.push_back(S.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// The mask's patterns in both cases of their ASCII letters, so "*.KVD" also lists
// "plan.kvd".
QString BothCases(const std::string& Mask) {
  // A pattern equal to one already listed is dropped: "*.KVD;*.Txt" becomes "*.KVD *.kvd *.Txt
  // *.txt *.TXT". Spaces separate patterns in a Qt name filter.
  QStringList out;
  for (const QString& p : SjisToQString(Mask).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    for (const QString& v : {p, p.toLower(), p.toUpper()})
      if (!out.contains(v)) out << v;
  }
  return out.join(QLatin1Char(' '));
}

const char* const cExchangeWhileVisible = "Can't exchange controls when the dialog is visible.";

QFrame* MakeContainer(QDialog& D) {
  auto* f = new QFrame(&D);
  f->setFrameShape(QFrame::NoFrame);
  f->setGeometry(0, 0, 0, 0);
  f->hide();
  return f;
}

// The rectangle as edges, right and bottom exclusive, as the dialog's own rectangles are.
QRect Edges(int L, int T, int R, int B) { return QRect(QPoint(L, T), QPoint(R - 1, B - 1)); }
// QRect::right() is left + width - 1, so the exclusive edge is computed here; bottom likewise.
int RightEdge(const QRect& R) { return R.left() + R.width(); }
int BottomEdge(const QRect& R) { return R.top() + R.height(); }
// An empty rectangle adds nothing; otherwise its position could pull the union towards it.
QRect Unite(const QRect& A, const QRect& B) {
  if (A.isEmpty()) return B;
  if (B.isEmpty()) return A;
  return A | B;
}
}  // namespace

// ClientIsOwnRight makes the dialog's own area reach its full width; without it the area ends at
// the rightmost captioned control. The dialog is the parent of both containers and so deletes
// them.
TOtDialogExtras::TOtDialogExtras(QDialog& Dialog, bool ClientIsOwnRight)
    : D(Dialog), OwnRightIsClient(ClientIsOwnRight), FRightBox(MakeContainer(Dialog)), FBottomBox(MakeContainer(Dialog)) {}

int TOtDialogExtras::BX() const { return std::max(1, QFontMetrics(D.font()).averageCharWidth()); }
int TOtDialogExtras::BY() const { return std::max(1, QFontMetrics(D.font()).height()); }

// A widget has one place only: setting it here takes it from the bottom. It stays hidden until
// ShowNotify puts it into its container.
void TOtDialogExtras::SetRightControl(QWidget* Control) {
  if (FShowing) throw EComponentError(cExchangeWhileVisible);
  if (Control && Control == FBottom) FBottom = nullptr;
  FRight = Control;
  if (Control) Control->hide();
}

void TOtDialogExtras::SetBottomControl(QWidget* Control) {
  if (FShowing) throw EComponentError(cExchangeWhileVisible);
  if (Control && Control == FRight) FRight = nullptr;
  FBottom = Control;
  if (Control) Control->hide();
}

// Measures the area of the visible buttons and labels. Only left, top and, depending on
// OwnRightIsClient, right come from them; the bottom is the dialog's height. Without such controls
// it is the whole dialog.
QRect TOtDialogExtras::GetOwnControlsRect() {
  QRect own;
  for (QWidget* w : D.findChildren<QWidget*>()) {
    if (w == FRightBox || w == FBottomBox || FRightBox->isAncestorOf(w) || FBottomBox->isAncestorOf(w)) continue;
    if (!w->isVisibleTo(&D)) continue;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else continue;
    // The ampersand of a shortcut counts: "OK" is skipped, "&OK" is measured.
    if (text.size() <= 2) continue;
    own = Unite(own, QRect(w->mapTo(&D, QPoint(0, 0)), w->size()));
  }
  const QSize client = D.size();
  Own = Edges(own.isEmpty() ? 0 : own.left(), own.isEmpty() ? 0 : own.top(),
              OwnRightIsClient || own.isEmpty() ? client.width() : RightEdge(own), client.height());
  return Own;
}

void TOtDialogExtras::ShowNotify() {
  FShowing = true;
  // Size and margins must be saved before anything below changes them, as CloseNotify restores
  // from them.
  SavedSize = D.size();
  if (QLayout* l = D.layout()) SavedMargins = l->contentsMargins();
  const int bx = BX(), by = BY();
  const QRect own = GetOwnControlsRect();
  // The container takes the control's current size. setParent hides a widget, so the control needs
  // its own show afterwards.
  auto place = [&](QFrame* Box, QWidget* Control, QPointer<QWidget>& Former, int Left, int Top) {
    Box->setGeometry(Left, Top, Control->width(), Control->height());
    Former = Control->parentWidget();
    Box->raise();
    Control->setParent(Box);
    Control->move(0, 0);
    Control->show();
    Box->show();
  };
  if (FRight) place(FRightBox, FRight, FormerRightParent, RightEdge(own) + bx, own.top());
  if (FBottom) place(FBottomBox, FBottom, FormerBottomParent, bx, BottomEdge(own));
  QRect u = own;
  for (QFrame* box : {FRightBox, FBottomBox})
    if (box->isVisibleTo(&D)) u = Unite(u, box->geometry());
  // The client area becomes U.Right + BX wide and U.Bottom + BY / 2 high, never smaller
  // than it was, so the dialog's own controls are never cut off.
  const QSize client = D.size();
  // With a width of 400, own controls ending at 390, BX 7 and a right control 100 wide, the
  // container spans 397 to 497 and the new width is 504.
  const int nw = std::max(client.width(), RightEdge(u) + bx);
  const int nh = std::max(client.height(), BottomEdge(u) + by / 2);
  const QRect frame = D.frameGeometry();
  // The dialog's layout keeps to the area it had; the rest is the containers'.
  if (QLayout* l = D.layout()) {
    l->setContentsMargins(SavedMargins.left(), SavedMargins.top(), SavedMargins.right() + nw - client.width(),
                          SavedMargins.bottom() + nh - client.height());
  }
  D.setMinimumSize(std::max(D.minimumWidth(), nw), std::max(D.minimumHeight(), nh));
  D.resize(nw, nh);
  // Half the growth goes to each side, so the dialog keeps its centre: 104 more in width moves it
  // 52 to the left. The frame position was read before the resize.
  D.move(frame.left() - (nw - client.width()) / 2, frame.top() - (nh - client.height()) / 2);
  Grown = true;
  ArrangeControls();
}

// Stretches along one direction only; each control keeps its other dimension. In the two combined
// modes the control named first takes the full length and the other stops short of it.
void TOtDialogExtras::ArrangeControls() {
  if (!FShowing) return;
  const int bx = BX(), by = BY();
  const int r = D.width() - bx, b = D.height() - by / 2;
  const bool right = FRight && FRightBox->isVisibleTo(&D), bottom = FBottom && FBottomBox->isVisibleTo(&D);
  auto stretchBottom = [&](int Width) {
    if (!bottom) return;
    // A dialog smaller than the container's offset would give a negative width, hence the lower
    // limit of 0.
    FBottomBox->resize(std::max(0, Width), FBottomBox->height());
    FBottom->resize(FBottomBox->width(), FBottom->height());
  };
  auto stretchRight = [&](int Height) {
    if (!right) return;
    FRightBox->resize(FRightBox->width(), std::max(0, Height));
    FRight->resize(FRight->width(), FRightBox->height());
  };
  switch (ControlAlign) {
    case otdaNone: break;
    case otdaBottom: stretchBottom(r - FBottomBox->x()); break;
    case otdaRight: stretchRight(b - FRightBox->y()); break;
    case otdaBottomRight:
      stretchBottom(r - FBottomBox->x());
      if (bottom) stretchRight(FBottomBox->y() - FRightBox->y() - by / 2);
      break;
    case otdaRightBottom:
      stretchRight(b - FRightBox->y());
      // With the right container at 407, the bottom one at 7 and BX 7, the width is 393; it ends
      // at 400, one BX before the right one.
      if (right) stretchBottom(FRightBox->x() - FBottomBox->x() - bx);
      break;
  }
}

void TOtDialogExtras::CloseNotify() {
  if (!FShowing) return;
  // The control is null here if it was destroyed while shown. FRight and FBottom stay set, so the
  // next showing places the same controls again.
  auto giveBack = [](QFrame* Box, QPointer<QWidget>& Control, QPointer<QWidget>& Former) {
    if (Control) {
      Control->hide();
      Control->setParent(Former);
      Control->hide();
    }
    Box->hide();
    Box->setGeometry(0, 0, 0, 0);
    Former = nullptr;
  };
  giveBack(FRightBox, FRight, FormerRightParent);
  giveBack(FBottomBox, FBottom, FormerBottomParent);
  if (Grown) {
    // The next showing measures the dialog as it was made.
    if (QLayout* l = D.layout()) l->setContentsMargins(SavedMargins);
    // The raised minimum has to go first, or the resize would be held at the enlarged size. The
    // resize event finds both containers hidden, so ArrangeControls changes nothing.
    D.setMinimumSize(0, 0);
    D.resize(SavedSize);
    Grown = false;
  }
  FShowing = false;
}

// --- The dialogs ---

void TOtOpenDialog::SetFilter(const std::string& Filter) {
  MaskList.clear();
  QtFilters.clear();
  const std::vector<std::string> parts = SplitBar(Filter);
  // Takes description and mask in pairs and ignores a last part without a partner. "Plans|*.KVD"
  // becomes "Plans (*.KVD *.kvd)", while MaskList keeps the mask as given.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    MaskList.push_back(parts[i + 1]);
    QtFilters << SjisToQString(parts[i]) + QStringLiteral(" (") + BothCases(parts[i + 1]) + QLatin1Char(')');
  }
  setNameFilters(QtFilters);
  // Replacing the filters loses the selection, so the stored index is applied to the new list.
  SetFilterIndex(Index);
}

// Counts from 1. A value outside the list is stored but selects nothing, so the index may be set
// before the filters.
void TOtOpenDialog::SetFilterIndex(std::int32_t Value) {
  Index = Value;
  if (Value >= 1 && Value <= static_cast<std::int32_t>(QtFilters.size())) selectNameFilter(QtFilters[Value - 1]);
}

// Qt's selection comes first; the name last set or highlighted serves when there is none.
std::string TOtOpenDialog::FileName() const {
  const QStringList files = selectedFiles();
  if (!files.isEmpty() && !files.first().isEmpty()) return QtPathToProgramPath(files.first());
  return CurrentName;
}

void TOtOpenDialog::SetFileName(const std::string& Name) {
  CurrentName = Name;
  if (Name.empty()) {
    // Qt's own name for the name box of its dialog, which a Qt version may change.
    if (QLineEdit* e = FindNamedChild<QLineEdit>(*this, "fileNameEdit")) e->clear();
    return;
  }
  selectFile(QString::fromStdString(ProgramPathToOsPath(Name)));
}

void TOtOpenDialog::SetInitialDir(const std::string& Folder) {
  if (!Folder.empty()) setDirectory(QString::fromStdString(ProgramPathToOsPath(Folder)));
}

void TOtOpenDialog::SetTitle(const std::string& Title) { setWindowTitle(SjisToQString(Title)); }

void TOtOpenDialog::SetDefaultExt(const std::string& Ext) { setDefaultSuffix(SjisToQString(Ext)); }

bool TOtOpenDialog::Execute() { return exec() == QDialog::Accepted; }


TOtOpenDialog::TOtOpenDialog(QWidget* Parent) : QFileDialog(Parent), FExtras(*this, false) {
  // The containers are child widgets, which only Qt's own dialog can hold; a native one would not
  // show them.
  setOption(QFileDialog::DontUseNativeDialog, true);
  QObject::connect(this, &QFileDialog::filterSelected, this, [this](const QString& F) {
    const int i = static_cast<int>(QtFilters.indexOf(F));
    if (i >= 0) Index = i + 1;
  });
  QObject::connect(this, &QFileDialog::currentChanged, this,
                   [this](const QString& Path) { CurrentName = QtPathToProgramPath(Path); });
}
void TOtOpenDialog::showEvent(QShowEvent* Event) {
  // Spontaneous show events come from the window system, such as on restoring a minimised window,
  // and must not enlarge the dialog again.
  if (!Event->spontaneous() && !FExtras.Showing()) FExtras.ShowNotify();
  QFileDialog::showEvent(Event);
}
void TOtOpenDialog::resizeEvent(QResizeEvent* Event) {
  QFileDialog::resizeEvent(Event);
  FExtras.ArrangeControls();
}
void TOtOpenDialog::done(int Result) {
  // The controls go back before the dialog closes; left in the containers, they would be deleted
  // along with it.
  FExtras.CloseNotify();
  QFileDialog::done(Result);
}
