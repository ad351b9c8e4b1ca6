#include "frame/TextItem.h"

#include <charconv>
#include <string>
#include <system_error>

bool ReadWholeUnsigned(std::istream& in, uint32_t& value)
{
    std::string item;
    if (!(in >> item))
        return false;
    // An unsigned from_chars takes digits only: no sign, no spaces, no prefix.
    uint32_t number = 0;
    const char* end = item.data() + item.size();
    const std::from_chars_result read = std::from_chars(item.data(), end, number);
    if (read.ec != std::errc() || read.ptr != end)
        return false;
    value = number;
    return true;
}
