/*
 * Prints six bytes into a local buffer and returns them as a string.
 */
#include "networks/MacToText.h"

#include <cstdio>

std::string MacToText(const std::uint8_t* address)
{
    // Twelve digits, five hyphens and the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}
