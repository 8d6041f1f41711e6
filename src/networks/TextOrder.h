#pragma once
// The order of names and other texts in the lists: byte by byte, with the letter case of the ASCII
// letters ignored, as a multibyte comparison in the C locale does. Every other byte (UTF-8
// sequences included) compares by its value, so that the order is the same on every desktop.

#include <string_view>

// -1, 0 or 1 as `a` comes before, with or after `b`; a text comes after its own beginning.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);
