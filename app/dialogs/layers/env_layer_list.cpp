/*
 * Shows the stored layer names one to a line for editing and writes them back as Shift-JIS.
 * Building the dialog fills the memo through LoadList; confirming runs accept, where SaveList
 * turns the memo's lines into bytes with FormatLayerNameList and writes the file. A failed write
 * keeps the dialog open.
 */
#include "app/dialogs/layers/env_layer_list.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "model/environment/layer_names.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace {
QString Q(const std::string& Text) { return SjisToQString(Text); }

// Takes an unsigned char because Shift-JIS lead bytes lie above 0x80 and, as negative chars, would
// pass for blanks. Trail bytes start at 0x40, so trimming byte by byte can't cut a character in
// half.
bool IsTrimmed(unsigned char C) { return C <= ' '; }
}  // namespace

std::string FormatLayerNameList(const std::vector<std::string>& Lines) {
  std::string out;
  for (const std::string& line : Lines) {
    std::size_t b = 0, e = line.size();
    while (b < e && IsTrimmed(static_cast<unsigned char>(line[b]))) ++b;
    while (e > b && IsTrimmed(static_cast<unsigned char>(line[e - 1]))) --e;
    // A line of blanks alone ends with b at e, so blank lines in the memo don't reach the file.
    if (b == e) continue;
    out += line.substr(b, e - b);
    out += "\r\n";
  }
  return out;
}

TFEnvLayerList::TFEnvLayerList(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FEnvLayerList"));
  setWindowTitle(Q("レイヤ名リスト設定"));
  resize(290, 406);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(6, 6, 278, 356);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BB_SaveEnd = new QPushButton(Q("確定"), this);
  BB_SaveEnd->setObjectName(QStringLiteral("BB_SaveEnd"));
  BB_SaveEnd->setGeometry(104, 370, 88, 28);
  BB_CancelEnd = new QPushButton(Q("キャンセル"), this);
  BB_CancelEnd->setObjectName(QStringLiteral("BB_CancelEnd"));
  BB_CancelEnd->setGeometry(196, 370, 88, 28);
  BB_SaveEnd->setAutoDefault(false);
  BB_CancelEnd->setAutoDefault(false);
  connect(BB_SaveEnd, &QPushButton::clicked, this, &QDialog::accept);
  connect(BB_CancelEnd, &QPushButton::clicked, this, &QDialog::reject);
  LoadList();
}

void TFEnvLayerList::LoadList() {
  std::vector<std::string> names;
  LoadLayerNameList(names);
  QStringList lines;
  for (const std::string& n : names) lines << Q(n);
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

bool TFEnvLayerList::SaveList() {
  std::vector<std::string> lines;
  for (const QString& l : Memo1->toPlainText().split(QLatin1Char('\n'))) lines.push_back(QStringToSjis(l));
  const std::string bytes = FormatLayerNameList(lines);
  if (!WriteFileBytes(SettingsDir + "layerlist.ini", bytes.data(), bytes.size())) {
    CadMessageDlg("レイヤ名リストを保存できませんでした。", mtError, {mbOK});
    return false;
  }
  return true;
}

void TFEnvLayerList::accept() {
  // The base accept closes the dialog, so it waits for a successful write; after a failure the
  // memo stays as typed.
  if (SaveList()) QDialog::accept();
}
