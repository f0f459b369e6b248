// The general drawing defaults page: initial scale and paper, dimension defaults,
// number presentation, print and PDF choices and the behaviour switches; it opens the
// drawing-frame dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "components/controls/p_check.h"
#include "components/controls/s_up_down.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "settings/std/env_std.h"
#include "settings/std/env_zuwaku.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

// The pictures of the line-end list: a short line whose right end carries the mark.
QIcon EndMarkIcon(int Kind) {
  // The mark is Kind % 7, and a Kind of 7 or more also gets an upright bar at the left end. Kind
  // 24 leaves 3, the filled dot, plus the bar; Kind 14 leaves 0, a plain line with the bar.
  QPixmap pm(40, 14);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(2, 7, 34, 7);
  p.setBrush(Qt::black);
  switch (Kind % 7) {
    case 1: p.drawLine(34, 7, 28, 3), p.drawLine(34, 7, 28, 11); break;
    case 2: p.drawPolygon(QPolygon({QPoint(34, 7), QPoint(27, 3), QPoint(27, 11)})); break;
    case 3: p.drawEllipse(QPoint(34, 7), 3, 3); break;
    case 4: p.drawLine(30, 11, 38, 3); break;
    case 5: p.setBrush(Qt::NoBrush), p.drawEllipse(QPoint(34, 7), 3, 3); break;
    case 6: p.drawLine(34, 2, 34, 12); break;
    default: break;
  }
  if (Kind >= 7) p.drawLine(2, 2, 2, 12);
  return QIcon(pm);
}

// Line caps (round, flat) and polygon joins (round, bevel, miter).
QIcon StrokeIcon(bool Join, int Kind) {
  QPixmap pm(40, 16);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is 6 pixels wide so that the form of a cap or corner shows at icon size; with a thin
  // pen the choices would look alike.
  QPen pen(Qt::black, 6);
  if (!Join) {
    pen.setCapStyle(Kind == 0 ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(8, 8, 32, 8);
  } else {
    // Kind is the entry's position in its list, and that position is also what CollectDrawingPage
    // stores, so the order here and the order of the addItem calls have to change together.
    pen.setJoinStyle(Kind == 0 ? Qt::RoundJoin : Kind == 1 ? Qt::BevelJoin : Qt::MiterJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygon({QPoint(6, 13), QPoint(20, 4), QPoint(34, 13)}));
  }
  return QIcon(pm);
}

// The order of Items is part of the data: the list position is saved as the setting, so a new text
// belongs at the end.
void AddItems(QComboBox* List, std::initializer_list<const char*> Items) {
  for (const char* i : Items) List->addItem(SjisToQString(i));
}

// Entry indexes the scale tables directly, and FillScaleLists counts it from 1. The text is the
// factor, a slash and the denominator.
std::string ScaleText(int Entry) {
  const std::size_t e = static_cast<std::size_t>(Entry);
  return FloatToStrGeneral(IniScaleFactors[e]) + "/" + std::to_string(IniScaleDens[e]);
}

// Real and ShowReal are the two directions for a number field. Real raises no message of its own
// that names the field, unlike the EditInteger calls in CollectDrawingPage.
double Real(const QLineEdit* Edit) { return static_cast<double>(ShortStrToFloatDigits(TextOf(Edit))); }
void ShowReal(QLineEdit* Edit, double Value) { SetTextOf(Edit, FloatToStrGeneral(Value)); }

}  // namespace

