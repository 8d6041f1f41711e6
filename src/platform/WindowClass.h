#pragma once
// The window classes: each has a window procedure and, unless its windows are message-only, a
// factory that builds the Qt widget of a new window. Private to src/platform.
//
// Built-in classes are registered on first use by registerBuiltinClasses(); platform code that
// adds a control class (list views, pictures, ...) adds its registration call there.

#include "platform/Window.h"

#include <string>

class QWidget;
struct WindowRecord;

struct WindowClass
{
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    // Builds the widget of a new window; `parent` is the parent window's widget for child windows
    // and null for top-level ones. Null factory: the windows are message-only.
    QWidget* (*createWidget)(WindowRecord& record, QWidget* parent, const CREATESTRUCT& cs) = nullptr;
};

// Null (last error ERROR_CANNOT_FIND_WND_CLASS) for an unknown name. Case-insensitive.
const WindowClass* findWindowClass(const std::string& name);
// False when the name is taken.
bool registerWindowClass(const WindowClass& windowClass);
bool unregisterWindowClass(const std::string& name);

// The factory of plain windows (registered classes and adopted widgets): a bridged QWidget.
QWidget* createPlainWidget(WindowRecord& record, QWidget* parent, const CREATESTRUCT& cs);

// Registrations of the built-in classes, one per control file.
void registerDialogClass();
void registerButtonClass();
void registerStaticClass();
void registerEditClass();
void registerComboBoxClass();
void registerTrackbarClass();

// Creates the record and widget for a widget built elsewhere (see adoptWidget).
HWND adoptWidgetAs(QWidget* widget, HWND parent, const char* className);
