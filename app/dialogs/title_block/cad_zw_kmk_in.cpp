// The title-block item dialog and its presets.
#include "app/dialogs/title_block/cad_zw_kmk_in.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/system_helpers.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace {

// Edits the texts of the title-block items, one per table row, and keeps sets of them as named
// presets, each an ini file in the settings folder. The first showing reads the item names and
// sizes the table; from then on any change of the combo's text tries to load the preset of that
// name into the text column. Registering and deleting share one handler, told apart by its
// argument. Code that changes the combo itself blocks its signals, since a preset would otherwise
// be loaded over the user's texts. Names are checked before they are used as file names.
QString Q(const std::string& S) { return SjisToQString(S); }

// Fallbacks for items 1 to 13 when the ini file names none; later items fall back to "未使用".
const char* const DefaultItemNames[13] = {"工事名称", "工事場所", "設計",     "元請け",   "担当者",   "日付", "代理店名",
                                          "代理店住所", "代理店TEL", "代理店FAX", "図面名", "図番", "縮尺"};
constexpr int MaxItems = 50;
constexpr const char* PresetSection = "記入項目";

// ListPresets cuts the name back out by length, three characters in front and four behind, so
// prefix and extension must keep their sizes or change there too.
std::string PresetFile(const std::string& Name) { return SettingsDir + "_JZ" + Name + ".Ini"; }

// Strips control characters as well as blanks at both ends, and a text of nothing else becomes
// empty. The unsigned casts matter: with a signed char, Shift-JIS bytes from 0x80 up would be
// negative and be cut off as blanks.
std::string Trimmed(const std::string& S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

}  // namespace

// Decides whether a name may become part of a preset's path; loading, registering and deleting all
// ask it first. Empty names, a leading dot and ".." anywhere are refused before the bytes are
// looked at one by one.
bool IsSafePresetName(const std::string& Name) {
  if (Name.empty() || Name[0] == '.' || Name.find("..") != std::string::npos) return false;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    // A Shift-JIS lead byte takes its trail byte along: 0x5C there is no delimiter.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      // "表" is 0x95 0x5C: the lead byte skips the second one, which would otherwise be refused as
      // a backslash.
      ++i;
      continue;
    }
    if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == 0x7F) return false;
  }
  return true;
}

TFCadZwKmkIn::TFCadZwKmkIn(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FCadZwKmkIn"));
  setWindowTitle(Q("用紙内固定位置記入項目設定"));
  auto* layout = new QVBoxLayout(this);
  SG_ZWText = new QTableWidget(0, 3, this);
  SG_ZWText->setObjectName(QStringLiteral("SG_ZWText"));
  SG_ZWText->setHorizontalHeaderLabels({QString(), Q("記入項目"), Q("記入文字列")});
  SG_ZWText->verticalHeader()->hide();
  SG_ZWText->verticalHeader()->setDefaultSectionSize(18);
  SG_ZWText->setColumnWidth(0, 18);
  SG_ZWText->setColumnWidth(1, 74);
  SG_ZWText->setColumnWidth(2, 459);
  SG_ZWText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SG_ZWText->setInputMethodHints(Qt::ImhPreferLatin);
  layout->addWidget(SG_ZWText);
  auto* presets = new QHBoxLayout;
  Label32 = new QLabel(Q("記入項目初期値"), this);
  CB_Init = new QComboBox(this);
  CB_Init->setObjectName(QStringLiteral("CB_Init"));
  CB_Init->setEditable(true);
  CB_Init->setMinimumWidth(200);
  BB_IniSaveDtl = new QPushButton(Q("登録"), this);
  BB_IniSaveDtl->setObjectName(QStringLiteral("BB_IniSaveDtl"));
  BB_IniDelDtl = new QPushButton(Q("削除"), this);
  BB_IniDelDtl->setObjectName(QStringLiteral("BB_IniDelDtl"));
  presets->addWidget(Label32);
  presets->addWidget(CB_Init, 1);
  presets->addWidget(BB_IniSaveDtl);
  presets->addWidget(BB_IniDelDtl);
  layout->addLayout(presets);
  auto* buttons = new QHBoxLayout;
  BB_OK = new QPushButton(Q("現在の図枠設定で初期化"), this);
  BB_OK->setObjectName(QStringLiteral("BB_OK"));
  BB_Can = new QPushButton(Q("ｷｬﾝｾﾙ"), this);
  BB_Can->setObjectName(QStringLiteral("BB_Can"));
  buttons->addStretch(1);
  buttons->addWidget(BB_OK);
  buttons->addWidget(BB_Can);
  layout->addLayout(buttons);
  QObject::connect(BB_OK, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(BB_Can, &QPushButton::clicked, this, [this] { reject(); });
  QObject::connect(BB_IniSaveDtl, &QPushButton::clicked, this, [this] { BB_IniSaveDtlClick(1); });
  QObject::connect(BB_IniDelDtl, &QPushButton::clicked, this, [this] { BB_IniSaveDtlClick(2); });
  QObject::connect(CB_Init, &QComboBox::currentTextChanged, this, [this] { CB_InitChange(); });
  // Held in a member so that the question can be replaced. It returns false when the user cancels
  // and then leaves Name unchanged.
  AskPresetName = [this](std::string& Name) {
    bool ok = false;
    const QString got = QInputDialog::getText(this, Q("設定初期値ファイル登録"), Q("作成した設定ファイルの登録名"),
                                              QLineEdit::Normal, Q(Name), &ok);
    if (ok) Name = QStringToSjis(got);
    return ok;
  };
  ListPresets();
  resize(583, 346);
}

void TFCadZwKmkIn::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormActivate();
}