// Creates the controls and connects them, but puts in no settings. The scale, paper and text-style
// lists get their entries from their own Fill methods, and FillDrawingPage then selects and shows
// the stored values.
void TFEnv_Std::BuildDrawingPage() {
  QWidget* p = TS_Std;
  Label(p, "LB_Std", "全般設定初期値", 8, 2);
  // Left column: initial scale and paper, the dimension defaults.
  auto* scale = Group(p, "GB_IniScale", "図面編集初期縮尺", 6, 22, 104, 48);
  CB_IniScale = List(scale, "CB_IniScale", 6, 18, 92);
  SetHint(CB_IniScale, "図面編集初期縮尺");
  auto* paper = Group(p, "GB_IniPSize", "初期用紙サイズ", 114, 22, 108, 48);
  CB_IniPSize = NameFaceList(paper, "CB_IniPSize", 6, 18, 96);
  // The list shows each paper with its size in full.
  CB_IniPSize->view()->setMinimumWidth(180);
  CB_IniPSize->setMaxVisibleItems(24);
  SetHint(CB_IniPSize, "用紙サイズ設定");
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so
  // FillPaperLists can clear and refill the list without CB_IniPSizeChange overwriting the stored
  // paper in between.
  connect(CB_IniPSize, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_IniPSizeChange(); });

  auto* dim = Group(p, "GB_Dim", "寸法線初期設定 （記入時の初期値）", 6, 74, 216, 356);
  SetHint(dim, "ここの設定を変更しても、既に入力済み寸法線は変更されません。");
  // Builds one row: caption at X, edit at X + 112, unit at X + 172. Label names come from the
  // edit's name without its first three characters, so "EB_Uki" gives "LB_Uki" and "LB_UkiUnit"; a
  // name therefore needs a three-character prefix. Unit may be empty but not null, as its first
  // character is read.
  const auto real = [&](QWidget* Parent, const std::string& Name, const char* Caption, const char* Unit, int X, int Y,
                        const char* Hint = nullptr) {
    Label(Parent, "LB_" + Name.substr(3), Caption, X, Y + 1);
    QLineEdit* e = Edit(Parent, Name, X + 112, Y, 56);
    if (Unit[0]) Label(Parent, "LB_" + Name.substr(3) + "Unit", Unit, X + 172, Y + 1);
    if (Hint) SetHint(e, Hint);
    WatchEnter(e);
    return e;
  };
  EB_Uki = real(dim, "EB_Uki", "寸法文字浮き", "mm", 8, 20, "寸法文字の寸法線から離す距離");
  Label(dim, "LB_Ya", "矢止め [＞]", 8, 45);
  EB_YaDai = real(dim, "EB_YaDai", "　大きさ", "mm", 8, 66, "矢止めの大きさ");
  EB_YaAng = real(dim, "EB_YaAng", "　角度", "度", 8, 90);
  EB_RTomeDai = real(dim, "EB_RTomeDai", "丸止め [●]  半径", "mm", 8, 114, "寸法線の丸止めの半径");
  Label(dim, "LB_End", "寸法線止め種類", 8, 140);
  CB_End = List(dim, "CB_End", 116, 138, 94);
  SetHint(CB_End, "端部記号種類");
  // These are picture numbers for EndMarkIcon, not the stored values. DimStopKind holds the
  // position in this list, so picture 24 is stored as 11.
  const int endImages[] = {0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26};
  // The count has to match the length of endImages. The number beside the picture is the list
  // position, which keeps entries apart whose pictures are alike.
  for (int i = 0; i < 14; ++i)
    CB_End->addItem(EndMarkIcon(endImages[i]), QString::fromLatin1(" %1.").arg(i));
  CB_End->setIconSize(QSize(40, 14));
  // The three radio buttons need a parent of their own: Qt makes radio buttons with the same
  // parent exclude one another.
  auto* leader = Place(new QGroupBox(SjisToQString("端部寸法値自動引出し処理"), dim), "GB_Hik", 6, 166, 204, 70);
  RB_Hik1 = Radio(leader, "RB_Hik1", "無し", 6, 20, 56);
  RB_Hik2 = Radio(leader, "RB_Hik2", "始点側", 64, 20, 70);
  RB_Hik3 = Radio(leader, "RB_Hik3", "終点側", 134, 20, 70);
  SetHint(RB_Hik1, "自動引き出し処理をしない");
  SetHint(RB_Hik2, "文字列幅を超えた場合始点側に引出し処理を行う");
  SetHint(RB_Hik3, "文字列幅を超えた場合終点側に引出し処理を行う");
  // A starting choice, because FillDrawingPage checks a button just for the stored values 0, 3 and
  // 4 and otherwise leaves the group as it stands.
  RB_Hik1->setChecked(true);
  EB_HIK = real(leader, "EB_HIK", "引出し距離", "mm", 2, 42);
  CHB_AsiFix = Place(new TPCheck(dim), "CHB_AsiFix", 8, 242, 204, 20);
  CHB_AsiFix->SetCaption("寸法の補助線の長さを固定する");
  CHB_AsiFix->PlayMusic = false;
  CHB_AsiFix->OnClick = [this](TPictureCheckControl&) { CHB_AsiFixClick(); };
  // Built by hand and not with the row helper, since CHB_AsiFixClick needs the caption and the
  // unit label as members to grey them out with the edit.
  LB_AsiFix = Label(dim, "LB_AsiFix", "　寸法補助線長さ", 8, 267);
  EB_AsiFix = Edit(dim, "EB_AsiFix", 120, 266, 56);
  WatchEnter(EB_AsiFix);
  LB_AsiFixUnit = Label(dim, "LB_AsiFixUnit", "mm", 180, 267);
  EB_AsiClr = real(dim, "EB_AsiClr", "補助線端部 クリア", "", 8, 294, "寸法補助線の脚側の指示点からの隙間");
  EB_AsiTuki = real(dim, "EB_AsiTuki", "突出し", "", 8, 320, "寸法補助線の寸法線止め側の突出寸法（マイナス値で隙間）");

  // Middle column: number presentation, point size, offsets, output choices.
  const int mx = 222;
  // The list counterpart of the row helper above. The texts are passed in the order of the stored
  // values, so for CB_Marume 0 is rounding to nearest, 1 cutting off and 2 rounding up.
  const auto listRow = [&](const std::string& Name, const char* Caption, std::initializer_list<const char*> Items, int Y) {
    Label(p, "LB_" + Name.substr(3), Caption, mx + 4, Y + 1);
    QComboBox* c = List(p, Name, mx + 92, Y, 114);
    AddItems(c, Items);
    return c;
  };
  CB_Marume = listRow("CB_Marume", "丸め", {"四捨五入", "切り捨て", "切り上げ"}, 24);
  CB_Kanma = listRow("CB_Kanma", "位取りカンマ", {"無し", "有り"}, 50);
  CB_Ika = listRow("CB_Ika", "小数点表記", {"通常", "右上げ"}, 76);
  // EB_Ika and CB_TextType, with their labels, are hidden below, and the digits group takes their
  // place on the page. They must still exist and be filled, because CollectDrawingPage reads
  // DecimalDigits and DimTextStyle back from them.
  EB_Ika = Edit(p, "EB_Ika", mx + 110, 102, 40);
  auto* ikaLabel = Label(p, "LB_Ika", "桁", mx + 154, 103);
  OnExit(EB_Ika, [this] { EB_IkaExit(); });
  CB_TextType = List(p, "CB_TextType", mx + 4, 102, 240);
  auto* textTypeLabel = Label(p, "LB_TextType", "寸法値文字種", mx + 4, 128);
  for (QWidget* w : {static_cast<QWidget*>(EB_Ika), static_cast<QWidget*>(ikaLabel), static_cast<QWidget*>(CB_TextType),
                     static_cast<QWidget*>(textTypeLabel)})
    w->hide();
  auto* digits = Group(p, "GB_Keta", "小数点以下有効桁数", mx, 104, 208, 50);
  // The blank first name lets i run from 1 to 3 here and in EB_Keta and UD_Keta, where element 0
  // stays unused.
  const char* const ketaNames[] = {"", "距離", "座標", "角度"};
  for (int i = 1; i <= 3; ++i) {
    // Each of the three fields takes 68 pixels: for i = 2, x is 72, the edit stands at 100 and the
    // up-down at 130.
    const int x = 4 + (i - 1) * 68;
    Label(digits, "LB_Keta" + std::to_string(i), ketaNames[i], x, 21);
    QLineEdit* e = Edit(digits, "EB_Keta" + std::to_string(i), x + 28, 20, 24);
    // Two characters are enough for the up-down's highest value, 15.
    e->setMaxLength(2);
    WatchEnter(e);
    auto* ud = Place(new TSUpDown(digits), "UD_Keta" + std::to_string(i), x + 58, 20, 16, 22);
    ud->SetMin(0);
    ud->SetMax(15);
    ud->SetAssociate(e);
    EB_Keta[static_cast<std::size_t>(i)] = e;
    UD_Keta[static_cast<std::size_t>(i)] = ud;
  }
  auto* point = Group(p, "GB_Tome", "点要素", mx, 158, 208, 48);
  EB_Tome = real(point, "EB_Tome", "点要素描画半径", "mm", 6, 18);
  auto* offset = Group(p, "GB_Offs", "作図オフセット距離", mx, 210, 208, 72);
  EB_XOffs = real(offset, "EB_XOffs", "Ｘ位置", "mm", 6, 18);
  EB_YOffs = real(offset, "EB_YOffs", "Ｙ位置", "mm", 6, 44);
  // Colour, print data and view each get a group of their own, so that a choice in one does not
  // clear the choice in another.
  auto* colour = Group(p, "GB_Color", "印刷時、及びPDF出力時色設定", mx, 286, 208, 46);
  RB_Mono = Radio(colour, "RB_Mono", "モノクロ", 8, 20, 100);
  RB_Color = Radio(colour, "RB_Color", "カラ－", 110, 20, 100);
  SetHint(RB_Mono, "モノクロ印刷");
  SetHint(RB_Color, "画面表示色で出力系にコマンドを送る");
  auto* print = Group(p, "GB_Prn", "印刷時、及びPDF出力データ設定", mx, 336, 208, 46);
  RB_Prn1 = Radio(print, "RB_Prn1", "自動", 4, 20, 54);
  RB_Prn2 = Radio(print, "RB_Prn2", "ベクター", 58, 20, 74);
  RB_Prn3 = Radio(print, "RB_Prn3", "ラスター", 132, 20, 74);
  SetHint(RB_Prn1, "通常はベクトルデータとして出力。透過率が設定されたデータが存在する場合はラスターでデータを転送する。");
  SetHint(RB_Prn2, "ベクトルデータのまま出力系にデータ送信する");
  SetHint(RB_Prn3, "ベクトルデータをイメージデータに変換して出力系にデータ送信する");
  auto* view = Group(p, "GB_View", "図面表示", mx, 386, 208, 44);
  RB_View1 = Radio(view, "RB_View1", "ページ全体", 8, 18, 110);
  RB_View2 = Radio(view, "RB_View2", "用紙全体", 110, 18, 100);

  // Right column: line ends and joins, the frame dialog, the switches.
  const int rx = 430;
  auto* edge = Group(p, "GB_LineEdge", "線端の形状", rx, 22, 162, 48);
  CB_LineEdge = List(edge, "CB_LineEdge", 6, 18, 150);
  auto* join = Group(p, "GB_PolyJoin", "多角形の角の形状", rx + 168, 22, 164, 48);
  CB_PolyJoin = List(join, "CB_PolyJoin", 6, 18, 152);
  // Entry 0 is the round cap and entry 1 the flat one, the same numbers that StrokeIcon takes and
  // LineEndShape stores.
  CB_LineEdge->addItem(StrokeIcon(false, 0), SjisToQString("丸"));
  CB_LineEdge->addItem(StrokeIcon(false, 1), SjisToQString("フラット"));
  for (int i = 0; i < 3; ++i)
    CB_PolyJoin->addItem(StrokeIcon(true, i), SjisToQString(i == 0 ? "ラウンド結合" : i == 1 ? "ベベル結合" : "マイター結合"));
  // The stroke pictures are drawn at 40 x 16 and scaled down here to fit 28 x 12.
  CB_PolyJoin->setIconSize(QSize(28, 12));
  CB_LineEdge->setIconSize(QSize(28, 12));
  SpeedButton1 = Button(p, "SpeedButton1", " 図面枠設定 ...", rx, 74, 332, 26);
  SetHint(SpeedButton1, "用紙サイズ毎に自動的に挿入する図面枠の設定画面を開きます。");
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

  struct TSwitch {
    // Address of the form's member pointer, so that the loop below can store the check box it
    // creates there.
    QCheckBox** Box;
    const char* Name;
    const char* Caption;
    const char* Hint;
  };
  // The order of the rows is the order on the page from top to bottom. A new switch needs a row
  // here and a matching line in both FillDrawingPage and CollectDrawingPage; without them its
  // state is neither shown nor kept.
  const TSwitch switches[] = {
      {&CHB_R, "CHB_R", "円・円弧・曲線データを多角形近似データで描画",
       "円・円弧要素を多角形で描画します。\r\n※多角形近似をおこなった場合はすべて実線で描画されます"},
      {&CHB_TextScale, "CHB_TextScale", "文字の大きさを図面の表示縮尺変更時に縮尺にあわせて変更", "図面縮尺変更時に文字の大きさも変更する"},
      {&CHB_BackUp, "CHB_BackUp", "データ保存時、バックアップデータ作成", nullptr},
      {&CHB_PolyLine, "CHB_PolyLine", "直線コマンドの連続入力モード時に要素をポリライン属性で保持", nullptr},
      {&CHB_HFontRot, "CHB_HFontRot", "縦書きフォント（＠フォント）使用時に半角文字も自動で縦書き回転", nullptr},
      {&CHB_SaveXML, "CHB_SaveXML", "作図済みスイッチをXMLファイルに保存", nullptr},
      {&CHB_WBColRevPrn, "CHB_WBColRevPrn", "白色要素を黒色反転印刷、及びPDF出力", "塗りはこのＳＷとは無関係に常に設定色で印刷、ＰＤＦ出力されます"},
      {&CHB_BGColRevDsp, "CHB_BGColRevDsp", "背景色と同一色要素を反転画面表示", "塗りはこのＳＷとは無関係に常に設定色で表示されます"},
      {&CHB_BGColRevFillDsp, "CHB_BGColRevFillDsp", "背景色と同一色の塗りパターン要素を反転画面表示",
       "グラデーションはこのＳＷとは無関係に常に設定色で表示されます"},
      {&CHB_WBColRevFillPrn, "CHB_WBColRevFillPrn", "塗りパターン白色要素を黒色反転印刷、及びPDF出力",
       "グラデーションはこのＳＷとは無関係に常に設定色で印刷、ＰＤＦ出力されます"},
      {&CHB_AreaScale, "CHB_AreaScale", "ベース縮尺変更時にエリアの縮尺も変更", nullptr},
      {&CHB_AreaGenten, "CHB_AreaGenten", "エリアデータ原点を基点に縮尺変更", nullptr},
      {&CHB_MirrorText, "CHB_MirrorText", "反転コマンド実行時に文字列を鏡面反転する", nullptr},
      {&CHB_SubCmdKeep, "CHB_SubCmdKeep", "サブコマンドの状態保持", nullptr},
      {&CHB_ArrowFixed, "CHB_ArrowFixed", "線先のサイズを縮尺固定にする", nullptr},
      {&CHB_NotSelectLayer, "CHB_NotSelectLayer", "非表示レイヤを選択しない", nullptr},
  };
  // The switches take the page's width right of the middle column.
  const int switchesWidth = PC_2->width() - 8 - rx - 2;
  // The width is taken from PC_2, which must already have its final size: a width of 800 leaves
  // 800 - 8 - 430 - 2 = 360. The height of 328 holds the 16 rows of 20 pixels, 320 in all, but not
  // a seventeenth.
  auto* box = Place(new QWidget(p), "PN_Switches", rx, 104, switchesWidth, 328);
  // The small font is set on the container, from which the check boxes inherit it.
  QFont small = box->font();
  small.setPixelSize(10);
  box->setFont(small);
  int y = 0;
  for (const TSwitch& s : switches) {
    *s.Box = Check(box, s.Name, s.Caption, 0, y, switchesWidth);
    // A switch without a hint shows its caption as the hint.
    SetHint(*s.Box, s.Hint ? s.Hint : s.Caption);
    y += 20;
  }
}

