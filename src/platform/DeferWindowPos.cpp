// Deferred window positioning: the batch keeps the calls and applies them in one go.

#include "HandleTable.h"
#include "platform/LastError.h"
#include "platform/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct DeferredMove
{
    HWND hwnd = nullptr;
    HWND insertAfter = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

struct DeferBatch
{
    std::vector<DeferredMove> moves;
    HWND parent = nullptr; // of the windows in the batch; null while it is empty
};

HandleTable<HDWP, DeferBatch>& batches()
{
    static auto* table = new HandleTable<HDWP, DeferBatch>;
    return *table;
}

} // namespace

HDWP BeginDeferWindowPos(int windowCount)
{
    if (windowCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto batch = std::make_shared<DeferBatch>();
    batch->moves.reserve(static_cast<std::size_t>(std::min(windowCount, 256)));
    return batches().add(std::move(batch));
}

HDWP DeferWindowPos(HDWP handle, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    std::shared_ptr<DeferBatch> batch = batches().find(handle);
    if (!batch) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A refused window ends the whole batch, as in Win32: the caller gets null and has nothing
    // left to end.
    if (!IsWindow(hwnd)) {
        batches().remove(handle);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const HWND parent = GetParent(hwnd);
    const bool child = (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0;
    if (!child || parent == nullptr || (batch->parent != nullptr && batch->parent != parent)) {
        batches().remove(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    batch->parent = parent;
    batch->moves.push_back(DeferredMove{hwnd, insertAfter, x, y, cx, cy, flags});
    return handle;
}

BOOL EndDeferWindowPos(HDWP handle)
{
    std::shared_ptr<DeferBatch> batch = batches().remove(handle);
    if (!batch) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BOOL all = TRUE;
    for (const DeferredMove& move : batch->moves) {
        if (!SetWindowPos(move.hwnd, move.insertAfter, move.x, move.y, move.cx, move.cy, move.flags)) {
            all = FALSE;
        }
    }
    return all;
}
