// The "Button" class: push buttons, check boxes, radio buttons, group boxes, owner-drawn buttons.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "PaintHooks.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"
#include "platform/MessageQueue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The type is a number in the low bits, not a set of flags, so compare it with ==. A style of
// 0x50010003 gives 3, BS_AUTOCHECKBOX.
DWORD buttonType(const WindowRecord& rec)
{
    return rec.style.load() & BS_TYPEMASK;
}

bool isAutomatic(DWORD type)
{
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

// The radio buttons of `hwnd`'s group: the siblings from the group's first control (WS_GROUP)
// up to the next WS_GROUP, in creation order, that are radio buttons.
std::vector<HWND> radioGroup(HWND hwnd)
{
    std::vector<HWND> group;
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    std::shared_ptr<WindowRecord> parent = rec ? findWindow(rec->parent.load(), false) : nullptr;
    if (!parent)
        return group;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end())
        return group;
    auto first = it;
    // Walks back until a control with WS_GROUP or the first child. The test starts at hwnd itself,
    // so a button that carries WS_GROUP begins its own group.
    while (first != siblings.begin()) {
        std::shared_ptr<WindowRecord> r = findWindow(*first, false);
        if (r && (r->style.load() & WS_GROUP))
            break;
        --first;
    }
    for (auto i = first; i != siblings.end(); ++i) {
        std::shared_ptr<WindowRecord> r = findWindow(*i, false);
        if (!r)
            continue;
        // The first control usually carries WS_GROUP itself, so only a later one ends the group.
        // With siblings A (radio, WS_GROUP), B (radio), C (check box) and D (WS_GROUP), asking for
        // B gives A and B.
        if (i != first && (r->style.load() & WS_GROUP))
            break;
        DWORD t = r->style.load() & BS_TYPEMASK;
        if (r->className == "Button" && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON))
            group.push_back(*i);
    }
    return group;
}

// Qt and Win32 both mark the mnemonic letter with '&', so the text needs only the conversion from
// UTF-8.
QString mnemonicText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A check box or radio button whose click behaviour follows the type in its window record, read
// anew at each click, so a BM_SETSTYLE takes effect without a new widget. createButton must set
// handle; without a record a click changes no state.
template <class Base>
class StateButton : public Bridged<Base>
{
public:
    explicit StateButton(QWidget* parent) : Bridged<Base>(parent) {}
    HWND handle = nullptr;

protected:
    // Win32 changes the state of automatic buttons only; the others just report the click.
    void nextCheckState() override
    {
        std::shared_ptr<WindowRecord> rec = findWindow(handle, false);
        if (!rec)
            return;
        DWORD type = buttonType(*rec);
        if (!isAutomatic(type))
            return;
        if (type == BS_AUTORADIOBUTTON) {
            // Qt's own exclusivity is off for these buttons, so the rest of the group is cleared
            // here. BM_SETCHECK ends in setChecked, which does not emit clicked, so the cleared
            // buttons send no BN_CLICKED.
            for (HWND other : radioGroup(handle))
                if (other != handle)
                    SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            this->setChecked(true);
            return;
        }
        // QRadioButton has no checkState(), so this branch must be dropped at compile time for
        // that base.
        if constexpr (std::is_same_v<Base, QCheckBox>) {
            if (type == BS_AUTO3STATE) {
                // unchecked -> checked -> indeterminate -> unchecked
                Qt::CheckState s = this->checkState();
                this->setCheckState(s == Qt::Unchecked ? Qt::Checked
                                    : s == Qt::Checked ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
                return;
            }
        }
        // Only two-state automatic check boxes get here. Qt calls nextCheckState before it emits
        // clicked, so the parent already finds the new state when BN_CLICKED arrives.
        this->setChecked(!this->isChecked());
    }
};

// An owner-drawn button: its parent paints it in WM_DRAWITEM; Qt paints it only when nobody does.
class OwnerDrawButton : public Bridged<QPushButton>
{
public:
    explicit OwnerDrawButton(QWidget* parent) : Bridged<QPushButton>(parent) {}
    HWND handle = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        std::shared_ptr<WindowRecord> rec = findWindow(handle, false);
        HWND parent = rec ? rec->parent.load() : nullptr;
        if (!rec || !parent) {
            QPushButton::paintEvent(e);
            return;
        }
        // The structure lives on the stack and is rebuilt for each paint, so a WM_DRAWITEM handler
        // must not keep the pointer after it returns.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(rec->id.load());
        dis.itemAction = ODA_DRAWENTIRE;
        if (isDown())
            dis.itemState |= ODS_SELECTED;
        if (!isEnabled())
            dis.itemState |= ODS_DISABLED;
        if (hasFocus())
            dis.itemState |= ODS_FOCUS;
        dis.hwndItem = handle;
        dis.hDC = currentPaintDc(this);
        dis.rcItem = RECT{0, 0, width(), height()};
        // Stays false unless the parent answers with a non-zero result, and then Qt paints the
        // button as usual.
        bool drawn = false;
        atQtBoundary([&] {
            drawn = SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)) != 0;
        });
        if (!drawn)
            QPushButton::paintEvent(e);
    }
};

// The lambda holds the window handle by value rather than the record, so the connection does not
// keep the record alive. It listens to clicked, not toggled: user clicks and BM_CLICK reach the
// parent, while BM_SETCHECK stays silent.
void connectClicks(QAbstractButton* button, HWND hwnd)
{
    QObject::connect(button, &QAbstractButton::clicked, [hwnd] {
        QtCallbackScope scope;
        atQtBoundary([hwnd] { notifyParent(hwnd, BN_CLICKED); });
    });
}

