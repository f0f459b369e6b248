#pragma once
// What an export tells the user once it has saved: the elements the file was written
// without, so that no one loses them unknowingly.

#include <cstdint>
#include <string>

// The note on auxiliary lines left out of a JWW, JWC or DXF file because the setting
// "ＤＸＦ補助線出力SW" is off ("" for none), naming the setting as the settings program
// shows it.
std::string AuxLinesLeftOutNote(std::int64_t Count);
