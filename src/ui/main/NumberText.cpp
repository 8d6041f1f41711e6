#include "ui/main/NumberText.h"

#include <charconv>

std::string formatFixed(double value, int decimals)
{
    char text[400]; // enough for any double in fixed notation with a few decimals
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}
