// The main window takes the settings: lists, papers, layers, views, cursors, the
// wallpapers, the button look and the menus drawn by the program.
#include "app/main/main_look.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionMenuItem>
#include <QTableWidget>
#include <QToolBar>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/main/cad_main.h"
#include "app/main/main_window_parts.h"
#include "app/window/cad_mdi.h"
#include "app/main/mode_palettes.h"
#include "components/controls/control_looks.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/environment/binary_settings.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/program_path.h"
#include "platform/named_child.h"

namespace {

QString Q(const std::string& S) { return SjisToQString(S); }

// The lowest byte is red and the third is blue, so 0xFFC1C1 gives red 193, green 193, blue 255, a
// light blue, and 0x800000 a dark blue, not a red.
QColor WinColor(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
// The inverse of WinColor; the alpha channel is lost, so a half-transparent palette colour comes
// back opaque.
std::int32_t ToWin(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// The cursor files of the settings folder's "cursor" folder by cursor number; the
// first group only with the custom-cursor setting.
struct TCursorFile {
  int Id;
  const char* File;
  // True ties the row to ScreenSettings.OriginalCursor: with that setting off, LoadCursors
  // registers the arrow under this number without looking at the file.
  bool Custom;
};
// Each cursor number stands in one row only, so the order of the rows has no effect; a second row
// with the same number would register over the first.
const TCursorFile CursorFiles[] = {
    {8, "pen.cur", true},          {13, "pen1.cur", true},         {14, "pen2.cur", true},
    {15, "pen3.cur", true},        {1, "select.cur", true},        {20, "sel_text.cur", true},
    {21, "sel_line.cur", true},    {22, "sel_sun.cur", true},      {12, "sel_std.cur", true},
    {18, "select1.cur", true},     {19, "select2.cur", true},      {36, "select3.cur", true},
    {37, "select4.cur", true},     {29, "cut0.cur", false},        {16, "cut1.cur", false},
    {17, "cut2.cur", false},       {23, "ruler.cur", false},       {7, "del.cur", false},
    {32, "hand_pg.cur", false},    {4, "hand_paa.cur", false},     {10, "point.cur", false},
    {27, "copy.cur", false},       {28, "move.cur", false},        {26, "ep_move.cur", false},
    {11, "Text.cur", false},       {25, "ep_select1.cur", false},  {24, "spuit.cur", false},
    {6, "pin.cur", false},         {35, "tracepoint.cur", false},  {2, "zoomin.cur", false},
    {3, "zoomout.cur", false},     {33, "zoomr.cur", false},       {34, "zoommax.cur", false},
    {30, "area1.cur", false},      {31, "area2.cur", false},       {38, "rot.cur", false},
    {39, "rotp.cur", false},
};

// Put together byte by byte, low byte first, so the result depends neither on the alignment of P
// nor on the machine's byte order. The caller checks that the bytes exist.
std::uint16_t U16(const std::uint8_t* P) { return static_cast<std::uint16_t>(P[0] | (P[1] << 8)); }
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t U32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | (static_cast<std::uint32_t>(P[1]) << 8) |
         (static_cast<std::uint32_t>(P[2]) << 16) | (static_cast<std::uint32_t>(P[3]) << 24);
}

}  // namespace

void FillGradientRect(QPainter& Canvas, const QRect& Rect, std::int32_t From, bool Horizontal, std::int32_t To) {
  if (From == To) {
    Canvas.fillRect(Rect, WinColor(From));
    return;
  }
  // An empty rectangle gives n = 0 or less; the loop then does not run, and nothing is divided by
  // n.
  const int n = Horizontal ? Rect.width() : Rect.height();
  const int fr = From & 0xFF, fg = (From >> 8) & 0xFF, fb = (From >> 16) & 0xFF;
  // The differences are signed, since a channel may fall. The last step stops just short of To:
  // red from 193 to 0 over 100 steps ends at 193 + 99 * -193 / 100 = 2.
  const int dr = (To & 0xFF) - fr, dg = ((To >> 8) & 0xFF) - fg, db = ((To >> 16) & 0xFF) - fb;
  for (int i = 0; i < n; ++i) {
    const QColor c(fr + i * dr / n, fg + i * dg / n, fb + i * db / n);
    if (Horizontal) Canvas.fillRect(Rect.left() + i, Rect.top(), 1, Rect.height(), c);
    else Canvas.fillRect(Rect.left(), Rect.top() + i, Rect.width(), 1, c);
  }
}

// Menu items are painted here completely, without the base style, so whatever an item should show
// has to be drawn below. Other elements and separators go to the base style unchanged.
void TMenuItemStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                                 const QWidget* Widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
  if (Element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
    return;
  }
  Painter->save();
  QRect r = item->rect;
  // A disabled item under the mouse counts as not selected: it keeps the plain background and its
  // grey text.
  const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
  if (selected) {
    Painter->setPen(WinColor(0x808080));
    Painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws on the right and bottom edge of its rectangle, hence the -1. The
    // gradient starts two pixels in, which leaves a one-pixel gap inside the frame.
    Painter->drawRect(r.adjusted(0, 0, -1, -1));
    FillGradientRect(*Painter, r.adjusted(2, 2, -2, -2), 0xFFC1C1, true, 0x800000);
  } else {
    FillGradientRect(*Painter, r, 0xF5F5F5, true, ToWin(item->palette.color(QPalette::Button)));
  }
  const QColor text = !(item->state & State_Enabled) ? QColor(0xC0, 0xC0, 0xC0) : selected ? Qt::white : Qt::black;
  Painter->setPen(text);
  Painter->setFont(item->font);
  QString caption = item->text;
  QString shortcut;
  // Qt hands over caption and shortcut as one string with a tab between them. Without a tab the
  // whole string is the caption and no shortcut is drawn.
  const int tab = caption.indexOf(QLatin1Char('\t'));
  if (tab >= 0) {
    shortcut = caption.mid(tab + 1);
    caption = caption.left(tab);
  }
  // The style option does not carry the action, so it is looked up by the item's position in the
  // menu. For a widget that is not a QMenu it stays null and the caption is not lowered.
  const QAction* action = nullptr;
  if (const auto* menu = qobject_cast<const QMenu*>(Widget)) action = menu->actionAt(r.center());
  const int lower = selected && action && action->property("Tag").toInt() == 20 ? 1 : 0;
  // The 38 pixels on the left are the column for icon and tick; sizeFromContents adds the same
  // number to the width, so the two must change together.
  QRect captionRect(r.left() + 38, r.top() + lower, r.width() - 38, r.height());
  Painter->drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
  if (!shortcut.isEmpty()) {
    // Measured after setFont, so the width belongs to the item's own font. With an item 200 wide
    // from x = 0 and a shortcut of 40, the text starts at 145 and covers pixels up to 184.
    const int w = Painter->fontMetrics().horizontalAdvance(shortcut);
    // Ends 15 pixels before the item's right edge, three pixels lower than the item.
    const QRect sr(r.right() + 1 - 15 - w, r.top() + 3, w, r.height() - 3);
    Painter->drawText(sr, Qt::AlignLeft | Qt::AlignVCenter, shortcut);
  }
  if (!item->icon.isNull()) {
    const QPixmap pm = item->icon.pixmap(16, 16);
    Painter->drawPixmap(r.left() + 8, r.top() + (r.height() - pm.height()) / 2, pm);
  }
  // The tick shares the column of the icon and is drawn after it, so it lies on top when an item
  // has both.
  if (item->checked) {
    Painter->drawText(QRect(r.left() + 8, r.top(), 24, r.height()), Qt::AlignCenter, QStringLiteral("\u2713"));
  }
  // An item that opens a submenu shows the arrow that says so, in the caption's colour.
  if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
    // With an item 24 high and its right edge at 199, side is 8 and x is 190: the base stands at
    // 186, the tip at 194, and the arrow reaches 8 pixels above and below the middle.
    const int side = std::max(6, r.height() / 3);
    const int x = r.right() + 1 - 6 - side / 2, y = r.center().y();
    const QPolygon arrow({QPoint(x - side / 2, y - side), QPoint(x + side / 2, y), QPoint(x - side / 2, y + side)});
    Painter->setPen(Qt::NoPen);
    Painter->setBrush(text);
    Painter->drawPolygon(arrow);
  }
  // Pairs with the save above, so that pen, brush and font do not carry over to the next item
  // painted.
  Painter->restore();
}

