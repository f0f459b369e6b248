#pragma once
// The keyboard of the numeric fields (combos and edits) on the command host and the
// option panels: the typed characters go through the host's shared key filter, the
// field's focus through its shared focus handler, and leaving the field gives the main
// window's edit shortcuts back.

#include <functional>

class QWidget;
class TPanelHost;

// The character a key stands for as the filters see it (8 Backspace, 13 Enter, 27 Esc,
// a printable ASCII character, 1 for any other character); 0 for keys that type
// nothing (arrows, function keys) and for keys held with Ctrl or Alt, so that the
// field's own Ctrl+C, Ctrl+V and Ctrl+Z still work.
class QKeyEvent;
char NumericKeyChar(const QKeyEvent& Key);

// Binds Field (an editable combo is bound through its line edit) to the host's
// CB_Enter and, for its keys, to OwnKeys when given, else to the host's
// CB_NumKeyPress. A handler returns true when it swallowed the key. The binding checks
// that the host still exists before it calls it, as a field moved into the main
// window's bars may outlive the host by a moment at the program's end.
void BindNumericField(TPanelHost& Host, QWidget* Field, std::function<bool(char& Key)> OwnKeys = nullptr);
