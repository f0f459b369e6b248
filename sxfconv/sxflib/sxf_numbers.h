#pragma once
// Numbers as both SXF files write them: reals in fixed decimals, never an exponent, with
// the fewest digits that read back to the same double and always a decimal point
// ("0.00001", "15500.0"; magnitudes below 1e-15 as 0.0), and the tolerant parsers of the
// readers (which take an exponent too).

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
