#pragma once
// What assistive technology (a screen reader) is told about a window.
//
// A control with a caption of its own (a push button, check box, radio button, group box) is
// named by its caption without the '&' of its mnemonic. A field without one (an edit, a drop-down
// list, a slider, a list view) built from a dialog template is named by the static text that the
// template puts directly before it, as Win32's accessibility layer names it: the label that
// stands to the left of or above the field. The label reaches the screen reader as the field's
// labelled-by relation, which the reader announces with the field; the name follows the label
// when its text changes.

#include "platform/Window.h"

#include <string>

// The name that assistive technology reads for the window: the text of its label when it has
// one, else its own name; empty when it has neither.
std::string GetAccessibleName(HWND hwnd);