// Widens menu items alone, by the column that drawControl leaves before the caption; without it
// long captions would run into the shortcut or be cut off.
QSize TMenuItemStyle::sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                                       const QWidget* Widget) const {
  QSize s = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
  if (Type == CT_MenuItem) s.setWidth(s.width() + 38);
  return s;
}

// Only the first image of the file is used. Image is assigned last, on success, but the hot spot
// is written before its range check, so the caller should use none of the three after false.
bool ParseCursorBytes(const std::uint8_t* Data, std::size_t Size, QImage& Image, int& HotX, int& HotY) {
  // Header: reserved 0, type 2 (a cursor), the number of images; then 16-byte entries.
  if (Size < 22 || U16(Data) != 0 || U16(Data + 2) != 2 || U16(Data + 4) == 0) return false;
  const std::size_t count = U16(Data + 4);
  // The whole directory must lie within the data, even though only its first entry is read: three
  // images need 6 + 48 = 54 bytes.
  if (6 + count * 16 > Size) return false;
  const std::uint8_t* e = Data + 6;
  const std::uint32_t bytes = U32(e + 8), offset = U32(e + 12);
  // The offset is compared with Size first, so Size - offset cannot wrap below zero; adding offset
  // and bytes instead could overflow 32 bits and let a damaged entry pass.
  if (offset < 6 + count * 16 || offset > Size || bytes > Size - offset || bytes < 40) return false;
  // The image is an icon's: read it through the platform's icon reader as an icon file
  // of one entry.
  std::vector<std::uint8_t> ico(22 + bytes);
  ico[2] = 1;
  ico[4] = 1;
  // A cursor entry holds the hot spot in its bytes 4 to 7, where an icon entry has planes and bit
  // count. The copy brings it along, and the next two lines put 1 and 32 over the low bytes.
  std::copy(e, e + 8, ico.begin() + 6);
  ico[10] = 1;  // planes
  ico[12] = 32;
  for (int i = 0; i < 4; ++i) ico[std::size_t(14 + i)] = static_cast<std::uint8_t>(bytes >> (8 * i));
  // The picture follows directly on the 6-byte header and the single 16-byte entry, so its offset
  // is 22 whatever it was in the cursor file.
  ico[18] = 22;
  std::copy(Data + offset, Data + offset + bytes, ico.begin() + 22);
  QImage image;
  // The format name calls on Qt's ICO image plugin; where that is not installed, each file fails
  // here and its cursor becomes the arrow.
  if (!image.loadFromData(ico.data(), static_cast<int>(ico.size()), "ICO") || image.isNull()) return false;
  HotX = U16(e + 4);
  HotY = U16(e + 6);
  // A hot spot outside the picture counts as damage: in a 32 pixel wide image 31 is the last
  // column accepted.
  if (HotX >= image.width() || HotY >= image.height()) return false;
  Image = image;
  return true;
}

