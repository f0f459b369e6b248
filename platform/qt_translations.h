#pragma once
// Qt's own texts (the file dialogs' labels, the standard buttons, the context menus of
// the edit boxes) in Japanese, as the rest of the program speaks.

class QCoreApplication;

// Loads Qt's Japanese translations from Qt's translations folder into App and makes
// Japanese the default locale; false when the translation files are not installed (Qt
// then keeps its English texts).
bool InstallQtTranslations(QCoreApplication& App);
