#pragma once
// The general float text of float_text.h written into a caller's character buffer, for
// writers that put millions of numbers into one output text.

// Room FloatToCharsGeneral needs at Out.
constexpr int kGeneralCharsRoom = 32;

// Writes FloatToStrGeneral(X) (15 significant digits) at Out and returns the end of the
// text; no terminator is written.
char* FloatToCharsGeneral(char* Out, double X);
