#pragma once
// Reading the whitespace-separated items of the game's text files.

#include <cstdint>
#include <istream>

// Reads the next item, which must be all decimal digits and fit in 32 bits.
// The stream's own number reading would stop inside "2+1" or "32x" and leave
// the rest as the next item, and would wrap "-32" around to 4294967264.
// Returns false when the item is missing or not such a number; value is then
// unchanged.
bool ReadWholeUnsigned(std::istream& in, uint32_t& value);
