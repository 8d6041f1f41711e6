#pragma once
// The thread's stack of Qt events being translated (see Dispatch.h). Private to src/platform.

struct EventFrame;

EventFrame* topEventFrame();
struct EventFrameScope
{
    explicit EventFrameScope(EventFrame* frame);
    ~EventFrameScope();
    EventFrameScope(const EventFrameScope&) = delete;
    EventFrameScope& operator=(const EventFrameScope&) = delete;
    EventFrame* previous;
};
