#pragma once
// The allocation-failure handler of the whole run: while a scope object lives, an allocation that
// fails raises a std::bad_alloc whose what() is "bad allocation", the text every handler of the
// program expects. The previous handler is put back when the scope ends.

#include <new>

class CNewHandlerScope
{
public:
    // The exception that the handler raises.
    class bad_allocation : public std::bad_alloc
    {
    public:
        const char* what() const noexcept override { return "bad allocation"; }
    };

    CNewHandlerScope();
    ~CNewHandlerScope();
    CNewHandlerScope(const CNewHandlerScope&) = delete;
    CNewHandlerScope& operator=(const CNewHandlerScope&) = delete;

    // The handler itself.
    [[noreturn]] static void OnAllocationFailure();

private:
    std::new_handler m_previous = nullptr;
};
