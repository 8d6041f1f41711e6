// The "Edit" class: single-line edit fields.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// The user's typing is limited (EM_LIMITTEXT, ES_NUMBER); text set by the program is not, as in
// Win32. QLineEdit does not validate setText, so a validator gives exactly that.
class TypingLimit : public QValidator
{
public:
    // The edit is the parent and so owns the validator. It keeps the handle, not the record, and
    // looks the record up again on each call.
    TypingLimit(QObject* parent, HWND hwnd) : QValidator(parent), m_hwnd(hwnd) {}
    State validate(QString& input, int&) const override
    {
        // Limit and style are read afresh here, so EM_LIMITTEXT takes effect at the next edit
        // without a new validator. With the record gone, nothing is restricted.
        std::shared_ptr<WindowRecord> rec = findWindow(m_hwnd, false);
        if (!rec)
            return Acceptable;
        // A limit of 0 means no check. With a limit of 5, a sixth character makes the input
        // Invalid and QLineEdit refuses the edit.
        if (rec->editLimit && static_cast<UINT>(input.size()) > rec->editLimit)
            return Invalid;
        // Empty input passes, so a numeric field can still be cleared.
        if (rec->style.load() & ES_NUMBER)
            for (QChar c : input)
                if (!c.isDigit())
                    return Invalid;
        return Acceptable;
    }

private:
    HWND m_hwnd;
};

// Null when the record has no widget or one of another type, so callers test the result.
QLineEdit* lineEdit(const WindowRecord& rec)
{
    return qobject_cast<QLineEdit*>(rec.widget.data());
}

QWidget* createEdit(WindowRecord& rec, QWidget* parent, const CREATESTRUCT& cs)
{
    auto* edit = new Bridged<QLineEdit>(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    HWND hwnd = rec.hwnd;
    edit->setMaxLength(32767);
    edit->setValidator(new TypingLimit(edit, hwnd));
    edit->setText(QString::fromStdString(cs.lpszName ? cs.lpszName : ""));
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    if (style & ES_READONLY)
        edit->setReadOnly(true);
    if (style & ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (cs.dwExStyle & WS_EX_CLIENTEDGE || cs.style & WS_BORDER)
        edit->setFrame(true);
    else
        edit->setFrame(false);
    // Connected only after the initial setText, so creation sends the parent no notifications.
    // Later it runs for typing and for setText alike, and the handle is looked up anew since the
    // record may be gone by then.
    QObject::connect(edit, &QLineEdit::textChanged, [hwnd] {
        QtCallbackScope scope;
        atQtBoundary([hwnd] {
            // The record is brought up to date before the parent hears of the change, so its
            // handlers find the new text there.
            if (std::shared_ptr<WindowRecord> r = findWindow(hwnd, false))
                r->text = lineEdit(*r) ? lineEdit(*r)->text().toStdString() : r->text;
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
        });
    });
    // The signal was not yet connected when the text was set, so the record gets its copy here.
    rec.text = cs.lpszName ? cs.lpszName : "";
    return edit;
}

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    QLineEdit* edit = lineEdit(*rec);
    if (!edit)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    // QLineEdit emits textChanged only when the text differs, so setting the same text again
    // notifies nobody.
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        rec->text = text ? text : "";
        edit->setText(QString::fromStdString(rec->text)); // EN_CHANGE follows, as in Win32
        edit->setModified(false);
        return TRUE;
    }
    case WM_GETTEXT:
        return copyWindowText(edit->text().toStdString(), wParam, lParam);
    // Counts the bytes of the UTF-8 form that WM_GETTEXT copies, not characters: "é" gives 2.
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(edit->text().toStdString().size());
    case EM_LIMITTEXT:
        // Zero becomes the largest limit, since a stored 0 would switch the validator's check off.
        rec->editLimit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFEu;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(rec->editLimit);
    case EM_SETSEL: {
        int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        int length = static_cast<int>(edit->text().size());
        if (start < 0) {
            edit->deselect();
            return 0;
        }
        // For a text of length 5, start 0 and end -1 select all of it (0 to 5); start 4 and end 2
        // are swapped and select 2 to 4.
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        if (start > end)
            std::swap(start, end);
        edit->setSelection(start, end - start);
        return 0;
    }
    case EM_GETSEL: {
        // Without a selection both ends are the caret position. The optional outputs get full
        // values, while the returned words hold only 16 bits each.
        int start =
            edit->hasSelectedText() ? static_cast<int>(edit->selectionStart()) : edit->cursorPosition();
        int end = edit->hasSelectedText() ? start + static_cast<int>(edit->selectedText().size()) : start;
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SCROLLCARET: {
        // A line edit scrolls its text to keep the caret in view whenever it lays itself out (a
        // selection leaves the caret at its end); moving the caret here would drop the selection.
        edit->update();
        return TRUE;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Replaces the selection, or inserts at the caret if there is none. Unlike setText, insert
        // consults the validator, so a result beyond the limit is refused.
        edit->insert(QString::fromStdString(text ? text : ""));
        return 0;
    }
    case EM_SETREADONLY: {
        edit->setReadOnly(wParam != 0);
        DWORD style = rec->style.load();
        // The record's style follows the widget, with its other bits, such as ES_NUMBER, kept.
        rec->style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        // Only on or off is kept: any nonzero character gives Password mode, which
        // EM_GETPASSWORDCHAR reports as '*'.
        edit->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        return 0;
    case EM_GETPASSWORDCHAR:
        return edit->echoMode() == QLineEdit::Password ? '*' : 0;
    case EM_GETMODIFY:
        return edit->isModified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        edit->setModified(wParam != 0);
        return 0;
    case WM_SETFOCUS: {
        // The default handling comes first, so the parent is told once it has run; its result is
        // still the answer.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        notifyParent(hwnd, EN_SETFOCUS);
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        notifyParent(hwnd, EN_KILLFOCUS);
        return r;
    }
    case WM_GETDLGCODE:
        return 0x0081; // DLGC_WANTARROWS | DLGC_HASSETSEL
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerEditClass()
{
    WindowClass c;
    c.name = "Edit";
    c.proc = &editProc;
    c.style = CS_DBLCLKS;
    c.createWidget = &createEdit;
    registerWindowClass(c);
}