bool LoadCursorFile(const std::string& FileName, QImage& Image, int& HotX, int& HotY) {
  std::vector<std::uint8_t> bytes;
  if (!FileExists(FileName) || !ReadFileBytes(FileName, bytes, 1 << 20)) return false;
  return ParseCursorBytes(bytes.data(), bytes.size(), Image, HotX, HotY);
}

void TMainWindowParts::LoadCursors() {
  const std::string folder = SettingsDir + "cursor\\";
  // Every number of the table is registered on each call, so a custom cursor loaded earlier gives
  // way to the arrow once the setting is turned off.
  for (const TCursorFile& c : CursorFiles) {
    QImage image;
    int hx = 0, hy = 0;
    // A cursor that is off, missing or damaged is the system's default.
    if ((!c.Custom || ScreenSettings.OriginalCursor) && LoadCursorFile(folder + c.File, image, hx, hy))
      RegisterCursor(c.Id, QCursor(QPixmap::fromImage(image), hx, hy));
    else
      RegisterCursor(c.Id, QCursor(Qt::ArrowCursor));
  }
}

namespace {
// The line-style list: the three "by" entries, invisible, solid, then the patterns.
void FillLineStyleCombo(QComboBox* Combo, bool Keep) {
  if (!Combo) return;
  const QSignalBlocker block(Combo);
  // Read before clear(), which resets the index. The blocker above keeps the emptying and
  // refilling from reaching the combo's slots as choices of the user.
  const int old = Combo->currentIndex();
  Combo->clear();
  for (const char* f : {"ﾍﾟﾝ線種", "ﾚｲﾔ線種", "ﾌﾞﾛｯｸ線種", "不可視", "実線"}) Combo->addItem(Q(f));
  // Patterns count from 1 and follow five fixed entries, so pattern i stands at index 4 + i.
  const int count = std::min<int>(IniLinePatCount, MaxLinePats);
  for (int i = 1; i <= count; ++i) Combo->addItem(Q(IniLinePats[i].DataName));
  // Index 4 is the solid line. A kept choice of index 7 falls back to it when only two patterns
  // are left, as the list then ends at index 6.
  Combo->setCurrentIndex(Keep && old >= 0 && old < Combo->count() ? old : 4);
}
}  // namespace

