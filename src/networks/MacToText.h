#pragma once
// The text form of a six-byte hardware address, as every window of Kiv shows addresses.

#include <cstdint>
#include <string>

// The six bytes in their stored order as "%02x-%02x-%02x-%02x-%02x-%02x": lower-case
// hexadecimal, two digits each, separated by hyphens, 17 characters in all.
std::string MacToText(const std::uint8_t* address);
