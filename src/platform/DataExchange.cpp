/*
 * Moves values between a dialog's controls and its variables, in the direction given by
 * m_bSaveAndValidate: set means control to variable, clear means variable to control. Each
 * exchange first prepares its control, which records it in the CDataExchange as the last one used.
 * The DDV checks and Fail rely on that record, so a check must directly follow the exchange of the
 * value it tests. A failed check shows a message, puts the focus back on the recorded control and
 * leaves by exception, so the exchanges after it do not run.
 */
#include "platform/DataExchange.h"

#include "WindowInternals.h"
#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

HWND CDataExchange::PrepareCtrl(int id)
{
    // Without a dialog window the look-up counts as a missing control and throws too.
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (!control)
        AfxThrowNotSupportedException(); // the template lacks a control its dialog class exchanges
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Must come after PrepareCtrl, which resets this flag to FALSE.
    m_bEditLastControl = TRUE;
    return control;
}

// Never returns. The focus moves only when saving; when loading, only the exception is thrown.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        // Selects the whole text, so that typing replaces the rejected entry.
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = ::GetWindowTextString(control);
    else if (::GetWindowTextString(control) != value)
        ::SetWindowText(control, value.c_str()); // an unchanged field keeps its caret and selection
}

namespace {

// A whole decimal number with optional sign, blanks allowed around it.
bool parseNumber(const std::string& text, long long minValue, long long maxValue, long long& out)
{
    std::size_t i = 0, n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = i;
    long long v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i] - '0');
        // Stops before v can overflow, yet lets the magnitude reach maxValue + 1, because the sign
        // is applied later: for int, 2147483648 must pass here so that "-2147483648" can be read.
        // Without a minus sign the same digits are turned down by the range check below.
        if (v > maxValue + 1LL)
            return false;
        ++i;
    }
    // Empty text, blanks alone or a lone sign have no digits and are rejected.
    if (i == digits)
        return false;
    while (i < n && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Anything left after the trailing blanks is an error: "12 " is accepted, "12a" and "1 2" are
    // not.
    if (i != n)
        return false;
    if (negative)
        v = -v;
    if (v < minValue || v > maxValue)
        return false;
    out = v;
    return true;
}

[[noreturn]] void failWith(CDataExchange* dx, const char* text)
{
    // The message comes first because Fail throws, and the focus it sets should stay once the box
    // is closed.
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

// A number in an edit control; outside [minValue, maxValue] the user is told `problem`.
template <typename Number>
void exchangeNumber(CDataExchange* dx, int id, Number& value, long long minValue, long long maxValue,
                    const char* problem)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long v = 0;
        // failWith does not return, so value keeps its old content when the text is rejected.
        if (!parseNumber(::GetWindowTextString(control), minValue, maxValue, v))
            failWith(dx, problem);
        value = static_cast<Number>(v);
    } else {
        ::SetWindowText(control, std::to_string(value).c_str());
    }
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    exchangeNumber(dx, id, value, INT_MIN, INT_MAX, "Please enter a whole number.");
}

void DDX_Text(CDataExchange* dx, int id, unsigned& value)
{
    exchangeNumber(dx, id, value, 0, UINT_MAX, "Please enter a positive whole number.");
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND first = dx->PrepareCtrl(id);
    std::vector<HWND> group = radioGroupOf(first);
    // The group starts at `id`: buttons before it in the same WS_GROUP run are not part of it.
    auto start = std::find(group.begin(), group.end(), first);
    // With a run of A, B, C and `id` naming B, A is dropped and B becomes index 0.
    if (start != group.end())
        group.erase(group.begin(), start);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button of the group is checked.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
        }
    } else {
        // Every button is set, not just the chosen one, so a value of -1 clears the whole group.
        for (std::size_t i = 0; i < group.size(); ++i)
            ::SendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED,
                          0);
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(value)), 0);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = ::GetWindowTextString(control);
        return;
    }
    // The -1 starts the search at the first item. If no item matches, the text itself is put into
    // the control.
    LRESULT found = ::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(value.c_str()));
    if (found == CB_ERR)
        ::SetWindowText(control, value.c_str());
}

void DDX_Slider(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(control, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // Only the first exchange attaches the object; later ones return here and leave the last
    // recorded control unchanged.
    if (control.m_hWnd)
        return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd))
        AfxThrowNotSupportedException(); // the control is already taken by another object
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars)
{
    // When loading there is nothing to check; instead the limit is given to the control prepared
    // last, so that it restricts typing.
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_hWndLastControl)
            ::SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (static_cast<int>(value.size()) > maxChars) {
        char text[96];
        std::snprintf(text, sizeof text, "Enter no more than %d characters.", maxChars);
        failWith(dx, text);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    // Both bounds are allowed values, and nothing is checked while loading.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Enter a number between %d and %d.", minValue, maxValue);
    failWith(dx, text);
}
