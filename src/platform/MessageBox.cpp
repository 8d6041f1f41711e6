/*
 * Shows a Win32 message box as an application-modal QMessageBox and returns the ID of the button
 * chosen. The AfxMessageBox overloads find the text and an owner window and end in MessageBox,
 * which first offers the question to a hook and otherwise has showBox run the dialog. The button
 * IDs come from one ordered list, from which the default answer is also picked, so hook and dialog
 * agree on both.
 */
#include "platform/MessageBox.h"

#include "Dispatch.h"
#include "SeamHooks.h"
#include "WindowRecord.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// The order counts: defaultAnswer indexes this list, and showBox adds its buttons in the same
// order. A type without a case of its own gets a single OK.
std::vector<int> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int defaultAnswer(UINT type)
{
    std::vector<int> buttons = buttonsOf(type);
    // The default-button bits become a zero-based index: MB_YESNO | MB_DEFBUTTON2 gives 0x100 >> 8
    // = 1, so IDNO. An index past the list, such as the third button of a plain OK box, falls back
    // to the first.
    std::size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

std::string applicationName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? std::string(app->m_pszAppName) : std::string("Kiv");
}

QMessageBox::StandardButton qtButton(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

int showBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONASTERISK:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QWidget* parent = widgetFromHandle(owner);
    if (parent)
        parent = parent->window();
    // The parent may be deleted while the box is open and takes its child with it. QPointer then
    // turns null, which is why the box is tested again after exec().
    QPointer<QMessageBox> box = new QMessageBox(icon, QString::fromStdString(caption),
                                                QString::fromStdString(text), QMessageBox::NoButton, parent);
    std::vector<int> ids = buttonsOf(type);
    // Runs parallel to ids, so buttons[i] stands for the answer ids[i].
    std::vector<QAbstractButton*> buttons;
    for (int id : ids)
        buttons.push_back(box->addButton(qtButton(id)));
    int def = defaultAnswer(type);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == def)
            box->setDefaultButton(qobject_cast<QPushButton*>(buttons[i]));
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->setWindowModality(Qt::ApplicationModal);
    // A box counts as a modal loop: an exception that reaches the event loop while it is open
    // closes it, so that the exception can travel on, and so does the end of a dialog whose loop
    // runs outside it. One asked for while such a loop is ending does not show.
    int token = pushModalLoop([box](int) {
        if (box)
            box->reject();
    });
    if (!anyLoopEnded())
        box->exec();
    popModalLoop(token);
    // Closed without a button (Escape, the close box, an exception): Cancel where there is one.
    int answer = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end() ? IDCANCEL : def;
    if (box) {
        // This is null when no button was clicked or exec() was skipped. It then matches nothing
        // and the answer chosen above stays.
        QAbstractButton* clicked = box->clickedButton();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == clicked)
                answer = ids[i];
        delete box.data();
    }
    return answer;
}

} // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // A null text becomes an empty one, and a null caption the application's name, before the hook
    // or the dialog sees them.
    std::string t = text ? text : "";
    std::string c = caption ? caption : applicationName();
    // The hook is asked before an application is required, so a question it answers needs no Qt.
    // An empty optional passes the question on to the dialog.
    if (seam_hooks::MessageBoxHook seam = seam_hooks::messageBox().load())
        if (const std::optional<int> answered = seam(owner, t, c, type, defaultAnswer(type)))
            return *answered;
    if (!ensureApplication())
        return 0;
    return showBox(owner, t, c, type);
}

int AfxMessageBox(const char* text, UINT type, UINT)
{
    HWND owner = GetActiveWindow();
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    return MessageBox(owner, text, nullptr, type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text.c_str(), type, helpId);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    // An ID without a string ends in a resource exception, so no box with an empty text appears.
    std::optional<std::string> text = LoadStringText(AfxGetResourceHandle(), promptId);
    if (!text)
        AfxThrowResourceException();
    return AfxMessageBox(text->c_str(), type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}
