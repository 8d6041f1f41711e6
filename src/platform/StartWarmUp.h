#pragma once
// Work that the start of the toolkit needs a little later and that waits on files or on another
// process, begun early on threads of its own so that the user-interface thread meanwhile does its
// own part. Each piece is only begun early: whoever needs it still asks for it the ordinary way
// and, should the thread not be done yet, waits for it or does it again (both libraries allow
// that from any thread).
//
// Used by AfxWinInit and AfxWinTerm on the user-interface thread only.

#include <thread>

class StartWarmUp
{
public:
    StartWarmUp() = default;
    // Joins whatever still runs.
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

    // Reads the font configuration (fontconfig's files and caches: milliseconds of XML), which the
    // first text measured needs. Begun before the application object, while that connects to the
    // display and loads its plugins.
    void beginFonts();
    // Waits until the font configuration is read; after the application object is made.
    void endFonts();

    // Connects to the session bus, which the accessibility bridge and the tray ask for with the
    // first list and the tray icon. Only on an X display with a session bus named in the
    // environment (elsewhere nothing asks for it early, and a missing bus would be looked for).
    // Needs the application object.
    void beginSessionBus();

    // Joins both threads; before the application object goes.
    void finish();

private:
    std::thread m_fonts;
    std::thread m_sessionBus;
};
