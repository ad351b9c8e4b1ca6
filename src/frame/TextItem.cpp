/*
 * Parses an item digit by digit in 64 bits, storing the value only after the last digit passes.
 */
#include "frame/TextItem.h"

#include <string>

bool ReadWholeUnsigned(std::istream& in, uint32_t& value)
{
    std::string item;
    if (!(in >> item))
        return false;
    uint64_t number = 0;
    for (char c : item) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        // Tested after each digit, so number peaks at 42949672959, far below the 64-bit limit,
        // however long the item.
        if (number > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}
