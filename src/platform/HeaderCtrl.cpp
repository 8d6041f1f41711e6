/*
 * Gives CHeaderCtrl its run-time class information, with CWnd as base.
 */
#include "platform/HeaderCtrl.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
