// The "Static" class: texts, frames and (through STM_SETIMAGE) pictures.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "GdiPaint.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"

#include <QLabel>

namespace {

// Static texts show "&x" as an underlined x and "&&" as "&"; the platform shows the letter.
QString displayText(const std::string& text, DWORD style)
{
    return QString::fromStdString(textWithoutMnemonics(text, (style & SS_NOPREFIX) != 0));
}

void applyStyle(QLabel* label, DWORD style)
{
    // The type is a number under the mask, not a set of flags, so it is compared whole: SS_ICON is
    // 3, which tested bit by bit would also look like SS_CENTER (1) and SS_RIGHT (2).
    DWORD type = style & SS_TYPEMASK;
    Qt::Alignment align = Qt::AlignTop;
    if (type == SS_CENTER)
        align |= Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    // The top flag has to go before the centre flag is added, or two vertical alignments would be
    // set at once. SS_CENTER with SS_CENTERIMAGE ends as AlignHCenter | AlignVCenter.
    if (style & SS_CENTERIMAGE)
        align = (align & ~Qt::AlignTop) | Qt::AlignVCenter;
    label->setAlignment(align);
    // Other text types, such as SS_LEFTNOWORDWRAP, stay on one line.
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    switch (type) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case SS_ETCHEDHORZ:
        label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        break;
    case SS_ETCHEDVERT:
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        break;
    case SS_ETCHEDFRAME:
        label->setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    default:
        // SS_SUNKEN counts only for types without a frame of their own, since setFrameStyle
        // replaces the whole frame style.
        if (style & SS_SUNKEN)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

QWidget* createStatic(WindowRecord& rec, QWidget* parent, const CREATESTRUCT& cs)
{
    auto* label = new Bridged<QLabel>(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    // Left to itself QLabel guesses the format, and a text such as "<b>x</b>" would lose its tags.
    label->setTextFormat(Qt::PlainText);
    applyStyle(label, style);
    DWORD type = style & SS_TYPEMASK;
    // For a picture the text names a resource, which WM_CREATE looks up in staticProc, so it is
    // not shown.
    if (type != SS_BITMAP && type != SS_ICON)
        label->setText(displayText(cs.lpszName ? cs.lpszName : "", style));
    label->setFocusPolicy(Qt::NoFocus);
    // Without SS_NOTIFY a static is transparent to the mouse: the click reaches the window below
    // (a dialog dragged by its surface is dragged by its texts too).
    if (!(style & SS_NOTIFY))
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    (void)rec;
    return label;
}

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Holding the shared pointer keeps the record alive until the message is handled, even if the
    // window is destroyed on the way.
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    auto* label = qobject_cast<QLabel*>(rec->widget.data());
    switch (message) {
    case WM_CREATE: {
        // A template's picture is named by the control's text.
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        UINT type = 0;
        if (HANDLE image =
                cs ? loadTemplatePicture(hwnd, label, cs->lpszName, cs->hInstance, rec->style.load(), type)
                   : nullptr) {
            rec->image = image;
            rec->imageType = type;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_SETTEXT: {
        // The default handling goes first because the label is filled from rec->text, not from
        // lParam.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        DWORD type = rec->style.load() & SS_TYPEMASK;
        if (label && type != SS_BITMAP && type != SS_ICON)
            label->setText(displayText(rec->text, rec->style.load()));
        return r;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE old = rec->image;
        // STM_SETICON carries the handle in wParam; STM_SETIMAGE carries the image type there and
        // the handle in lParam.
        rec->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        rec->imageType = message == STM_SETICON ? 1u : static_cast<UINT>(wParam);
        // The handle is kept whatever the type, so STM_GETIMAGE returns it even from a text
        // static, but only the picture types show it.
        DWORD type = rec->style.load() & SS_TYPEMASK;
        if (type == SS_BITMAP || type == SS_ICON)
            showStaticImage(hwnd, label, rec->image, rec->imageType);
        // The former handle goes back to the sender and is not deleted here.
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(rec->image);
    case WM_LBUTTONUP:
        if (rec->style.load() & SS_NOTIFY)
            notifyParent(hwnd, STN_CLICKED);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (rec->style.load() & SS_NOTIFY)
            notifyParent(hwnd, STN_DBLCLK);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerStaticClass()
{
    // Ties both functions to the name that CStatic::Create passes: createStatic builds the widget
    // and staticProc answers its messages.
    WindowClass c;
    c.name = "Static";
    c.proc = &staticProc;
    c.createWidget = &createStatic;
    registerWindowClass(c);
}
