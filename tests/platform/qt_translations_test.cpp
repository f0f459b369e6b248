// Qt's own texts in Japanese after a program loaded Qt's translations at start: the file
// dialogs' labels and standard buttons, the colour dialog and the text queries.
#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/qt_translations.h"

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
  {
    // The colour dialog of the settings programs and the name queries' buttons.
    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    const auto* buttons = colours.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // "OK" stays "OK" in Japanese; the other buttons ("キャンセル") are translated.
    auto translated = [](const QDialogButtonBox& Box) {
      int japanese = 0;
      for (QAbstractButton* b : Box.buttons()) {
        const QString t = QString(b->text()).remove(QLatin1Char('&'));
        if (HasJapanese(t)) ++japanese;
        else EXPECT_EQ(t, QStringLiteral("OK"));
      }
      return japanese;
    };
    EXPECT_GE(translated(*buttons), 1);
    QInputDialog query;
    query.setOption(QInputDialog::UsePlainTextEditForTextInput, false);
    query.show();
    const auto* queryButtons = query.findChild<QDialogButtonBox*>();
    ASSERT_NE(queryButtons, nullptr);
    EXPECT_GE(translated(*queryButtons), 1);
    query.hide();
  }
  // The other tests keep Qt's own texts.
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  QLocale::setDefault(saved);
}

}  // namespace
