// The dialog class ("#32770"), its dialog manager, and dialogs built from templates.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/LastError.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

QWidget* createDialogWidget(WindowRecord&, QWidget* parent, const CREATESTRUCT&)
{
    auto* w = new Bridged<QWidget>(parent);
    // A plain QWidget paints no background of its own unless told to; this makes it fill itself
    // from its palette.
    w->setAutoFillBackground(true);
    return w;
}

bool isPushButton(HWND hwnd)
{
    if (GetClassNameText(hwnd) != "Button")
        return false;
    // The type is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole. Check boxes and radio buttons share the class but fail here, which sends
    // Enter to the default button instead.
    DWORD type = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// Sends the click of button `id` the way a press of that button would.
void clickCommand(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the command. A button that does not exist does not: the command
    // goes out with a null control, so Enter works in a dialog without an OK button.
    if (button && !IsWindowEnabled(button))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
}

// The test is the same as in CDialog's tabStops: a tab stop that is visible and enabled. Null
// means that no child can take the focus.
HWND firstTabStop(const WindowRecord& rec)
{
    for (HWND child : rec.children) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return child;
    }
    return nullptr;
}

void setDefaultButton(const WindowRecord& rec, int id)
{
    // The id is stored even if no child has it. The caller must have checked that rec.dialog
    // exists.
    rec.dialog->defaultId = id;
    for (HWND child : rec.children) {
        std::shared_ptr<WindowRecord> c = findWindow(child, false);
        if (!c)
            continue;
        if (auto* push = qobject_cast<QPushButton*>(c->widget.data())) {
            DWORD type = c->style.load() & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                bool def = c->id.load() == id;
                // Each plain push button is rewritten, so at most the buttons with this id stay
                // default. Moving from id 1 to id 5 turns button 1 back into BS_PUSHBUTTON and
                // makes 5 BS_DEFPUSHBUTTON; the other style bits survive the mask.
                c->style = (c->style.load() & ~BS_TYPEMASK) | (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                push->setDefault(def);
            }
        }
    }
}

// Fields that have no caption of their own: assistive technology names them by their label.
bool isCaptionlessField(const std::string& className)
{
    for (const char* field : {"Edit", "ComboBox", "msctls_trackbar32", "SysListView32"})
        if (className == field)
            return true;
    return false;
}

bool isTextLabel(const DialogItemTemplate& item)
{
    if (item.className != "Static")
        return false;
    // Static controls can also be icons, frames and the like. Those, and labels with no text,
    // would give a field a useless name.
    switch (item.style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return !item.text.empty();
    default:
        return false;
    }
}

// The static text directly before a field in the template is the field's label, as Win32's
// accessibility layer takes it. Qt names a widget after the label whose buddy it is, and reads
// the label's text each time, so the name follows a label whose text changes.
void labelField(HWND label, HWND field)
{
    // Either widget may be missing or of another kind; the field then simply gets no name from
    // here.
    auto* text = qobject_cast<QLabel*>(widgetFromHandle(label));
    QWidget* widget = widgetFromHandle(field);
    if (text && widget)
        text->setBuddy(widget);
}