// The settings are loaded first because all later steps read them. StartUp also carries them into
// the drawing already open; later calls leave its layers and print rate alone. KeepSelection
// matters only together with RebuildLists.
void TMainWindowParts::ApplySettings(bool StartUp, bool KeepSelection, bool RebuildLists) {
  try {
    LoadEnvIni();
    LoadEnvInb();
  } catch (const std::exception& e) {
    // A damaged settings file: its own settings keep their defaults, the rest is read.
    CadMessageDlg(std::string("設定ファイルを読み込めませんでした\r") + e.what(), mtWarning, {mbOK}, 0, &Main);
  }
  // The default paper takes the margins of its entry in the paper list, 5 mm without one.
  TPaperSize& paper = DrawingSettings.InitialPaper;
  // paper is a reference, so the default paper in DrawingSettings itself changes. The 5 mm go in
  // before the search and stay when no entry matches in name, size and direction; the first match
  // wins.
  paper.TopMargin = paper.BottomMargin = paper.LeftMargin = paper.RightMargin = 5.0;
  for (int i = 0; i < IniPaperCount && i < static_cast<int>(IniPapers.size()); ++i) {
    const TPaperSize& p = IniPapers[std::size_t(i)];
    if (p.Width == paper.Width && p.Height == paper.Height && p.Name == paper.Name && p.Direction == paper.Direction) {
      paper.TopMargin = p.TopMargin;
      paper.BottomMargin = p.BottomMargin;
      paper.LeftMargin = p.LeftMargin;
      paper.RightMargin = p.RightMargin;
      break;
    }
  }
  // Layers: the state of each from its two flags.
  for (int i = 0; i < 256; ++i) {
    const TIni_Layer& l = IniLayers[std::size_t(i)];
    // Shown and locked gives 1, shown alone 2, locked alone 0, neither 3. The combined case has to
    // be tested first, or a shown and locked layer would come out as 2.
    Main.MainDrawData.LayerStates[std::size_t(i)] = l.Shown && l.Locked ? 1 : l.Shown ? 2 : l.Locked ? 0 : 3;
    Main.MainDrawData.Layers[std::size_t(i)] = l;
    if (StartUp && Main.CurrentDrawing) Main.CurrentDrawing->DrawData.Layers[std::size_t(i)] = l;
  }
  // Texts and vectors get the state of a layer that is shown and not locked, whatever the layer
  // settings say.
  Main.MainDrawData.LayerStates[LayerStateTexts] = 2;
  Main.MainDrawData.LayerStates[LayerStateVectors] = 2;
  if (Main.CB_Pen) {
    if (RebuildLists) {
      const QSignalBlocker block(Main.CB_Pen);
      const int old = Main.CB_Pen->currentIndex();
      Main.CB_Pen->clear();
      for (int p = 1; p <= 255; ++p) Main.CB_Pen->addItem(Q("Pen." + std::to_string(p)));
      Main.CB_Pen->setCurrentIndex(KeepSelection && old >= 0 ? old : 0);
    }
    // Set by hand, since the blocked signals report no change. Index 0 is pen 1, and the last of
    // the 255 entries is pen 255, which still fits the byte.
    Main.InputState.PenNo = static_cast<std::uint8_t>(Main.CB_Pen->currentIndex() + 1);
  }
  if (Main.CB_LayerG) {
    const QSignalBlocker block(Main.CB_LayerG);
    Main.CB_LayerG->setCurrentIndex(0);
  }
  FillAreaScaleList();
  if (RebuildLists) {
    // Has to run before the two fills, which read the pattern names and their count.
    LoadLinePatterns();
    FillLineStyleCombo(Main.CB_LStyle, KeepSelection);
    FillLineStyleCombo(Main.CB_LStyleCL, KeepSelection);
    if (!KeepSelection) Main.InputState.LStyle = 1;
  }
  if (StartUp && Main.EB_Kakusyuku) {
    Main.EB_Kakusyuku->setText(QStringLiteral("100"));
    if (Main.CurrentDrawing) Main.CurrentDrawing->InpData.PrintRate = 100;
  }
  Main.InputState.PrintRate = 100;
  // Comes after the margin search, so both copies carry the margins found. A default paper without
  // a positive size leaves the papers in use as they were.
  if (paper.Width > 0 && paper.Height > 0) {
    Main.MainPaper = paper;
    Main.RememberedPaper = paper;
  }
  FillPaperCombo();
  // Refilling the list discards its selection, so the paper in force is shown again afterwards:
  // the current drawing's, or the main window's when none is open.
  Main.ShowPaperInCombo(Main.CurrentDrawing ? Main.CurrentDrawing->Paper : Main.MainPaper);
  if (StartUp && Main.btnShwGrd) {
    Main.btnShwGrd->SetDown(UISettings.GridShown);
    if (Main.PMK_Grd) Main.PMK_Grd->setChecked(UISettings.GridShown);
  }
  if (Main.PMK_Ruler) Main.PMK_Ruler->setChecked(true);
  Main.InitMainViews();
  LoadCursors();
}

