#pragma once
// Checks that the bytes of a picture are a BMP or ICO file that the platform can show, so that a
// broken picture stops the build instead of failing at run time. Each check returns an empty text
// for a good file and otherwise says what is wrong.

#include <cstdint>
#include <string>
#include <vector>

class ImageValidator
{
public:
    // A BMP file: BITMAPCOREHEADER or BITMAPINFOHEADER (or a later version), 1, 4, 8, 24 or 32 bits
    // per pixel, uncompressed (32 bits may use bit fields), palette and pixels inside the file.
    static std::string checkBitmap(const std::vector<std::uint8_t>& file);
    // An ICO file: a directory of one or more images, each a PNG or an uncompressed device-
    // independent bitmap of 1, 4, 8, 24 or 32 bits with its mask, each inside the file.
    static std::string checkIcon(const std::vector<std::uint8_t>& file);
};
