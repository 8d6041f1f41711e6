/*
 * Keeps each thread's innermost event frame; scopes nest, each destructor restoring its
 * predecessor.
 */
#include "EventFrames.h"

namespace {
thread_local EventFrame* t_top = nullptr;
}

EventFrame* topEventFrame()
{
    return t_top;
}

EventFrameScope::EventFrameScope(EventFrame* frame) : previous(t_top)
{
    t_top = frame;
}
EventFrameScope::~EventFrameScope()
{
    t_top = previous;
}
