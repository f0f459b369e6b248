#pragma once
// The lists of named settings sets on the forms of both settings programs, with their
// save and delete buttons: the rules for a new set's name, the limit of 100 names, the
// question before an existing set is overwritten or a set deleted. What a set holds and
// how it is written belong to the form (named_sets.h has the files).

#include <functional>
#include <string>

class QComboBox;
class QWidget;

constexpr int MaxSetNames = 100;

struct TNamedSetKind {
  const char* Prefix;       // "_A", "_C" ...
  const char* Ext;          // the extension of the file that is listed
  const char* Caption;      // of the name query
  const char* Prompt;
  const char* Word;         // "初期設定 ", "色設定 " ... in the questions
  const char* ChooseFirst;  // shown when delete is pressed without a name
  bool WithInb;             // a whole set: its ".inb" of the same name goes with it
};

// The names of the kind's set files in the settings folder, in the order the file
// system returns them (prefix and the four-character extension taken off).
void FillNamedSetList(QComboBox& List, const TNamedSetKind& Kind);

using TAskSetNameEvent = std::function<bool(const std::string& Caption, const std::string& Prompt,
                                            const std::string& Preset, std::string& Name)>;
// The text query; false when cancelled.
bool AskSetNameDialog(QWidget* Owner, const std::string& Caption, const std::string& Prompt, const std::string& Preset,
                      std::string& Name);

// The save button: asks for the name (preset to the list's text). An empty name beeps;
// a name beginning with the prefix, or one that could not be a file name right inside
// the settings folder (separators, "..", control and reserved characters), is refused
// with an error. A new name is added when the list holds fewer than 100 (with 100
// nothing happens), written and selected; an existing one is selected and written after
// the question. Write's errors are shown.
void SaveNamedSet(QWidget* Owner, QComboBox& List, const TNamedSetKind& Kind, const TAskSetNameEvent& Ask,
                  const std::function<void(const std::string& Name)>& Write);

// The delete button: without a name the kind's hint; otherwise, after the question, a
// listed name leaves the list and its file (a whole set: both files) goes to the trash.
// A typed name that is not listed removes nothing.
void DeleteNamedSet(QWidget* Owner, QComboBox& List, const TNamedSetKind& Kind);
