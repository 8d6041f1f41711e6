#pragma once
// FontWarmUp: reads the font configuration (fontconfig's files and caches, milliseconds of XML)
// on a thread of its own for as long as the object lives, so that the user-interface thread does
// other work of the start meanwhile and finds the configuration read when it measures its first
// text. Whoever needs the configuration still asks for it the ordinary way; should the thread not
// be done yet, the library either hands over the finished one or reads its own (it allows both
// from any thread), so nothing waits on this but its own destructor.

#include <thread>

class FontWarmUp
{
public:
    FontWarmUp();
    // Waits until the configuration is read.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread m_thread;
};
