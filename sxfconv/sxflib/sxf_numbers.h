#pragma once
// Numbers as both SXF files write them: reals in the shortest text that reads back to the
// same double, always with a decimal point (ISO 10303-21 real syntax, "1.0E-05"), and the
// tolerant parsers of the readers.

#include <cstdint>
#include <string>
#include <string_view>

namespace sxflib {

void AppendReal(std::string& Out, double X);
void AppendInt(std::string& Out, std::int64_t X);
// Whole text (blanks around it allowed) as a finite real; false otherwise.
bool ParseReal(std::string_view Text, double& X);
// Whole text as an integer in the int32 range; a real with an integral value is taken.
bool ParseInt(std::string_view Text, std::int32_t& X);

}  // namespace sxflib
