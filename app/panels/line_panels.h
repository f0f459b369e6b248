#pragma once
// The option panel forms of the line, double line, point and measuring commands: the
// distance (1), angle (2), end-symbol (3), numeric point-entry (4), point (6), width
// (12), line-input (17) and measuring (18) forms.

// Registers their factories with the panel table, so that the host creates them when a
// command needs them. The program does it once at start; tests that use these forms
// call it too.
void RegisterLinePanels();
