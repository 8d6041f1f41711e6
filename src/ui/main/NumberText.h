#pragma once
// Numbers as the main window shows them.

#include <string>

// `value` with `decimals` digits after a "." and nothing else, as printf's "%.*f" writes it in
// the C locale (correctly rounded). The desktop's locale never changes the decimal mark: the
// toolkit puts the process into the user's locale when it starts, LC_NUMERIC included, and these
// texts must read the same on every desktop.
std::string formatFixed(double value, int decimals);
