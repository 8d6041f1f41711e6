/*
 * Keeps the cursor in one shared state and shows it through a single override cursor in Qt.
 * SetCursor and the CWaitCursor objects change the state under its mutex and then call apply(),
 * which installs, changes or removes the override; a live wait cursor wins over a shape that was
 * set. Outside the GUI thread apply() does nothing, so such a change shows only at the next
 * apply() in that thread.
 */
#include "platform/Cursor.h"

#include "HandleTable.h"
#include "WindowRecord.h"
#include "platform/LastError.h"

#include <QCursor>
#include <QGuiApplication>

#include <map>
#include <mutex>

namespace {

struct CursorRecord
{
    UINT id = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

constexpr UINT kArrow = 32512;
constexpr UINT kWait = 32514;

const std::map<UINT, Qt::CursorShape>& predefinedShapes()
{
    static const std::map<UINT, Qt::CursorShape> shapes = {
        {kArrow, Qt::ArrowCursor},    {32513, Qt::IBeamCursor},     {kWait, Qt::WaitCursor},
        {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
        {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
        {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
        {32650, Qt::BusyCursor},      {32651, Qt::WhatsThisCursor},
    };
    return shapes;
}

struct CursorState
{
    // Recursive, because SetCursor and GetCursor hold it while they call predefined(), which locks
    // it again.
    std::recursive_mutex mutex;
    HandleTable<HCURSOR, CursorRecord> table;
    // One handle for each id, so loading the same cursor twice gives equal handles.
    std::map<UINT, HCURSOR> predefined;
    bool set = false;          // SetCursor gave a shape other than the arrow
    HCURSOR current = nullptr; // that shape; null hides the cursor
    int waiting = 0;           // live CWaitCursor objects
    bool overriding = false;   // our override cursor is installed in Qt
};

CursorState& state()
{
    static CursorState s;
    return s;
}

HCURSOR predefined(UINT id)
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.predefined.find(id);
    if (found != s.predefined.end())
        return found->second;
    auto shape = predefinedShapes().find(id);
    if (shape == predefinedShapes().end())
        return nullptr;
    HCURSOR handle = s.table.add(std::make_shared<CursorRecord>(CursorRecord{id, shape->second}));
    s.predefined.emplace(id, handle);
    return handle;
}

// Brings Qt's override cursor in line with the state: one override entry of ours, changed in
// place, and taken away when the windows may show their own cursors again.
void apply()
{
    CursorState& s = state();
    if (!isGuiThread())
        return;
    bool wanted = s.waiting > 0 || s.set;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (s.waiting > 0) {
        shape = Qt::WaitCursor;
    } else if (s.set) {
        std::shared_ptr<CursorRecord> record = s.table.find(s.current);
        // A null handle has no record and so gives the blank shape.
        shape = record ? record->shape : Qt::BlankCursor;
    }
    if (!wanted) {
        if (s.overriding)
            QGuiApplication::restoreOverrideCursor();
        s.overriding = false;
    } else if (s.overriding) {
        // Qt stacks its override cursors; replacing the top one keeps a single entry, which one
        // restore removes.
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        s.overriding = true;
    }
}

} // namespace

HCURSOR LoadCursor(HINSTANCE module, const char* name)
{
    // Only predefined cursors exist here: no module, and a name that is really a small integer in
    // a pointer.
    if (module || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    HCURSOR cursor = predefined(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
    if (!cursor)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return cursor;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    // Read before the state changes; with nothing set, the arrow is reported.
    HCURSOR previous = s.set ? s.current : predefined(kArrow);
    std::shared_ptr<CursorRecord> record = s.table.find(cursor);
    // Setting the arrow counts as setting nothing, which lets the windows show their own cursors
    // again. Null or an unknown handle does count, and hides the cursor.
    s.set = !(record && record->id == kArrow);
    s.current = record ? cursor : nullptr;
    apply();
    return previous;
}

HCURSOR GetCursor()
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    // What Qt shows, so that the answer is the truth and not just our bookkeeping.
    if (isGuiThread()) {
        const QCursor* shown = QGuiApplication::overrideCursor();
        if (!shown)
            return predefined(kArrow);
        if (shown->shape() == Qt::BlankCursor)
            return nullptr;
        // Each shape occurs once in the table, so the way back from shape to id has one answer.
        for (const auto& [id, shape] : predefinedShapes())
            if (shape == shown->shape())
                return predefined(id);
    }
    // Reached in other threads, or when Qt shows a shape outside the table; the order of
    // precedence is that of apply().
    if (s.waiting > 0)
        return predefined(kWait);
    return s.set ? s.current : predefined(kArrow);
}

BOOL SetCursorPos(int x, int y)
{
    if (!ensureApplication())
        return FALSE;
    QCursor::setPos(x, y);
    return TRUE;
}

CWaitCursor::CWaitCursor()
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    // A count rather than a flag, so that wait cursors nest: when the inner of two ends, 1 remains
    // and the wait shape stays.
    ++s.waiting;
    apply();
}

CWaitCursor::~CWaitCursor()
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    --s.waiting;
    apply();
}

// Shows the recorded state again and leaves the count alone, so it needs no matching call.
void CWaitCursor::Restore()
{
    CursorState& s = state();
    std::lock_guard lock(s.mutex);
    apply();
}
