#pragma once
// The companion programs of the drawing program, found in the program folder by the
// names this build gives them ("KVE_STD", "KVE_COL", "KVE_EX", "KVQ_Hai"); a name
// with the Windows extension ".exe" is taken as well.

#include <string>

// The program file of Name in the program folder, "" when it is not installed.
std::string CompanionProgram(const std::string& Name);
