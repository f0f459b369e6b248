/*
 * Collects a request to back up or restore the environment settings and leaves it in the shared
 * EnvRestore record, ending with mrYes once the user has agreed. SetMode chooses between the two
 * jobs, and UpdateLayout then rewrites the captions, the offered name and the button tags. The
 * three buttons all lead to btn1Click, which picks its action by the tag the pressed button holds
 * at that moment. Both jobs first ask over the message link whether a settings program runs, and
 * go no further if one answers.
 */
#include "app/dialogs/env_backup/env_backup_dialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>

#include "components/commands/qcomm.h"
#include "model/environment/env_backup.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

std::function<int(TFEnvBackup&)> TFEnvBackup::ExecHook;

namespace {
QString Qs(const std::string& Sjis) { return SjisToQString(Sjis); }
// Asks whether a link partner runs.
constexpr std::uint32_t IsRunningMessage = 9217;
}  // namespace

TFEnvBackup::TFEnvBackup(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FEnvBackup"));
  setFixedSize(417, 129);
  lbl1 = new QLabel(this);
  lbl1->setGeometry(12, 12, 120, 20);
  E_File = new QLineEdit(this);
  E_File->setObjectName(QStringLiteral("E_File"));
  E_File->setGeometry(12, 34, 310, 24);
  btnfile = new QPushButton(Qs("参照..."), this);
  btnfile->setObjectName(QStringLiteral("btnfile"));
  btnfile->setGeometry(328, 34, 77, 24);
  btn1 = new QPushButton(this);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn1->setGeometry(236, 92, 84, 28);
  btn2 = new QPushButton(Qs("閉じる"), this);
  btn2->setObjectName(QStringLiteral("btn2"));
  btn2->setGeometry(324, 92, 84, 28);
  btn2->setProperty("Tag", 99);
  lbl2 = new QLabel(this);
  lbl2->setObjectName(QStringLiteral("lbl2"));
  lbl2->setGeometry(12, 62, 220, 60);
  lbl2->setStyleSheet(QStringLiteral("color: red"));
  // The tag is read at the click, not when the connection is made, because UpdateLayout retags two
  // of the buttons with the mode: btn1 sends 1 for a backup and 2 for a restore, btnfile 11 and
  // 12.
  for (QPushButton* b : {btn1, btnfile, btn2})
    QObject::connect(b, &QPushButton::clicked, this, [this, b] { btn1Click(b->property("Tag").toInt()); });
  QObject::connect(E_File, &QLineEdit::textEdited, this, [this] { E_FileChange(); });
  SetMode(0);
  OverwriteAsked = false;
}

// Defined here, where qcomm.h makes TQcomm a complete type; the header only declares it, and the
// unique_ptr in Link cannot delete an incomplete type.
TFEnvBackup::~TFEnvBackup() = default;

int TFEnvBackup::Run() { return ExecHook ? ExecHook(*this) : exec(); }

void TFEnvBackup::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (Tag != 99) FormActivate();
}

// Creates the message link once. SettingsProgramsRunning calls this as well, so Link exists even
// when Run went to ExecHook and no show event came; a repeated call finds Link set and keeps it.
void TFEnvBackup::FormActivate() {
  Tag = 99;
  if (!Link) {
    Link = std::make_unique<TQcomm>();
    Link->SetID("Kivado");
  }
}

void TFEnvBackup::SetMode(int Mode) {
  // FMode starts at -1, so the constructor's SetMode(0) passes this test and fills the controls.
  // Choosing the mode already shown does nothing, which keeps a name the user has typed.
  if (Mode == FMode) return;
  FMode = Mode;
  UpdateLayout();
}

std::string TFEnvBackup::DefaultFolder() {
  return IncludeTrailingPathDelimiter(
      OsPathToProgramPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString()));
}

// Month and day are padded to two digits, so the names sort by day. A second backup on one day
// gets the same name and so meets the overwrite question in btn1Click.
std::string TFEnvBackup::DefaultBackupName(const QDate& Day) {
  return DefaultFolder() + "Kivad_ENV-" + Day.toString(QStringLiteral("yyyyMMdd")).toStdString() + ".ZIP";
}