void TMainWindowParts::FillPaperCombo() {
  if (!Main.CBox1) return;
  {
    const QSignalBlocker block(Main.CBox1);
    Main.CBox1->clear();
    for (int i = 0; i < IniPaperCount && i < static_cast<int>(IniPapers.size()); ++i) {
      const TPaperSize& p = IniPapers[std::size_t(i)];
      char size[64];
      // Whole millimetres padded to four places, so 210 by 297 reads "[ 210 x  297]" after the
      // name.
      std::snprintf(size, sizeof size, "[%4.f x %4.f]", p.Width, p.Height);
      Main.CBox1->addItem(Q(p.Name + size));
    }
    // The custom entry comes after the papers, so its index equals the number of papers listed.
    Main.CBox1->addItem(Q("カスタム"));
  }
}

void TMainWindowParts::FillAreaScaleList() {
  if (!Main.SG_Area) return;
  QStringList items;
  for (int i = 1; i <= IniScaleCount && i <= MaxScaleListEntries; ++i) {
    // A factor of zero or less is taken as 1, so an entry with factor 0 and denominator 50 is
    // listed as one to fifty.
    const double factor = IniScaleFactors[std::size_t(i)] > 0 ? IniScaleFactors[std::size_t(i)] : 1.0;
    items << Q(FloatToStrGeneral(factor) + "/" + std::to_string(IniScaleDens[std::size_t(i)]));
  }
  // The texts are kept as a property of the widget, not as items of it; each call replaces the
  // whole list.
  Main.SG_Area->setProperty(AreaScaleListProperty, items);
}

