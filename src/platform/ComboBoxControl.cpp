// The "ComboBox" class: drop-down lists and editable drop-downs.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <cstring>

namespace {

// One past Qt::UserRole, the role that QComboBox uses by default for item data.
const int kItemDataRole = Qt::UserRole + 1;

// Turns Qt's popup and pick events into CBN_ notifications. m_closeUpPending links hidePopup() and
// userPicked(): whichever of the pick and the queued call runs first clears it and sends
// CBN_CLOSEUP, so one closing of the list is reported at most once.
class KivComboBox : public Bridged<QComboBox>
{
public:
    KivComboBox(QWidget* parent, HWND hwnd) : Bridged<QComboBox>(parent), m_hwnd(hwnd) {}

    void showPopup() override
    {
        // Sent before the list opens, so the parent can still fill it. The handler may also
        // destroy this window, which is why the handle is looked up again before any member is
        // touched.
        atQtBoundary([this] { notifyParent(m_hwnd, CBN_DROPDOWN); });
        if (!findWindow(m_hwnd, false))
            return;
        m_closeUpPending = false;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Win32 reports a pick in the list as CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE; Qt closes
        // the list before it reports the pick, so the close-up waits for the pick (or, when the
        // list was dismissed without one, for the next turn of the event loop).
        m_closeUpPending = true;
        HWND hwnd = m_hwnd;
        // With this object as the context, Qt drops the queued call if the combo box is deleted
        // first.
        QMetaObject::invokeMethod(
            this,
            [this, hwnd] {
                if (!m_closeUpPending)
                    return;
                // Cleared before the parent is told, so a handler that runs the event loop cannot
                // cause a second report.
                m_closeUpPending = false;
                QtCallbackScope scope;
                atQtBoundary([hwnd] {
                    notifyParent(hwnd, CBN_SELENDCANCEL);
                    notifyParent(hwnd, CBN_CLOSEUP);
                });
            },
            Qt::QueuedConnection);
    }
    // Picking the item that was already current sends CBN_SELENDOK and the pending CBN_CLOSEUP,
    // but no CBN_SELCHANGE.
    void userPicked(bool changed)
    {
        QtCallbackScope scope;
        atQtBoundary([&] {
            notifyParent(m_hwnd, CBN_SELENDOK);
            if (m_closeUpPending) {
                m_closeUpPending = false;
                notifyParent(m_hwnd, CBN_CLOSEUP);
            }
            if (changed)
                notifyParent(m_hwnd, CBN_SELCHANGE);
        });
    }
    // The index last picked or set by the program. Qt emits activated even when the choice stays
    // the same, so this is what tells a real change; -1 means no selection.
    int m_lastIndex = -1;

private:
    HWND m_hwnd;
    bool m_closeUpPending = false;
};

QString text(LPARAM p)
{
    const char* s = reinterpret_cast<const char*>(p);
    return QString::fromStdString(s ? s : "");
}

// Position at which CBS_SORT inserts `item`: after the last item that compares not greater,
// case-insensitively.
int sortedPosition(const QComboBox* combo, const QString& item)
{
    // With "Alpha" and "beta" in the list, "ALPHA" goes to position 1, after its equal.
    int i = 0;
    while (i < combo->count() && QString::compare(combo->itemText(i), item, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// Searches from the item after startAfter, wraps round and tries startAfter itself last. With 4
// items and startAfter 2 the order is 3, 0, 1, 2; a negative or too large startAfter begins at 0.
int findItem(const QComboBox* combo, int startAfter, const QString& wanted, bool exact)
{
    int n = combo->count();
    if (n == 0)
        return static_cast<int>(CB_ERR);
    int start = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        QString t = combo->itemText(i);
        bool hit = exact ? QString::compare(t, wanted, Qt::CaseInsensitive) == 0
                         : t.startsWith(wanted, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return static_cast<int>(CB_ERR);
}

QWidget* createCombo(WindowRecord& rec, QWidget* parent, const CREATESTRUCT& cs)
{
    HWND hwnd = rec.hwnd;
    auto* combo = new KivComboBox(parent, hwnd);
    // The low two bits of the style hold the combo box type; the types with an edit field are made
    // editable.
    DWORD type = static_cast<DWORD>(cs.style) & 0x3;
    combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // Otherwise Qt would add typed text to the list when Enter is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCurrentIndex(-1);
    // Qt emits activated for the user's choices only. The index is stored before the parent is
    // told, so that a selection the parent makes in its handler is the one remembered.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [combo](int index) {
        bool changed = index != combo->m_lastIndex;
        combo->m_lastIndex = index;
        combo->userPicked(changed);
    });
    if (combo->isEditable()) {
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [hwnd] {
            QtCallbackScope scope;
            atQtBoundary([hwnd] {
                notifyParent(hwnd, CBN_EDITUPDATE);
                notifyParent(hwnd, CBN_EDITCHANGE);
            });
        });
    }
    return combo;
}

// A programmatic change: no notifications, and the index the user sees next time is remembered.
struct Quiet
{
    KivComboBox* combo;
    QSignalBlocker blocker;
    explicit Quiet(KivComboBox* c) : combo(c), blocker(c) {}
    // Runs on every way out of the scope, so an index that Qt shifts by itself, as when an item is
    // inserted above the current one, is remembered too.
    ~Quiet() { combo->m_lastIndex = combo->currentIndex(); }
};

LRESULT comboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    auto* combo = dynamic_cast<KivComboBox*>(rec->widget.data());
    if (!combo)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // A caller's -1 arrives as a huge unsigned wParam; the signed casts turn it back into -1.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    bool valid = index >= 0 && index < combo->count();
    switch (message) {
    case CB_ADDSTRING: {
        Quiet q(combo);
        QString item = text(lParam);
        int at = (rec->style.load() & CBS_SORT) ? sortedPosition(combo, item) : combo->count();
        combo->insertItem(at, item);
        // Qt selects the first item put into an empty list that has no edit field, so that
        // selection is taken back.
        if (combo->count() == 1 && !combo->isEditable())
            combo->setCurrentIndex(-1); // adding never selects
        return at;
    }
    case CB_INSERTSTRING: {
        Quiet q(combo);
        // A negative index appends, and an index equal to the count is accepted as well. CBS_SORT
        // plays no part here.
        int at = index < 0 ? combo->count() : index;
        if (at > combo->count())
            return CB_ERR;
        combo->insertItem(at, text(lParam));
        if (combo->count() == 1 && !combo->isEditable())
            combo->setCurrentIndex(-1);
        return at;
    }
    case CB_DELETESTRING: {
        if (!valid)
            return CB_ERR;
        Quiet q(combo);
        combo->removeItem(index);
        return combo->count();
    }
    case CB_RESETCONTENT: {
        Quiet q(combo);
        combo->clear();
        return CB_OKAY;
    }
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETCURSEL:
        return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL: {
        Quiet q(combo);
        // An index of -1 is the regular way to clear the selection, and it too answers CB_ERR, as
        // in Win32.
        if (!valid) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    }
    case CB_GETLBTEXT: {
        if (!valid || !lParam)
            return CB_ERR;
        // As in Win32 the buffer must hold CB_GETLBTEXTLEN + 1 bytes.
        std::string t = combo->itemText(index).toStdString();
        std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN:
        // Counts UTF-8 bytes, not characters, to agree with what CB_GETLBTEXT copies: "Tó" gives
        // 3, so the caller's buffer needs 4.
        return valid ? static_cast<LRESULT>(combo->itemText(index).toStdString().size()) : CB_ERR;
    case CB_GETITEMDATA:
        // An item whose data was never set answers 0, the value of an empty QVariant.
        return valid ? static_cast<LRESULT>(combo->itemData(index, kItemDataRole).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid)
            return CB_ERR;
        combo->setItemData(index, QVariant::fromValue<qlonglong>(lParam), kItemDataRole);
        return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return findItem(combo, index, text(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        // Matches the start of an item, ignoring case; when nothing matches, the selection stays
        // as it was.
        int found = findItem(combo, index, text(lParam), false);
        if (found >= 0) {
            Quiet q(combo);
            combo->setCurrentIndex(found);
        }
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return combo->view() && combo->view()->isVisible() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        // A limit of 0 stands for the default of 32767 characters. Without an edit field there is
        // nothing to limit, and the answer is still TRUE.
        if (combo->lineEdit())
            combo->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return TRUE;
    case WM_SETTEXT: {
        // Goes first, because rec->text is read below as the new text.
        DefWindowProc(hwnd, message, wParam, lParam);
        if (combo->isEditable()) {
            QSignalBlocker b(combo);
            combo->setEditText(QString::fromStdString(rec->text));
            return TRUE;
        }
        // Without an edit field, setting the text means selecting the item that equals it,
        // ignoring case.
        int found = findItem(combo, -1, QString::fromStdString(rec->text), true);
        if (found < 0)
            return CB_ERR;
        Quiet q(combo);
        combo->setCurrentIndex(found);
        return TRUE;
    }
    case WM_GETTEXT:
        return copyWindowText(combo->currentText().toStdString(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(combo->currentText().toStdString().size());
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerComboBoxClass()
{
    // Binds the window procedure and the widget factory to the class name; this must be done
    // before the first combo box is created.
    WindowClass c;
    c.name = "ComboBox";
    c.proc = &comboProc;
    c.style = CS_DBLCLKS;
    c.createWidget = &createCombo;
    registerWindowClass(c);
}
