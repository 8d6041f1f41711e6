#pragma once
// The MD5 message digest (RFC 1321), which the 104-bit WEP key generator is defined by. It is
// used for nothing that needs a secure hash.

#include <array>
#include <cstddef>
#include <cstdint>

using Md5Digest = std::array<std::uint8_t, 16>;

// The 16-byte digest of `size` bytes at `data`.
Md5Digest Md5Of(const std::uint8_t* data, std::size_t size);
