// The "msctls_trackbar32" class: the slider.

#include "BridgedWidget.h"
#include "Dispatch.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"

#include <QSignalBlocker>
#include <QSlider>

#include <optional>

namespace {

// A slider that reports user moves to the parent as scroll messages. Qt announces the action
// before the value changes, so the first handler stores the action and moved combines it with the
// new value to choose the notification code.
class KivSlider : public Bridged<QSlider>
{
public:
    KivSlider(QWidget* parent, HWND hwnd, bool vertical)
        : Bridged<QSlider>(vertical ? Qt::Vertical : Qt::Horizontal, parent), m_hwnd(hwnd)
    {
        setRange(0, 100); // the trackbar's default range
        setPageStep(20);
        setSingleStep(1);
        connect(this, &QSlider::actionTriggered, this, [this](int action) { m_action = action; });
        connect(this, &QSlider::valueChanged, this, [this](int value) { moved(value); });
        // Letting go of the thumb ends a drag: the final position is sent first, then TB_ENDTRACK.
        // Keyboard and page moves send their TB_ENDTRACK from moved.
        connect(this, &QSlider::sliderReleased, this, [this] {
            report(TB_THUMBPOSITION, value());
            report(TB_ENDTRACK, 0);
        });
    }

private:
    void moved(int value)
    {
        int action = m_action;
        // Cleared before reporting, because the parent's handler runs inside report and may lead
        // back here. A later value change without an action of its own then falls to the default
        // case and stays silent.
        m_action = QAbstractSlider::SliderNoAction;
        switch (action) {
        case QAbstractSlider::SliderMove:
            report(TB_THUMBTRACK, value);
            // A drag is still going on, so TB_ENDTRACK waits for the release of the thumb.
            return;
        case QAbstractSlider::SliderSingleStepAdd:
            report(TB_LINEDOWN, 0);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            report(TB_LINEUP, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            report(TB_PAGEDOWN, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            report(TB_PAGEUP, 0);
            break;
        case QAbstractSlider::SliderToMinimum:
            report(TB_TOP, 0);
            break;
        case QAbstractSlider::SliderToMaximum:
            report(TB_BOTTOM, 0);
            break;
        default:
            return;
        }
        report(TB_ENDTRACK, 0);
    }

    // WM_HSCROLL (WM_VSCROLL when vertical) to the parent, lParam the trackbar.
    void report(UINT code, int pos)
    {
        QtCallbackScope scope;
        atQtBoundary([&] {
            // The record is looked up for each report, and nothing is sent when it is gone, being
            // destroyed or without a parent.
            std::shared_ptr<WindowRecord> rec = findWindow(m_hwnd, false);
            if (!rec || rec->destroying || !rec->parent.load())
                return;
            UINT msg = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            // The code goes into the low word and the position into the high word: TB_THUMBTRACK
            // (5) at 42 gives 0x002A0005. The position is cut to 16 bits, and the line, page and
            // end codes carry 0, so a parent reads the real value with TBM_GETPOS.
            SendMessage(rec->parent.load(), msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                        reinterpret_cast<LPARAM>(m_hwnd));
        });
    }

    HWND m_hwnd;
    int m_action = QAbstractSlider::SliderNoAction;
};

QWidget* createTrackbar(WindowRecord& rec, QWidget* parent, const CREATESTRUCT& cs)
{
    auto* slider = new KivSlider(parent, rec.hwnd, (cs.style & TBS_VERT) != 0);
    // Ticks are on unless TBS_NOTICKS is set. TBS_BOTH is tested before TBS_TOP so that it wins
    // when both are given; TBS_BOTTOM is 0 and can only be the fallback. On a vertical slider Qt
    // takes above as left and below as right.
    if (!(cs.style & TBS_NOTICKS))
        slider->setTickPosition((cs.style & TBS_BOTH)  ? QSlider::TicksBothSides
                                : (cs.style & TBS_TOP) ? QSlider::TicksAbove
                                                       : QSlider::TicksBelow);
    return slider;
}

LRESULT trackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    auto* slider = qobject_cast<QSlider*>(rec->widget.data());
    if (!slider)
        return DefWindowProc(hwnd, message, wParam, lParam);
    std::optional<QSignalBlocker> quiet; // the program's changes never notify
    // The blocker lives until the function returns, so setValue does not reach moved. It covers
    // just this span of messages: a new case outside the span would notify the parent.
    if (message >= TBM_GETPOS && message <= TBM_GETLINESIZE)
        quiet.emplace(slider);
    switch (message) {
    case TBM_GETPOS:
        return slider->value();
    case TBM_GETRANGEMIN:
        return slider->minimum();
    case TBM_GETRANGEMAX:
        return slider->maximum();
    case TBM_SETPOS:
        slider->setValue(static_cast<int>(lParam)); // clamped to the range by Qt, as by Win32
        if (wParam)
            slider->update();
        return 0;
    case TBM_SETRANGE:
        // Both ends are signed 16-bit halves of lParam. 0x000AFFF6 means -10 to 10; without the
        // cast to short the low half would read as 65526. Wider ranges need TBM_SETRANGEMIN and
        // TBM_SETRANGEMAX.
        slider->setRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                         static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        return 0;
    case TBM_SETRANGEMIN:
        // Qt keeps the range ordered by moving the other end: a minimum of 150 on the range 0 to
        // 100 gives 150 to 150, so the maximum has to be set afterwards.
        slider->setMinimum(static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGEMAX:
        slider->setMaximum(static_cast<int>(lParam));
        return 0;
    case TBM_SETTICFREQ:
        slider->setTickInterval(static_cast<int>(wParam));
        return 0;
    case TBM_SETPAGESIZE: {
        // Read before the change, because the message's reply is the former size.
        int old = slider->pageStep();
        slider->setPageStep(static_cast<int>(lParam));
        return old;
    }
    case TBM_GETPAGESIZE:
        return slider->pageStep();
    case TBM_SETLINESIZE: {
        int old = slider->singleStep();
        slider->setSingleStep(static_cast<int>(lParam));
        return old;
    }
    case TBM_GETLINESIZE:
        return slider->singleStep();
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerTrackbarClass()
{
    WindowClass c;
    c.name = "msctls_trackbar32";
    c.proc = &trackbarProc;
    c.createWidget = &createTrackbar;
    registerWindowClass(c);
}
