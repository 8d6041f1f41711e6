#pragma once
// Programs to start once at the next login, as the desktop knows them.
//
// A string value written to HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Runonce
// in the settings store (Registry.h) names a program to start once at the user's next login, as
// on Windows. The platform makes the desktop do that: each successful write of such a value
// leaves an XDG autostart entry, $XDG_CONFIG_HOME/autostart/kiv-runonce-<name>.desktop (name
// lower-cased, with characters other than letters, digits, "-" and "_" written as %XX), whose
// command first removes the entry itself and then runs the program; deleting the value removes
// the entry again. Nothing else is started: the value's data is one absolute path of a program
// (no arguments), quoted for the entry so that blanks, quotes, "$", "`", "\" or "%" in it cannot
// change what runs. A value that is not such a path (not a string, a relative path, control
// characters, text that is not UTF-8) leaves no entry, and takes away one it replaces.
//
// The registry value itself stays in the store; only the entry is used up by the login.

#include <string>

// The entry that the Runonce value `valueName` leaves, whether it exists or not.
std::string RunonceEntryPath(const std::string& valueName);
