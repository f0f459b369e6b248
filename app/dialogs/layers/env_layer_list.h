#pragma once
// "レイヤ名リスト設定": the layer-name list ("layerlist.ini" of the settings folder),
// one name a line, edited in a memo; "確定" writes the trimmed, non-empty names.

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

class TFEnvLayerList : public QDialog {
public:
  explicit TFEnvLayerList(QWidget* Owner = nullptr);
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;
  void LoadList();
  // False (after the message) when the file could not be written.
  bool SaveList();

protected:
  void accept() override;
};

// The file's bytes for Lines: each trimmed of half-width spaces and control characters
// at both ends, empty ones left out, every line ended by CR LF.
std::string FormatLayerNameList(const std::vector<std::string>& Lines);