QFont dialogFont(const DialogTemplate& t)
{
    QFont font = QApplication::font();
    // A family that is not installed is passed over in favour of the application's font, while the
    // template's point size still applies.
    if (!t.fontName.empty() && QFontDatabase::hasFamily(QString::fromStdString(t.fontName)))
        font.setFamily(QString::fromStdString(t.fontName));
    if (t.fontPointSize > 0)
        font.setPointSize(t.fontPointSize);
    return font;
}

} // namespace

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> keep;
    // keep is declared outside the switch so that a record it holds lasts while the message is
    // handled, even if a handler destroys the window.
    const WindowRecord* rec = readWindow(hwnd, keep);
    if (!rec)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        // TRUE asks the creator to set the focus to the first tab stop.
        return TRUE;
    case WM_CLOSE: {
        // The close box works like Cancel; a disabled Cancel button keeps the dialog open.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        // Posted, not sent: the close request returns before the Cancel handler gets to end the
        // dialog.
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_RETURN: {
            HWND focus = GetFocus();
            // Enter presses the focused push button if there is one in this dialog, and otherwise
            // the default button. LOWORD cuts off the DC_HASDEFID mark that DM_GETDEFID puts in
            // the high word.
            int id = (focus && IsChild(hwnd, focus) && isPushButton(focus))
                         ? GetDlgCtrlID(focus)
                         : LOWORD(static_cast<std::uintptr_t>(SendMessage(hwnd, DM_GETDEFID, 0, 0)));
            clickCommand(hwnd, id);
            return 0;
        }
        case VK_ESCAPE:
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
            return 0;
        case VK_F1:
            // Notification code 0 makes this a command, which CDialog::OnCmdMsg passes on to the
            // application object when no window handles it.
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_HELP), 0), 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    case DM_GETDEFID:
        return rec->dialog ? MAKELONG(static_cast<WORD>(rec->dialog->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (rec->dialog)
            setDefaultButton(*rec, static_cast<int>(wParam));
        return TRUE;
    case WM_ERASEBKGND:
        DefWindowProc(hwnd, message, wParam, lParam);
        return 1;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void registerDialogClass()
{
    WindowClass c;
    c.name = "#32770";
    c.proc = &DefDlgProc;
    c.style = CS_DBLCLKS;
    c.createWidget = &createDialogWidget;
    registerWindowClass(c);
}

HWND CreateDialogFromTemplate(const DialogTemplate& t, HWND owner, LPARAM initParam,
                              void (*attach)(HWND, void*), void* attachContext)
{
    // Fonts and their metrics need a running QApplication, so this check comes before any of them
    // is touched.
    if (!ensureApplication()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    QFont font = dialogFont(t);
    QFontMetrics metrics(font);
    // Dialog base units from the font: the average width of the Latin letters and the height.
    int baseX =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    int baseY = metrics.height();
    // Horizontal template units are quarters of baseX, vertical ones eighths of baseY. If the 52
    // letters measure 364 pixels, baseX is (364 / 26 + 1) / 2 = 7, and a width of 40 units becomes
    // 70 pixels.
    auto px = [&](int v) { return dialogUnitsToPixels(v, baseX, 4); };
    auto py = [&](int v) { return dialogUnitsToPixels(v, baseY, 8); };

    // The creation callback is a plain function pointer and cannot capture, so what it needs
    // travels through this struct. It lives on this stack frame and is valid only during the call.
    struct Context
    {
        void (*attach)(HWND, void*);
        void* attachContext;
        QFont font;
        int baseX, baseY;
    } ctx{attach, attachContext, font, baseX, baseY};

    CreateParams p;
    p.className = "#32770";
    p.windowName = t.caption;
    // WS_VISIBLE is held back so that the dialog does not appear half built; t.style is asked for
    // it again at the end. A template marked as a child still becomes a popup.
    p.style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    p.exStyle = t.exStyle;
    p.x = px(t.x);
    p.y = py(t.y);
    p.width = std::max(1, px(t.cx));
    p.height = std::max(1, py(t.cy));
    p.parent = owner;
    // The callback sets the dialog state, base units and font before it attaches the C++ object,
    // so the object's handlers find them ready.
    HWND dialog = createWindowInternal(
        p,
        [](HWND hwnd, void* c) {
            auto* context = static_cast<Context*>(c);
            if (std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false)) {
                rec->dialog = std::make_unique<DialogState>();
                rec->dialog->baseUnitX = context->baseX;
                rec->dialog->baseUnitY = context->baseY;
                rec->dialog->font = context->font;
                if (rec->widget)
                    rec->widget->setFont(context->font);
            }
            if (context->attach)
                context->attach(hwnd, context->attachContext);
        },
        &ctx);
    if (!dialog)
        return nullptr;
    // Holding the record keeps it readable below, even if a handler destroys the window in the
    // meantime.
    std::shared_ptr<WindowRecord> rec = findWindow(dialog, false);
    QWidget* w = rec->widget.data();

    // Position: relative to the owner's client area, or centred (DS_CENTER) on the owner or screen.
    QWidget* ownerWidget = widgetFromHandle(owner);
    if (t.style & DS_CENTER) {
        // A hidden owner gives no useful place, so the screen's free area is used. With no screen
        // either, the rectangle is invalid and the dialog is not moved.
        QRect area =
            ownerWidget && ownerWidget->isVisible()
                ? ownerWidget->window()->frameGeometry()
                : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect());
        if (area.isValid())
            w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    } else if (ownerWidget) {
        w->move(ownerWidget->window()->mapToGlobal(QPoint(p.x, p.y)));
    }

    // The controls are named once, when all of them are there.
    struct NamesDeferred
    {
        HWND dialog;
        // The members are initialised in this order, so dialog is set when this call uses it. The
        // destructor resumes naming on the early return below as well.
        HWND before = deferAccessibleNames(dialog);
        ~NamesDeferred() { resumeAccessibleNames(dialog, before); }
    };
    {
        const NamesDeferred names{dialog};
        const DialogItemTemplate* previousItem = nullptr;
        HWND previousControl = nullptr;
        for (const DialogItemTemplate& item : t.items) {
            CreateParams c;
            c.className = item.className;
            c.windowName = item.text;
            c.style = item.style | WS_CHILD;
            c.exStyle = item.exStyle;
            c.x = px(item.x);
            c.y = py(item.y);
            c.width = px(item.cx);
            c.height = py(item.cy);
            c.parent = dialog;
            c.id = item.id;
            HWND control = createWindowInternal(c);
            if (!control) {
                // Without DS_NOFAILCREATE one failed control fails the whole dialog, and the
                // controls made so far go with it.
                if (!(t.style & DS_NOFAILCREATE)) {
                    DestroyWindow(dialog);
                    return nullptr;
                }
                // Forgets the label before the gap. After "Name:", a failed edit and then a combo
                // box, the combo box must not be called "Name:".
                previousItem = nullptr;
                continue;
            }
            if (previousItem && previousControl && isTextLabel(*previousItem) &&
                isCaptionlessField(item.className))
                labelField(previousControl, control);
            previousItem = &item;
            previousControl = control;
            if (QWidget* cw = widgetFromHandle(control); cw && item.className == "ComboBox")
                cw->resize(cw->width(), cw->sizeHint().height()); // the template height is the open list's
            // Records the default button that the template declares; if it declares several, the
            // last one counts.
            if (std::shared_ptr<WindowRecord> crec = findWindow(control, false))
                if ((crec->style.load() & BS_TYPEMASK) == BS_DEFPUSHBUTTON && crec->className == "Button")
                    rec->dialog->defaultId = item.id;
        }
    }
    // Creating controls runs message handlers, and one of them may have destroyed the dialog.
    if (!IsWindow(dialog))
        return nullptr;

    HWND first = firstTabStop(*rec);
    // IsWindow is asked after the message has been handled, because the handler may close the
    // dialog.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dialog)) {
        // Searched afresh: the handler may have hidden, disabled or added controls, so the earlier
        // answer can be out of date.
        if (HWND focus = firstTabStop(*rec))
            SetFocus(focus);
    }
    if (!IsWindow(dialog))
        return nullptr;
    // A dialog that ended itself in WM_INITDIALOG is not shown. One without WS_VISIBLE stays
    // hidden for its caller to show.
    if ((t.style & WS_VISIBLE) && !rec->dialog->ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}
