#pragma once
// Whether Esc has input of the running command to take back (a step, an open text box,
// a held text, picked boundaries); a command that holds none is left by Esc.

class TFCadSub;

bool HoldsInputForEsc(TFCadSub& Host);
