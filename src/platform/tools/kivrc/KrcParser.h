#pragma once
// Reads a resource source (.krc) into a ResourceSet. The format, statement by statement:
//
//   STRINGTABLE { 1000 "Kiv"  1001, "Kiv" ... }
//   DIALOG 130 0, 0, 300, 200            name, then x, y, cx, cy in dialog units
//       CAPTION "Kiv"                    adds WS_CAPTION
//       STYLE DS_MODALFRAME | WS_POPUP   replaces the default WS_POPUP | WS_BORDER | WS_SYSMENU
//       EXSTYLE WS_EX_APPWINDOW
//       FONT 8, "MS Shell Dlg"           adds DS_SETFONT
//   {
//       CONTROL 1, "Button", "OK", 10, 10, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, WS_EX_STATICEDGE
//   }                                    id, class, text, x, y, cx, cy [, style [, exstyle]]; a
//                                        control's style starts from WS_CHILD | WS_VISIBLE, and
//                                        "NOT WS_VISIBLE" takes a bit away
//   MENU 200
//   {
//       POPUP "&File"
//       {
//           MENUITEM "&Open\tCtrl+O", 100, CHECKED
//           MENUITEM SEPARATOR
//       }
//   }                                    item flags: GRAYED, DISABLED (or INACTIVE), CHECKED,
//                                        DEFAULT, MENUBREAK, MENUBARBREAK, HELP
//   BITMAP MOREU "more-up.bmp"           a picture file, relative to the .krc file's folder
//   ICON 128 "kiv.ico"
//   VERSIONINFO 1
//       FILEVERSION 0, 1, 0, 0           four numbers of 0 to 65535, most significant first
//       PRODUCTVERSION 0, 1, 0, 0
//       FILEFLAGSMASK 0x3F               optional, as are FILEFLAGS, FILEOS, FILETYPE (VFT_APP,
//       FILETYPE VFT_APP                 VFT_DLL or a number) and FILESUBTYPE; all 0 by default
//   {
//       VALUE "ProductName", "Kiv"       the texts, one language (U.S. English, Unicode)
//   }
//
// A resource is named by a number (0 to 65535), by a word or by a string; words and strings are
// upper-cased, and "#130" is the number 130. Styles are names, numbers or both joined with "|".

#include "ResourceSet.h"

#include <string>

class KrcParser
{
public:
    // Throws KrcError naming the line of the fault; `folder` is where picture files are found.
    static ResourceSet parse(const std::string& source, const std::string& folder);
};