void TFCadZwKmkIn::FormActivate() {
  // showEvent comes here on each showing; the mark lets the names be loaded only on the first.
  if (Tag != 0) return;
  Tag = 99;
  LoadItemNames();
}

// Counts the heading as row 0, so the items are rows 1 to RowCount() - 1: a table of 14 items
// gives 15. Cell and SetCell take the same numbering and subtract 1 for the widget.
int TFCadZwKmkIn::RowCount() const { return SG_ZWText->rowCount() + 1; }

std::string TFCadZwKmkIn::Cell(int Col, int Row) const {
  const QTableWidgetItem* item = SG_ZWText->item(Row - 1, Col);
  return item ? QStringToSjis(item->text()) : std::string();
}

void TFCadZwKmkIn::SetCell(int Col, int Row, const std::string& Text) {
  // Rows outside the table are ignored, the heading row 0 included.
  if (Row < 1 || Row > SG_ZWText->rowCount()) return;
  QTableWidgetItem* item = SG_ZWText->item(Row - 1, Col);
  // Cells of rows added by setRowCount have no item until one is set; the table then owns it.
  if (!item) {
    item = new QTableWidgetItem;
    SG_ZWText->setItem(Row - 1, Col, item);
  }
  item->setText(Q(Text));
  // Number and item name are fixed; only the text in column 2 can be typed over.
  if (Col < 2) {
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignCenter);
  } else {
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void TFCadZwKmkIn::LoadItemNames() {
  TIniFile ini(SettingsDir + "zuwaku.ini", TIniMode::InMemory);
  // With no count in the file there are 14 rows: the 13 default names and one "未使用".
  int n = ini.ReadInteger("図面枠記入項目数", "項目名数", 14);
  // The drawing carries at most 50 texts.
  n = std::max(0, std::min(n, MaxItems));
  // Texts typed before the names were loaded stay in their rows.
  SG_ZWText->setRowCount(n);
  for (int i = 1; i <= n; ++i) {
    const std::string def = i <= 13 ? DefaultItemNames[i - 1] : "未使用";
    SetCell(0, i, std::to_string(i));
    SetCell(1, i, ini.ReadString("図面枠記入項目名", "項目名" + std::to_string(i), def));
    if (!SG_ZWText->item(i - 1, 2)) SetCell(2, i, std::string());
  }
}

void TFCadZwKmkIn::ListPresets() {
  // Adding the first entry to an empty combo selects it, which would load that preset into the
  // table.
  const QSignalBlocker block(CB_Init);
  CB_Init->clear();
  for (const std::string& f : FindMatchingFiles(SettingsDir + "_JZ*.ini", true)) {
    const std::string name = ExtractFileName(f);
    // "_JZA.ini" has 8 characters, and substr(3, 1) gives "A"; a file called just "_JZ.ini" has 7
    // and is left out, as it carries no name.
    if (name.size() > 7) CB_Init->addItem(Q(name.substr(3, name.size() - 7)));
  }
  CB_Init->setCurrentIndex(-1);
  CB_Init->setEditText(QString());
}

// Runs on each keystroke too, as the combo is editable. A half-typed name without a file changes
// nothing in LoadPreset, and an empty one is dropped here, so clearing the box keeps the texts.
void TFCadZwKmkIn::CB_InitChange() {
  const std::string name = Trimmed(QStringToSjis(CB_Init->currentText()));
  if (!name.empty()) LoadPreset(name);
}

void TFCadZwKmkIn::LoadPreset(const std::string& Name) {
  if (!IsSafePresetName(Name) || !FileExists(PresetFile(Name))) return;
  TIniFile ini(PresetFile(Name), TIniMode::InMemory);
  // A row for which the preset has no entry is emptied, so texts of the previous preset do not
  // linger among the new ones.
  for (int r = 1; r < RowCount(); ++r) SetCell(2, r, ini.ReadString(PresetSection, "項目" + std::to_string(r), ""));
}

bool TFCadZwKmkIn::SavePreset(const std::string& Name) {
  TIniFile ini(PresetFile(Name), TIniMode::InMemory);
  for (int r = 1; r < RowCount(); ++r) ini.WriteString(PresetSection, "項目" + std::to_string(r), Cell(2, r));
  // A failure is reported here, so the caller has only to stop.
  if (ini.UpdateFile()) return true;
  CadMessageDlg("設定ファイル " + PresetFile(Name) + " を保存できませんでした", mtError, {mbOK}, 0, this);
  return false;
}

// 1 registers the present texts under a name; any other value deletes the selected preset.
void TFCadZwKmkIn::BB_IniSaveDtlClick(int SenderTag) {
  if (SenderTag == 1) {
    std::string name = QStringToSjis(CB_Init->currentText());
    if (!AskPresetName || !AskPresetName(name)) return;
    // CB_InitChange trims what it looks up, so a name stored with outer blanks could not be found
    // again.
    name = Trimmed(name);
    if (name.empty()) {
      CadMessageDlg("設定ファイル名を入力してください", mtInformation, {mbOK}, 0, this);
      return;
    }
    // The name becomes a file of the settings folder: it may not lead out of it.
    if (!IsSafePresetName(name)) {
      CadMessageDlg("設定ファイル名に使用できない文字が含まれています", mtInformation, {mbOK}, 0, this);
      return;
    }
    // Any listed preset of that name is overwritten only when the user agrees.
    int listed = -1;
    for (int i = 0; i < CB_Init->count(); ++i)
      if (SameTextAscii(QStringToSjis(CB_Init->itemText(i)), name)) listed = i;
    if (listed >= 0) name = QStringToSjis(CB_Init->itemText(listed));  // the listed file's own spelling
    // The file is looked for as well, since one may have appeared after the list was built.
    if (listed >= 0 || FileExists(PresetFile(name))) {
      if (CadMessageDlg("同一名の初期設定が存在します。\r設定 " + name + " を上書きしますか？", mtConfirmation,
                        {mbOK, mbCancel}, 0, this) != mrOk)
        return;
    }
    if (!SavePreset(name)) return;
    // Changing the list and its text would otherwise run CB_InitChange and read the preset
    // straight back.
    const QSignalBlocker block(CB_Init);
    if (listed < 0) CB_Init->addItem(Q(name));
    CB_Init->setEditText(Q(name));
    return;
  }
  const int index = CB_Init->currentIndex();
  // An editable combo keeps its index while other text is typed: with "A" selected and "B" in the
  // box, going on would delete "A".
  if (index < 0 || CB_Init->itemText(index) != CB_Init->currentText()) {
    CadMessageDlg("削除する初期値を選んでください", mtInformation, {mbOK}, 0, this);
    return;
  }
  const std::string name = QStringToSjis(CB_Init->itemText(index));
  if (CadMessageDlg("初期設定 " + name + " を削除しますか", mtConfirmation, {mbOK, mbCancel}, 0, this) != mrOk)
    return;
  {
    // Removing the current entry makes a neighbour current, and its preset would then replace the
    // texts in the table.
    const QSignalBlocker block(CB_Init);
    CB_Init->removeItem(index);
    CB_Init->setCurrentIndex(-1);
    CB_Init->setEditText(QString());
  }
  // A name that fails the check never reaches the deletion and gives the same message as a failed
  // one.
  if (!IsSafePresetName(name) || !DeleteToRecycleBin(PresetFile(name), 0, this))
    CadMessageDlg("ファイルの削除に失敗しました！", mtError, {mbOK}, 0, this);
}
