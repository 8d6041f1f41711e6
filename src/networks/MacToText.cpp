#include "networks/MacToText.h"

std::string MacToText(const std::uint8_t* address)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(17, '-');
    for (int i = 0; i < 6; ++i) {
        text[3 * i] = kDigits[address[i] >> 4];
        text[3 * i + 1] = kDigits[address[i] & 0x0F];
    }
    return text;
}