void TMainWindowParts::LoadWallpapers() {
  // A bare file name is looked for in the settings folder, while a name with a backslash is taken
  // as it stands. An empty name stays empty, so that the checks below turn it down and do not test
  // the folder itself.
  auto complete = [](std::string Name) {
    if (!Name.empty() && Name.find('\\') == std::string::npos) Name = SettingsDir + Name;
    return Name;
  };
  WallpaperFile = complete(ScreenSettings.WallpaperFile);
  WallpaperShown = ScreenSettings.WallpaperShown && !WallpaperFile.empty() && FileExists(WallpaperFile);
  if (BtnCol) BtnCol->SetFrameType(GetShineButtonFrameType());
  const std::string panels = complete(ScreenSettings.ButtonWallpaperFile);
  // Stays null when the wallpaper is off, missing or unreadable; the loop below takes null as the
  // sign for the plain look.
  QImage picture;
  if (ScreenSettings.ButtonWallpaperShown && !panels.empty() && FileExists(panels))
    picture.load(QString::fromStdString(ProgramPathToOsPath(panels)));
  // The tool bars stand in for the docks the wallpaper was painted on.
  for (int n = 1; n <= 17; ++n) {
    QToolBar* bar = ToolBars[std::size_t(n)];
    if (!bar) continue;
    QPalette pal = bar->palette();
    // The application's brush is put back explicitly, or a bar would keep the picture of an
    // earlier call after the wallpaper is turned off.
    if (picture.isNull()) pal.setBrush(QPalette::Window, QApplication::palette().brush(QPalette::Window));
    else pal.setBrush(QPalette::Window, QBrush(picture));
    // Qt fills a child widget's background from its palette only with this switch on; the brush
    // alone would not be enough.
    bar->setAutoFillBackground(!picture.isNull());
    bar->setPalette(pal);
  }
  // Slots count from 1 as with the bars, and a form that does not exist or has no panel is passed
  // over.
  for (int n = 1; n <= 10; ++n)
    if (Main.DDForms[std::size_t(n)] && Main.DDForms[std::size_t(n)]->Panel) ApplyPanelWallpaper(*Main.DDForms[std::size_t(n)]->Panel);
}

void TMainWindowParts::ApplyButtonStyle() {
  const TFrameType frame = GetShineButtonFrameType();
  ApplyButtonLook(Main, frame);
  // CadSub may not exist yet; its buttons then keep their look until the next call.
  if (Main.CadSub) ApplyButtonLook(*Main.CadSub, frame);
}

// As a child of the main window the object is deleted with it. The name is the key by which
// MainParts finds it, so both strings must stay the same.
TMainWindowParts::TMainWindowParts(TFCadMain& M) : QObject(&M), Main(M) { setObjectName(QStringLiteral("MainWindowParts")); }

// The result is dereferenced unchecked, so this may be called only once the parts exist. The
// search covers direct children, which is why the constructor makes the window itself the parent.
TMainWindowParts& MainParts(TFCadMain& M) {
  // Made by the main window at its start.
  return *NamedChild<TMainWindowParts>(M, "MainWindowParts", Qt::FindDirectChildrenOnly);
}