// Entries with a zero factor or denominator are left out, so a list position is not a table index.
// If entry 2 is empty, entry 1 gets position 0 and entry 3 position 1.
// DrawingSettings.InitialScale holds the list position.
void TFEnv_Std::FillScaleLists() {
  CB_IniScale->clear();
  for (int e = 1; e <= MaxScaleListEntries; ++e)
    if (IniScaleFactors[static_cast<std::size_t>(e)] != 0 && IniScaleDens[static_cast<std::size_t>(e)] != 0)
      CB_IniScale->addItem(SjisToQString(ScaleText(e)));
}

// No paper is skipped, so a list position is also the index into IniPapers; CB_IniPSizeChange and
// the searches below depend on that. The loop is bounded by both the stored count and the size of
// the table.
void TFEnv_Std::FillPaperLists() {
  CB_IniPSize->clear();
  for (std::int32_t n = 0; n < IniPaperCount && n < static_cast<std::int32_t>(IniPapers.size()); ++n)
  {
    const TPaperSize& p = IniPapers[static_cast<std::size_t>(n)];
    char sizes[64];
    // The format rounds to whole numbers and pads them to four characters: 297 by 210 becomes "[
    // 297 x  210]".
    std::snprintf(sizes, sizeof sizes, "[%4.f x %4.f]", p.Width, p.Height);
    CB_IniPSize->addItem(SjisToQString(p.Name + sizes));
  }
  // A reference, not a copy: the assignments to ini below change the drawing settings while the
  // list is being filled.
  TPaperSize& ini = DrawingSettings.InitialPaper;
  const int count = CB_IniPSize->count();
  // Returns the position of the first listed paper that satisfies the test, or -1. It looks at the
  // count of list entries, so table rows beyond the list are not considered.
  const auto find = [&](auto Same) {
    for (int n = 0; n < count; ++n)
      if (Same(IniPapers[static_cast<std::size_t>(n)])) return n;
    return -1;
  };
  // An initial paper without a name is the listed paper of its size and orientation;
  // the stored index names it only when no paper has that size. Taking the index alone
  // made the first save turn a 297 x 210 paper into whatever paper the index pointed at.
  if (ini.Name.empty()) {
    int n = find([&](const TPaperSize& p) { return p.Width == ini.Width && p.Height == ini.Height && p.Direction == ini.Direction; });
    if (n < 0 && DrawingSettings.InitialPaperNo >= 0 && DrawingSettings.InitialPaperNo < count) n = DrawingSettings.InitialPaperNo;
    if (n >= 0) ini = IniPapers[static_cast<std::size_t>(n)];
  }
  // The search goes from strict to loose: by name, then by size and orientation, then by size
  // alone. A match by size moves the selection but leaves the stored paper as it is, with its own
  // name.
  int n = find([&](const TPaperSize& p) { return p.Name == ini.Name; });
  if (n < 0) n = find([&](const TPaperSize& p) { return p.Width == ini.Width && p.Height == ini.Height && p.Direction == ini.Direction; });
  if (n < 0) n = find([&](const TPaperSize& p) { return p.Width == ini.Width && p.Height == ini.Height; });
  // Nothing matched, so the first paper replaces the stored one. With an empty list n stays -1,
  // and neither the stored paper nor its index is touched.
  if (n < 0 && count > 0) {
    n = 0;
    ini = IniPapers[0];
  }
  CB_IniPSize->setCurrentIndex(n);
  // The index is saved beside the paper: both name the same paper.
  if (n >= 0) DrawingSettings.InitialPaperNo = n;
}

