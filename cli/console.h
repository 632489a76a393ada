#pragma once

#include <functional>

// What the command line needs of the console it runs in. One implementation per system:
// console_posix.cpp and console_windows.cpp.

// True when the error stream is a terminal a progress line can be redrawn on.
bool errorStreamIsTerminal();

// Calls `onInterrupt` on the application's event loop when the user presses Ctrl-C (or the
// system asks the program to end); a second press ends the program at once, in case the first
// cannot get through (a send blocked on a stuck adapter). Needs the QCoreApplication to exist.
void catchInterruptions(std::function<void()> onInterrupt);
