#pragma once
// Byte classes of Shift-JIS (code page 932): the one definition every layer uses when
// it must not split a double-byte character.

inline bool IsSjisLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
inline bool IsSjisTrailByte(unsigned char B) { return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC); }
