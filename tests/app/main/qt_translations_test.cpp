// Qt's own texts in Japanese: the file dialogs' labels and standard buttons after the
// program loaded Qt's translations at start.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/main/qt_translations.h"

namespace {

bool HasJapanese(const QString& Text) {
  for (QChar c : Text)
    if (c.unicode() >= 0x3000) return true;
  return false;
}

TEST(QtTranslations, FileDialogsSpeakJapanese) {
  const QLocale saved;
  ASSERT_TRUE(InstallQtTranslations(*qApp)) << "qt6-translations-l10n (scripts/deps) is missing";
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
  {
    QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("*.kvd"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* name = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(HasJapanese(name->text())) << name->text().toStdString();
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton* b : buttons->buttons()) EXPECT_TRUE(HasJapanese(b->text())) << b->text().toStdString();
  }
  // The other tests keep Qt's own texts.
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  QLocale::setDefault(saved);
}

}  // namespace
