// The form of "要素情報": the grid over the OK and cancel buttons, and the floating
// opacity window "不透明度" with its track bar and number edit.
#include "app/dialogs/element_info/cad_get_info.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/dialogs/element_info/info_rows.h"
#include "components/controls/prop_grid.h"
#include "components/controls/sa_num_edit.h"
#include "platform/codepage.h"
#include "platform/font_faces.h"

namespace {
constexpr int ClientWidth = 332, ClientHeight = 638;
constexpr int AlphaWidth = 249, AlphaHeight = 81;

// Returns the widget itself, with its own type, so that it can be created, named and assigned in
// one expression.
template <class T>
T* Named(T* W, const char* Name) {
  W->setObjectName(QString::fromLatin1(Name));
  return W;
}

QPushButton* Button(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = Named(new QPushButton(SjisToQString(Text), Parent), Name);
  b->setFixedSize(75, 25);
  return b;
}

QLabel* SmallLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* l = Named(new QLabel(SjisToQString(Text), Parent), Name);
  l->move(X, Y);
  l->adjustSize();
  return l;
}
}  // namespace

// Builds the widgets, then the rows, then the row handlers, then the state. The order matters:
// AddInfoRows needs the grid, ConnectRowEvents looks the rows up by name, and FormCreate sets the
// final size.
TFCad_GetInfo::TFCad_GetInfo(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FCad_GetInfo"));
  setWindowTitle(SjisToQString("要素情報"));
  QFont font(MapFaceName("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  Panel1 = Named(new QWidget(this), "Panel1");
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  Dock971 = Named(new QWidget(Panel1), "Dock971");  // where the opacity window docks: empty while it floats
  Dock971->setFixedHeight(0);
  inner->addWidget(Dock971);
  PG_CadInfo = Named(new TPropGrid(Panel1), "PG_CadInfo");
  PG_CadInfo->SetKeyColWidth(150);
  PG_CadInfo->SetRowHeight(16);
  PG_CadInfo->DropDownCount = 10;
  PG_CadInfo->SetBreakBySection(true);
  PG_CadInfo->AutoUpdate = true;
  PG_CadInfo->BooleanList = {"True", "False"};
  PG_CadInfo->YesNoList = {"Yes", "No"};
  inner->addWidget(PG_CadInfo);
  outer->addWidget(Panel1, 1);

  Panel2 = Named(new QWidget(this), "Panel2");
  Panel2->setFixedHeight(32);
  auto* buttons = new QHBoxLayout(Panel2);
  buttons->setContentsMargins(4, 3, 4, 3);
  buttons->addStretch(1);
  SB_Ok = Button(Panel2, "SB_Ok", "OK");
  SB_Cancel = Button(Panel2, "SB_Cancel", "キャンセル");
  SB_Ok->setDefault(true);
  buttons->addWidget(SB_Ok);
  buttons->addWidget(SB_Cancel);
  outer->addWidget(Panel2);
  QObject::connect(SB_Ok, &QPushButton::clicked, this, [this] { SB_OkClick(); });
  QObject::connect(SB_Cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

  // A floating tool window over the dialog without a close button; its own buttons hide it.
  TB_AlphaBlend = Named(new QWidget(this, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), "TB_AlphaBlend");
  TB_AlphaBlend->setWindowTitle(SjisToQString("不透明度"));
  TB_AlphaBlend->setFixedSize(AlphaWidth, AlphaHeight);
  TrackBar1 = Named(new QSlider(Qt::Horizontal, TB_AlphaBlend), "TrackBar1");
  TrackBar1->setRange(0, 100);
  TrackBar1->setValue(100);
  TrackBar1->setPageStep(1);
  // Ticks fall at 0, 50 and 100, the values the three labels below name.
  TrackBar1->setTickInterval(50);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setGeometry(4, 4, 170, 26);
  Label1 = SmallLabel(TB_AlphaBlend, "Label1", "0", 8, 30);
  Label2 = SmallLabel(TB_AlphaBlend, "Label2", "50", 82, 30);
  Label3 = SmallLabel(TB_AlphaBlend, "Label3", "100", 156, 30);
  E_Per = Named(new TSaNumEdit(TB_AlphaBlend), "E_Per");
  E_Per->SetIntegerLength(3);
  E_Per->SetDecimalLength(0);
  E_Per->SetComma(false);
  E_Per->ZeroDisplay = true;
  E_Per->SetText("100");
  E_Per->SetValue(100);
  E_Per->setGeometry(180, 6, 40, 20);
  Label4 = SmallLabel(TB_AlphaBlend, "Label4", "％", 224, 9);
  BB_Ok = Button(TB_AlphaBlend, "BB_Ok", "OK");
  BB_Cancel = Button(TB_AlphaBlend, "BB_Cancel", "キャンセル");
  // Places the pair at the lower right: x is 249 - 150 - 10 = 89 and 249 - 75 - 4 = 170, which
  // leaves 6 pixels between them and 4 to the right and bottom edges.
  BB_Ok->move(AlphaWidth - 2 * 75 - 10, AlphaHeight - 29);
  BB_Cancel->move(AlphaWidth - 75 - 4, AlphaHeight - 29);
  TB_AlphaBlend->hide();
  // Connected after the start values are set: setting the slider to 100 above would otherwise call
  // TrackBar1Change, which writes to E_Per, before that edit exists.
  QObject::connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  QObject::connect(BB_Ok, &QPushButton::clicked, this, [this] { BB_OkClick(); });
  QObject::connect(BB_Cancel, &QPushButton::clicked, this, [this] { BB_CancelClick(); });

  AddInfoRows(*PG_CadInfo);
  ConnectRowEvents();
  FormCreate();
}

TFCad_GetInfo::~TFCad_GetInfo() {
  // The grid and its editor go with the QDialog base, after this object: their last
  // events (a row left, an editor losing the focus) must not reach the handlers here.
  PG_CadInfo->OnSelectRow = nullptr;
  TPropGridItems& items = PG_CadInfo->Items();
  // The lambdas hold this, so each kind of row handler that ConnectRowEvents sets has to be
  // cleared here; a new kind added there needs its line here.
  for (int i = 0; i < items.Count(); ++i) {
    items[i].OnValueChange = nullptr;
    items[i].OnValueChanging = nullptr;
    items[i].OnNeedValue = nullptr;
    items[i].OnDrawCell = nullptr;
    items[i].OnDrawItem = nullptr;
  }
  FormDestroy();
}

// The handlers belong to the row objects, so this has to run again whenever AddInfoRows has made
// new rows. Each lambda captures this and passes on just the arguments its method needs.
void TFCad_GetInfo::ConnectRowEvents() {
  for (const TInfoRowDef& d : InfoRowDefs()) {
    // Rows marked NoEvent get no change handler; the special handlers further down are set by
    // name, whatever the flag says.
    if (d.Start & InfoRowStart::NoEvent) continue;
    Row(d.Name).OnValueChange = [this](TPropGridItem& Sender, const std::string& Name, const std::string& Before,
                                       const std::string& After) { PG_CadInfoValueChange(Sender, Name, Before, After); };
  }
  for (const char* n : {"PG_LineCol", "PG_TextCol", "PG_FillCol", "PG_Fill2Col"})
    Row(n).OnNeedValue = [this](TPropGridItem& Sender, const std::string&, std::string& Value, bool& Canceled) {
      PG_CadInfoItem3NeedValue(Sender, Value, Canceled);
    };
  Row("PG_Alpha").OnNeedValue = [this](TPropGridItem& Sender, const std::string&, std::string& Value, bool& Canceled) {
    PG_CadInfoPG_AlphaNeedValue(Sender, Value, Canceled);
  };
  for (const char* n : {"PG_I_FileName", "PG_B_FileName"})
    Row(n).OnNeedValue = [this](TPropGridItem& Sender, const std::string&, std::string& Value, bool& Canceled) {
      PG_CadInfoPG_I_FileNameNeedValue(Sender, Value, Canceled);
    };
  Row("PG_B_FileName").OnValueChanging = [this](TPropGridItem& Sender, const std::string&, std::string& Value,
                                                bool& Update) { PG_CadInfoPG_B_FileNameValueChanging(Sender, Value, Update); };
  Row("PG_LStyle").OnDrawCell = [this](TPropGridItem&, const std::string&, const std::string& Value, QPainter& Canvas,
                                       const QRect& Rect) { PG_CadInfoPG_LStyleDrawCell(Value, Canvas, Rect); };
  Row("PG_LStyle").OnDrawItem = [this](TPropGridItem&, const std::string&, int, const std::string& Value,
                                       QPainter& Canvas, const QRect& Rect,
                                       bool) { PG_CadInfoPG_LStyleDrawItem(Value, Canvas, Rect); };
  Row("PG_FillPtn").OnDrawCell = [this](TPropGridItem&, const std::string&, const std::string& Value, QPainter& Canvas,
                                        const QRect& Rect) { PG_CadInfoPG_FillPtnDrawCell(Value, Canvas, Rect); };
  Row("PG_FillPtn").OnDrawItem = [this](TPropGridItem&, const std::string&, int Index, const std::string& Value,
                                        QPainter& Canvas, const QRect& Rect,
                                        bool) { PG_CadInfoPG_FillPtnDrawItem(Index, Value, Canvas, Rect); };
  // Set on the grid, not on a row, so a second call after a reset just replaces it with an equal
  // handler.
  PG_CadInfo->OnSelectRow = [this](TPropGrid&, int, const std::string&) { PG_CadInfoSelectRow(); };
}

// Shared by the constructor and ResetForNextShowing. FAreas keeps one blank entry although the
// count is 0, so the vector's size is not the number of areas.
void TFCad_GetInfo::FormCreate() {
  FOrgFilePath.clear();
  FReleaseConfirmed = false;
  FAreaCount = 0;
  FAreas.assign(1, TCadCutArea{});
  resize(ClientWidth, ClientHeight);
}

// Brings the form back to its state after construction, so that one object can serve several
// selections. Rows, environment, patterns and blocks are blank afterwards and have to be loaded
// again before the next showing.
void TFCad_GetInfo::ResetForNextShowing() {
  TB_AlphaBlend->hide();
  {
    // With the signal blocked TrackBar1Change does not run. The edit is set separately below,
    // which is needed in any case, because a slider already at 100 would emit nothing.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(100);
  }
  E_Per->SetText("100");
  E_Per->SetValue(100);
  // New rows rather than rows put back one property at a time: a row property the
  // loader or an edit sets and a reset forgot would carry one selection into the next.
  PG_CadInfo->Items().Clear();
  AddInfoRows(*PG_CadInfo);
  ConnectRowEvents();
  FChanged.fill(false);
  FOnlyText = FLayerSame = FPenSame = false;
  FEnv = TDrawData();
  FLinePatternCount = 0;
  FLinePatterns = TLinePatTable();
  FFillImageIndex.fill(0);
  FBlocks = nullptr;
  FBlockCount = 0;
  FBlockIndex = -1;
  FontList.clear();
  FormTag = 0;
  FormCreate();
}

// Works once per showing: 99 marks it as done, and FormClose or a reset clears the mark. Without
// it a later activation, such as a return from another window, would wipe the change flags in
// mid-edit.
void TFCad_GetInfo::FormActivate() {
  if (FormTag == 99) return;
  FormTag = 99;
  // Flags raised before the showing are dropped, so that edits made from now on are what counts;
  // index 0 is left as it is.
  for (std::size_t i = 1; i < FChanged.size(); ++i) FChanged[i] = false;
  // Centres the opacity window across the dialog, a third of the way down. A dialog frame at x =
  // 100 and 340 wide with a 260 wide tool window gives x = 100 + 80 / 2 = 140.
  const QRect f = frameGeometry();
  TB_AlphaBlend->move(f.left() + (f.width() - TB_AlphaBlend->frameGeometry().width()) / 2, f.top() + f.height() / 3);
}

void TFCad_GetInfo::FormClose() { FormTag = 0; }

void TFCad_GetInfo::FormDestroy() {
  FontList.clear();
  FAreas.clear();
}

void TFCad_GetInfo::TrackBar1Change() { E_Per->SetValue(TrackBar1->value()); }

void TFCad_GetInfo::BB_CancelClick() { TB_AlphaBlend->hide(); }

// For patterns 2 to 7 the second colour is labelled as a background colour and the background
// switch can be used; other patterns get the wording "color 2" and a disabled switch. It has to
// follow a change of pattern, or the labels no longer fit it.
void TFCad_GetInfo::SetFillPatternKeys(std::uint8_t Pattern) {
  const bool hatch = Pattern >= 2 && Pattern <= 7;
  Row("PG_Fill2Col").SetKey(hatch ? "塗りつぶし背景色" : "塗りつぶし色2");
  Row("PG_Fill2UseColSw").SetKey(hatch ? "適用塗りつぶし背景色" : "適用塗りつぶし色2");
  Row("PG_FillBGUseSW").SetEnabled(hatch);
}

// The reference is good until the rows are cleared, so it must not be kept across
// ResetForNextShowing.
TPropGridItem& TFCad_GetInfo::Row(const char* Name) const { return InfoRow(*PG_CadInfo, Name); }

// Blocks until the dialog ends and gives 1 for OK; Esc and the close box give 2 just as Cancel
// does. FormClose comes after exec so that the next showing activates afresh even without a reset.
int TFCad_GetInfo::ShowModal() {
  const int result = exec();
  FormClose();
  return result == QDialog::Accepted ? 1 : 2;
}

bool TFCad_GetInfo::event(QEvent* Event) {
  // The first showing counts as the first activation: offscreen and on some window
  // managers a dialog is never activated.
  if (Event->type() == QEvent::WindowActivate || Event->type() == QEvent::Show) FormActivate();
  return QDialog::event(Event);
}

void TFCad_GetInfo::closeEvent(QCloseEvent* Event) {
  TB_AlphaBlend->hide();
  QDialog::closeEvent(Event);
}
