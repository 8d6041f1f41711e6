#pragma once
// A look at what assistive technology (a screen reader) is told about a window, for tests.
//
// A control with a caption of its own (a push button, check box, radio button, group box) is
// named by its caption without the '&' of its mnemonic; a field of a dialog template without one
// is named by its label (see CreateDialogFromTemplate in Dialog.h), which reaches the screen
// reader as the field's labelled-by relation and is announced with the field.

#include "platform/Window.h"

#include <string>

// The name that assistive technology reads for the window: the text of its label when it has
// one, else its own name; empty when it has neither.
std::string GetAccessibleName(HWND hwnd);
// The window's own accessible name now (SetWindowAccessibleName's or the derived one, not its
// label's); a top-level window's is its title.
std::string GetWindowAccessibleName(HWND hwnd);
