#pragma once
// "環境設定のバックアップ" / "環境設定の復元": takes the archive's name, checks what can be
// checked now, and records the request; the main window closes and does the work.

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TQcomm;

class TFEnvBackup : public QDialog {
public:
  explicit TFEnvBackup(QWidget* Owner = nullptr);
  ~TFEnvBackup() override;

  QLabel* lbl1 = nullptr;
  QLineEdit* E_File = nullptr;
  QPushButton* btnfile = nullptr;
  QPushButton* btn1 = nullptr;
  QPushButton* btn2 = nullptr;
  QLabel* lbl2 = nullptr;
  int Tag = 0;

  void SetMode(int Mode);
  int Mode() const { return FMode; }
  void UpdateLayout();
  void FormActivate();
  void btn1Click(int SenderTag);
  void E_FileChange();
  // True (after its message) while a settings program answers on the message link.
  bool SettingsProgramsRunning();

  // The backup's default name for a day: documents folder + "Kivad_ENV-yyyymmdd.ZIP".
  static std::string DefaultBackupName(const QDate& Day);
  static std::string DefaultFolder();

  // Shows the dialog modally, or hands it to ExecHook (tests); returns the result.
  int Run();
  static std::function<int(TFEnvBackup&)> ExecHook;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  int FMode = -1;
  bool OverwriteAsked = false;
  std::unique_ptr<TQcomm> Link;
};