// Writes straight into DrawingSettings without waiting for CollectDrawingPage. That method starts
// from a copy of DrawingSettings and has no line for the paper, so the choice made here survives
// it.
void TFEnv_Std::CB_IniPSizeChange() {
  const int n = CB_IniPSize->currentIndex();
  // currentIndex is -1 when nothing is selected, and that must not reach the table.
  if (n < 0 || n >= static_cast<int>(IniPapers.size())) return;
  DrawingSettings.InitialPaper = IniPapers[static_cast<std::size_t>(n)];
  DrawingSettings.InitialPaperNo = n;
}

// Position n in this list stands for style n + 1, because styles count from 1 and the list has no
// gaps.
void TFEnv_Std::FillDimTextStyleList() {
  CB_TextType->clear();
  for (int s = 1; s <= 255; ++s) {
    const TIni_MojiSyu& style = IniMojiSyu[static_cast<std::size_t>(s)];
    // The first style without a positive height ends the list, even if later ones are filled.
    // Skipping it instead would break the link between position and style number.
    if (!(style.Height > 0)) break;
    std::string label;
    if (s <= 20) {
      // The circled digits of code page 932 follow one another from "①".
      label = "①";
      // The digit is in the second byte of the character, so s = 3 adds 2 to it and gives "③". The
      // run of circled digits ends at 20, hence the limit above.
      label[1] = static_cast<char>(static_cast<unsigned char>(label[1]) + s - 1);
    } else {
      label = std::to_string(s);
      // Pads to three characters: 21 becomes " 21" and 100 stays as it is. The count cannot go
      // below zero, as s has at most three digits.
      label.insert(0, 3 - label.size(), ' ');
    }
    std::string height = "   " + FloatToStrGeneral(style.Height);
    // Keeps the last three characters, which lines up short heights: 3 becomes "  3" and 2.5 stays
    // "2.5".
    height = height.substr(height.size() - 3);
    std::string width = FloatToStrGeneral(style.Width);
    if (width == "0") width = "自動";
    CB_TextType->addItem(SjisToQString(" " + label + "[ 高さ:" + height + "mm x 幅:" + width + " ]"));
  }
  const int stored = DrawingSettings.DimTextStyle;
  // A stored position outside the list selects nothing, and CollectDrawingPage then stores -1.
  CB_TextType->setCurrentIndex(stored >= 0 && stored < CB_TextType->count() ? stored : -1);
}