// Picks the Qt class from the button type in the creation style. A null caption becomes an empty
// text.
QWidget* createButton(WindowRecord& rec, QWidget* parent, const CREATESTRUCT& cs)
{
    DWORD type = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
    QString text = mnemonicText(cs.lpszName ? cs.lpszName : "");
    HWND hwnd = rec.hwnd;
    QWidget* widget = nullptr;
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* b = new StateButton<QCheckBox>(parent);
        b->handle = hwnd;
        b->setText(text);
        // BM_SETCHECK later relies on this flag to decide whether the box may show the
        // indeterminate state.
        b->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        connectClicks(b, hwnd);
        widget = b;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* b = new StateButton<QRadioButton>(parent);
        b->handle = hwnd;
        b->setText(text);
        b->setAutoExclusive(false); // groups follow WS_GROUP, not Qt's parent-wide exclusivity
        connectClicks(b, hwnd);
        widget = b;
        break;
    }
    case BS_GROUPBOX: {
        auto* g = new Bridged<QGroupBox>(parent);
        g->setTitle(text);
        // A group box is a frame drawn behind its controls; clicks go to whatever is beneath.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setFocusPolicy(Qt::NoFocus);
        widget = g;
        break;
    }
    case BS_OWNERDRAW: {
        auto* b = new OwnerDrawButton(parent);
        b->handle = hwnd;
        b->setText(text);
        connectClicks(b, hwnd);
        widget = b;
        break;
    }
    // Plain push buttons and every type not listed above end here.
    default: {
        auto* b = new Bridged<QPushButton>(parent);
        b->setText(text);
        // Otherwise Qt could make a focused button in a dialog the default one; only
        // BS_DEFPUSHBUTTON should do that.
        b->setAutoDefault(false);
        b->setDefault(type == BS_DEFPUSHBUTTON);
        connectClicks(b, hwnd);
        widget = b;
        break;
    }
    }
    // Without WS_TABSTOP the Tab key must skip the button, though a mouse click may still focus
    // it. Group boxes are left out because they already take no focus at all.
    if (!(cs.style & WS_TABSTOP) && type != BS_GROUPBOX)
        widget->setFocusPolicy(Qt::ClickFocus);
    return widget;
}

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    // Null for a group box, since QGroupBox is not a QAbstractButton, and also when the widget is
    // gone. Each case below has to allow for that.
    auto* button = qobject_cast<QAbstractButton*>(rec->widget.data());
    switch (message) {
    case BM_GETCHECK: {
        // Check boxes are asked for checkState() because isChecked() cannot tell checked from
        // indeterminate.
        if (auto* box = qobject_cast<QCheckBox*>(button)) {
            Qt::CheckState s = box->checkState();
            return s == Qt::Checked            ? BST_CHECKED
                   : s == Qt::PartiallyChecked ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
        }
        if (qobject_cast<QRadioButton*>(button))
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }
    case BM_SETCHECK: {
        if (auto* box = qobject_cast<QCheckBox*>(button)) {
            // Qt switches a box to three states when it is given PartiallyChecked, so a two-state
            // box gets Checked for BST_INDETERMINATE instead.
            Qt::CheckState s = wParam == BST_CHECKED ? Qt::Checked
                               : wParam == BST_INDETERMINATE
                                   ? (box->isTristate() ? Qt::PartiallyChecked : Qt::Checked)
                                   : Qt::Unchecked;
            box->setCheckState(s);
        } else if (qobject_cast<QRadioButton*>(button)) {
            button->setChecked(wParam == BST_CHECKED);
        }
        return 0;
    }
    case BM_GETSTATE: {
        // The check state takes the low bits and the flags are added to it: a checked box that is
        // held down and has the focus gives 1 | 4 | 8 = 13.
        LRESULT state = buttonProc(hwnd, BM_GETCHECK, 0, 0);
        if (button && button->isDown())
            state |= BST_PUSHED;
        if (button && button->hasFocus())
            state |= BST_FOCUS;
        return state;
    }
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = rec->style.load();
        DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        // Only the low word, which holds the button styles, is replaced; the WS_ bits above it
        // survive. Style 0x50010000 with wParam 1 becomes 0x50010001.
        rec->style = (style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setDefault(type == BS_DEFPUSHBUTTON);
        if (lParam && button)
            button->update();
        return 0;
    }
    case BM_CLICK:
        if (button && button->isEnabled())
            button->click();
        return 0;
    case BM_SETIMAGE: {
        // The previous handle goes back to the sender and is not freed here.
        HANDLE old = rec->image;
        rec->image = reinterpret_cast<HANDLE>(lParam);
        rec->imageType = static_cast<UINT>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(rec->image);
    case WM_SETTEXT: {
        // The default procedure must run first, because the label is then taken from the record's
        // text and not from lParam.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        if (button)
            button->setText(QString::fromStdString(rec->text));
        else if (auto* group = qobject_cast<QGroupBox*>(rec->widget.data()))
            group->setTitle(QString::fromStdString(rec->text));
        return r;
    }
    case WM_GETDLGCODE: {
        DWORD type = buttonType(*rec);
        if (type == BS_DEFPUSHBUTTON)
            return 0x0010; // DLGC_DEFPUSHBUTTON
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
            return 0x0020; // DLGC_UNDEFPUSHBUTTON
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return 0x0040; // DLGC_RADIOBUTTON
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

// Makes the group search, which is local to this file, available to other sources.
std::vector<HWND> radioGroupOf(HWND hwnd)
{
    return radioGroup(hwnd);
}

// Ties the name to its procedure and widget factory. CButton::Create and the class test in
// radioGroup use the same string, so the three must change together.
void registerButtonClass()
{
    WindowClass c;
    c.name = "Button";
    c.proc = &buttonProc;
    c.style = CS_DBLCLKS;
    c.createWidget = &createButton;
    registerWindowClass(c);
}
