#pragma once
// The option panel forms of the rectangle, polygon and circle commands: the size (7),
// arc (11) and fill (13) forms.

// Registers their factories with the panel table (once at start; tests that use these
// forms call it too).
void RegisterShapePanels();