// Shows DrawingSettings in the controls; CollectDrawingPage is its mirror image. The scale list
// has to be filled before this runs, because the stored position is checked against the number of
// entries and an empty list would select nothing.
void TFEnv_Std::FillDrawingPage() {
  const TDrawingSettings& d = DrawingSettings;
  CB_IniScale->setCurrentIndex(d.InitialScale >= 0 && d.InitialScale < CB_IniScale->count() ? d.InitialScale : -1);
  ShowReal(EB_Uki, d.DimTextLift);
  ShowReal(EB_YaDai, d.DimArrowSize);
  ShowReal(EB_YaAng, d.DimArrowAngle);
  ShowReal(EB_RTomeDai, d.DimCircleSize);
  // A value past the end selects nothing. For this list and the other byte-sized choices below,
  // CollectDrawingPage skips an empty selection, so the stored value is kept.
  CB_End->setCurrentIndex(d.DimStopKind < CB_End->count() ? d.DimStopKind : -1);
  // The stored values are 0, 3 and 4, not the button numbers; CollectDrawingPage maps them back
  // the same way.
  if (d.DimAutoLeaderSw == 0) RB_Hik1->setChecked(true);
  else if (d.DimAutoLeaderSw == 3) RB_Hik2->setChecked(true);
  else if (d.DimAutoLeaderSw == 4) RB_Hik3->setChecked(true);
  ShowReal(EB_HIK, d.LeaderDistance);
  CHB_AsiFix->SetChecked(d.DimExtFixedLength);
  ShowReal(EB_AsiFix, d.DimExtLength);
  ShowReal(EB_AsiClr, d.DimExtClearance);
  ShowReal(EB_AsiTuki, d.DimExtOvershoot);
  CB_Marume->setCurrentIndex(d.Rounding < 3 ? d.Rounding : -1);
  CB_Kanma->setCurrentIndex(d.ThousandsComma < 2 ? d.ThousandsComma : -1);
  CB_Ika->setCurrentIndex(d.DecimalNotation < 2 ? d.DecimalNotation : -1);
  SetTextOf(EB_Ika, std::to_string(d.DecimalDigits));
  // Element 0 is a filler, so that the index matches EB_Keta and UD_Keta, which start at 1.
  const std::int32_t keta[] = {0, d.DistanceInputDigits, d.CoordInputDigits, d.AngleInputDigits};
  for (int i = 1; i <= 3; ++i) {
    UD_Keta[static_cast<std::size_t>(i)]->SetPosition(keta[i]);
    // The text is set after the position, so the edit ends up with the stored number whatever the
    // up-down wrote into it.
    SetTextOf(EB_Keta[static_cast<std::size_t>(i)], std::to_string(keta[i]));
  }
  ShowReal(EB_Tome, d.DimDotRadius);
  ShowReal(EB_XOffs, d.DrawOffsetX);
  ShowReal(EB_YOffs, d.DrawOffsetY);
  (d.ColorOutput ? RB_Color : RB_Mono)->setChecked(true);
  QRadioButton* const prn[] = {RB_Prn1, RB_Prn2, RB_Prn3};
  for (QRadioButton* r : prn) {
    // Qt refuses to uncheck the checked button of an exclusive group. Exclusiveness is lifted for
    // the moment, so that a stored value outside 1 to 3 really shows no choice and not the
    // previous one.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  // PrintDataSw counts from 1 and the array from 0: value 2 checks RB_Prn2.
  if (d.PrintDataSw >= 1 && d.PrintDataSw <= 3) prn[d.PrintDataSw - 1]->setChecked(true);
  (d.ShowDrawing ? RB_View1 : RB_View2)->setChecked(true);
  CB_LineEdge->setCurrentIndex(d.LineEndShape < 2 ? d.LineEndShape : -1);
  CB_PolyJoin->setCurrentIndex(d.PolygonJoinShape < 3 ? d.PolygonJoinShape : -1);
  CHB_R->setChecked(d.RoundPolygonApprox);
  CHB_TextScale->setChecked(d.TextFollowsScale);
  CHB_BackUp->setChecked(d.MakeBackup);
  CHB_PolyLine->setChecked(d.ContinuousLinesAsPolyline);
  CHB_HFontRot->setChecked(d.VerticalFontRotatesHalfWidth);
  CHB_SaveXML->setChecked(d.SaveXmlData);
  CHB_WBColRevPrn->setChecked(d.InvertPrintColor);
  CHB_BGColRevDsp->setChecked(d.InvertBackgroundColor);
  CHB_BGColRevFillDsp->setChecked(d.InvertBackgroundFill);
  CHB_WBColRevFillPrn->setChecked(d.InvertPrintFill);
  CHB_AreaScale->setChecked(d.AreaScaleChange);
  CHB_AreaGenten->setChecked(d.AreaOriginScale);
  CHB_MirrorText->setChecked(d.MirrorTextFlip);
  CHB_SubCmdKeep->setChecked(d.KeepSubCommand);
  CHB_ArrowFixed->setChecked(d.LineEndSizeScaleFixed);
  CHB_NotSelectLayer->setChecked(d.HiddenLayerUnselectable);
}

// Works on a copy and assigns it in one step at the end, so an exception on the way leaves
// DrawingSettings whole. Fields without a line here, such as the initial paper, pass through the
// copy unchanged.
void TFEnv_Std::CollectDrawingPage() {
  TDrawingSettings d = DrawingSettings;
  // Integers first: one that cannot be read leaves the settings untouched.
  const std::int32_t decimals = EditInteger(EB_Ika, "小数点以下有効桁数");
  d.DistanceInputDigits = EditInteger(EB_Keta[1], "小数点以下有効桁数 距離");
  d.CoordInputDigits = EditInteger(EB_Keta[2], "小数点以下有効桁数 座標");
  d.AngleInputDigits = EditInteger(EB_Keta[3], "小数点以下有効桁数 角度");
  d.DecimalDigits = static_cast<std::uint8_t>(decimals);
  // Taken without a test: with nothing selected the scale becomes -1, which FillDrawingPage shows
  // again as no selection.
  d.InitialScale = CB_IniScale->currentIndex();
  d.DimTextLift = Real(EB_Uki);
  d.DimArrowSize = Real(EB_YaDai);
  d.DimArrowAngle = Real(EB_YaAng);
  d.DimCircleSize = Real(EB_RTomeDai);
  // The test keeps -1 out of the byte field, where it would turn into 255. The same goes for the
  // other lists stored as bytes below.
  if (CB_End->currentIndex() >= 0) d.DimStopKind = static_cast<std::uint8_t>(CB_End->currentIndex());
  if (RB_Hik1->isChecked()) d.DimAutoLeaderSw = 0;
  else if (RB_Hik2->isChecked()) d.DimAutoLeaderSw = 3;
  else if (RB_Hik3->isChecked()) d.DimAutoLeaderSw = 4;
  d.LeaderDistance = Real(EB_HIK);
  d.DimExtFixedLength = CHB_AsiFix->Checked();
  d.DimExtLength = Real(EB_AsiFix);
  d.DimExtClearance = Real(EB_AsiClr);
  d.DimExtOvershoot = Real(EB_AsiTuki);
  if (CB_Marume->currentIndex() >= 0) d.Rounding = static_cast<std::uint8_t>(CB_Marume->currentIndex());
  if (CB_Kanma->currentIndex() >= 0) d.ThousandsComma = static_cast<std::uint8_t>(CB_Kanma->currentIndex());
  if (CB_Ika->currentIndex() >= 0) d.DecimalNotation = static_cast<std::uint8_t>(CB_Ika->currentIndex());
  d.DimTextStyle = CB_TextType->currentIndex();
  d.DimDotRadius = Real(EB_Tome);
  d.DrawOffsetX = Real(EB_XOffs);
  d.DrawOffsetY = Real(EB_YOffs);
  d.ColorOutput = RB_Color->isChecked();
  // With no button checked none of the branches applies, and the value copied from DrawingSettings
  // remains.
  if (RB_Prn1->isChecked()) d.PrintDataSw = 1;
  else if (RB_Prn2->isChecked()) d.PrintDataSw = 2;
  else if (RB_Prn3->isChecked()) d.PrintDataSw = 3;
  d.ShowDrawing = RB_View1->isChecked();
  if (CB_LineEdge->currentIndex() >= 0) d.LineEndShape = static_cast<std::uint8_t>(CB_LineEdge->currentIndex());
  if (CB_PolyJoin->currentIndex() >= 0) d.PolygonJoinShape = static_cast<std::uint8_t>(CB_PolyJoin->currentIndex());
  d.RoundPolygonApprox = CHB_R->isChecked();
  d.TextFollowsScale = CHB_TextScale->isChecked();
  d.MakeBackup = CHB_BackUp->isChecked();
  d.ContinuousLinesAsPolyline = CHB_PolyLine->isChecked();
  d.VerticalFontRotatesHalfWidth = CHB_HFontRot->isChecked();
  d.SaveXmlData = CHB_SaveXML->isChecked();
  d.InvertPrintColor = CHB_WBColRevPrn->isChecked();
  d.InvertBackgroundColor = CHB_BGColRevDsp->isChecked();
  d.InvertBackgroundFill = CHB_BGColRevFillDsp->isChecked();
  d.InvertPrintFill = CHB_WBColRevFillPrn->isChecked();
  d.AreaScaleChange = CHB_AreaScale->isChecked();
  d.AreaOriginScale = CHB_AreaGenten->isChecked();
  d.MirrorTextFlip = CHB_MirrorText->isChecked();
  d.KeepSubCommand = CHB_SubCmdKeep->isChecked();
  d.LineEndSizeScaleFixed = CHB_ArrowFixed->isChecked();
  d.HiddenLayerUnselectable = CHB_NotSelectLayer->isChecked();
  DrawingSettings = d;
}

// The edit is greyed out but not emptied, and CollectDrawingPage reads it in either state, so the
// length is still there when the switch is turned on again.
void TFEnv_Std::CHB_AsiFixClick() {
  const bool on = CHB_AsiFix->Checked();
  LB_AsiFix->setEnabled(on);
  LB_AsiFixUnit->setEnabled(on);
  EB_AsiFix->setEnabled(on);
}

void TFEnv_Std::EB_IkaExit() {
  const double v = static_cast<double>(ShortStrToFloatDigits(TextOf(EB_Ika)));
  // The upper bound is exclusive: 3 passes and 4 is turned away.
  if (v >= 0 && v < 4) return;
  Beep();
  ShowPlainMessage("小数点以下は０～３までの数値を入力してください！", this);
  SetTextOf(EB_Ika, "3");
  // The call comes while the focus is leaving the edit, so the focus is asked back from the event
  // loop once that change is finished. EB_Ika as context cancels the call if the edit is destroyed
  // first.
  QTimer::singleShot(0, EB_Ika, [e = EB_Ika] { e->setFocus(); });
}

void TFEnv_Std::SpeedButton1Click() {
  // Copies taken before the dialog is constructed, so that they hold the state from before
  // anything it does.
  const auto shown = PaperSizeSettings.FrameShown;
  const auto names = PaperSizeSettings.FrameDataName;
  TFEnv_Zuwaku dialog(this);
  // Closing the dialog in any way other than accepting it puts these two fields back. Other fields
  // of PaperSizeSettings are not covered, so a new field that the dialog edits needs its own copy
  // here.
  if (dialog.exec() != QDialog::Accepted) {
    PaperSizeSettings.FrameShown = shown;
    PaperSizeSettings.FrameDataName = names;
  }
}