void TFEnvBackup::UpdateLayout() {
  if (FMode == 1) {
    setWindowTitle(Qs("環境設定の復元"));
    lbl1->setText(Qs("復元ファイル名："));
    btn1->setText(Qs("復元"));
    E_File->setText(Qs(EnvRestore.RestoreFile.empty() ? DefaultFolder() + "Kivad_ENV.ZIP" : EnvRestore.RestoreFile));
    lbl2->setText(Qs("※復元ボタンを押すとKivadoが自動的に終了し\n　復元処理が実行されます。"));
    btn1->setProperty("Tag", 2);
    btnfile->setProperty("Tag", 12);
  } else {
    setWindowTitle(Qs("環境設定のバックアップ"));
    lbl1->setText(Qs("保存ファイル名："));
    btn1->setText(Qs("バックアップ"));
    E_File->setText(Qs(EnvRestore.BackupFile.empty() ? DefaultBackupName(QDate::currentDate()) : EnvRestore.BackupFile));
    lbl2->setText(Qs("※バックアップボタンを押すとKivadoが自動的に終了し\n　バックアップ処理が実行されます。"));
    btn1->setProperty("Tag", 1);
    btnfile->setProperty("Tag", 11);
  }
}

// Connected to textEdited, which Qt sends for the user's typing but not for setText, so only
// typing makes the overwrite question due again.
void TFEnvBackup::E_FileChange() { OverwriteAsked = false; }

bool TFEnvBackup::SettingsProgramsRunning() {
  FormActivate();
  const struct {
    const char* Id;
    const char* Message;
  } programs[] = {{"Kivado-ENV-STD", "動作環境設定が起動しています終了してください"},
                  {"Kivado-ENV-COL", "画面表示設定が起動しています終了してください"}};
  // Stops at the first program that answers, so one call shows at most one message.
  for (const auto& p : programs)
    if (Link->Send(p.Id, IsRunningMessage, 0, 0)) {
      CadMessageDlg(p.Message, mtError, {mbOK}, 0, this);
      return true;
    }
  return false;
}

void TFEnvBackup::btn1Click(int SenderTag) {
  const std::string file = QStringToSjis(E_File->text());
  // Any result other than Yes counts as a refusal.
  const auto ask = [this](const std::string& Text) { return CadMessageDlg(Text, mtWarning, mbYesNo, 0, this) == mrYes; };
  switch (SenderTag) {
    case 1: {
      if (SettingsProgramsRunning()) return;
      if (file.empty()) {
        CadMessageDlg("ファイル名が指定されていません", mtWarning, {mbOK}, 0, this);
        return;
      }
      if (!OverwriteAsked && FileExists(file) && !ask(file + " は既に存在します。\r上書きしますか？")) return;
      // An empty question means the size needs no confirmation.
      const std::string question = EnvBackupSizeQuestion(EnvBackupSize(SettingsDir, FrameDir));
      if (!question.empty() && !ask(question)) return;
      // Stored before the last question, so a No still leaves the name for UpdateLayout to offer
      // later. The request itself is DoBackup, set only on Yes.
      EnvRestore.BackupFile = file;
      if (ask("環境設定のバックアップを行います。\r処理を実行しますか？\r(Kivadoは自動的に終了します。)")) {
        EnvRestore.DoBackup = true;
        done(mrYes);
      }
      return;
    }
    case 2: {
      if (SettingsProgramsRunning()) return;
      if (!FileExists(file)) {
        EnvSystemMessage("指定されたファイルが見つかりません", "エラー", idiMessageError);
        return;
      }
      bool foreign = false;
      std::string frames;
      // A false result leaves the dialog open with nothing recorded, so another archive can be
      // chosen.
      if (!CheckRestoreArchive(file, foreign, frames)) return;
      EnvRestore.RestoreFile = file;
      if (ask("環境設定の復元を行います。\r処理を実行しますか？\r(Kivadoは自動的に終了します。)")) {
        EnvRestore.DoRestore = true;
        done(mrYes);
      }
      return;
    }
    case 11: {
      const QString chosen = QFileDialog::getSaveFileName(this, QString(), E_File->text(), QStringLiteral("ZIP Files(*.zip *.ZIP)"));
      if (chosen.isEmpty()) return;
      // The ending is compared without regard to case: "a.zip" stays as it is, "a" becomes
      // "a.ZIP".
      E_File->setText(chosen.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".ZIP"));
      OverwriteAsked = true;
      return;
    }
    case 12: {
      const QString chosen = QFileDialog::getOpenFileName(this, QString(), E_File->text(), QStringLiteral("ZIP Files(*.zip *.ZIP)"));
      if (!chosen.isEmpty()) E_File->setText(chosen);
      return;
    }
    case 99: reject(); return;
    default: return;
  }
}
