#include "platform/MessageBox.h"

#include "SeamHooks.h"
#include "SeamState.h"

namespace {

// Never destroyed: a box may still be asked for while static objects go.
SeamState<int, MessageBoxCall>& seam()
{
    static auto* s = new SeamState<int, MessageBoxCall>;
    return *s;
}

// MessageBox's hook: while the seam is on, the box is recorded and answered here.
std::optional<int> answerBox(HWND owner, const std::string& text, const std::string& caption, UINT type,
                             int defaultAnswer)
{
    return seam().recordIfEnabled(MessageBoxCall{owner, text, caption, type, 0}, defaultAnswer,
                                  [](MessageBoxCall& call, int queued) {
                                      call.answer = queued;
                                      return queued;
                                  });
}

} // namespace

void MessageBoxSeam::enable()
{
    seam_hooks::messageBox() = &answerBox;
    seam().enable();
}

void MessageBoxSeam::disable()
{
    seam().disable(false);
}

bool MessageBoxSeam::isEnabled()
{
    return seam().isEnabled();
}

void MessageBoxSeam::answerNext(int answer)
{
    seam().queueAnswer(answer);
}

std::vector<MessageBoxCall> MessageBoxSeam::takeCalls()
{
    return seam().takeCalls();
}

std::size_t MessageBoxSeam::callCount()
{
    return seam().callCount();
}
