#pragma once
// SIGTERM as the end of the session. Private to src/platform.
//
// Desktop session managers end the programs of a session through Qt's session management (which
// the application object turns into WM_QUERYENDSESSION and WM_ENDSESSION); at shutdown, and on
// desktops whose session manager does not speak to Qt, the programs get SIGTERM instead. While a
// TerminationAsSessionEnd lives, SIGTERM does what ending the session does on Windows: the main
// window receives WM_QUERYENDSESSION (its answer cannot stop anything) and WM_ENDSESSION with
// wParam TRUE, and then the process ends, by the signal, without further clean-up. A process
// whose user-interface thread does not get there within a few seconds, or that receives a second
// SIGTERM, ends by the signal at once.

class TerminationAsSessionEnd
{
public:
    // `graceMs`: how long the user-interface thread has to deliver the messages.
    explicit TerminationAsSessionEnd(int graceMs = 3000);
    ~TerminationAsSessionEnd();
    TerminationAsSessionEnd(const TerminationAsSessionEnd&) = delete;
    TerminationAsSessionEnd& operator=(const TerminationAsSessionEnd&) = delete;
};
