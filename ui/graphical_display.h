#pragma once

#include "ui/program_arguments.h"

// Whether the window has any window system to go to: on X11 or Wayland a display named in the
// environment, or a Qt platform chosen by QT_QPA_PLATFORM or -platform. Without one, Qt would
// abort the program (a core dump) on its first look for a display.
bool graphicalDisplayNamed(const ProgramArguments& arguments);

// Made just around QApplication's construction. While one lives, a window system that Qt cannot
// start (a display that is set but cannot be reached: an ssh -X session gone stale, a desktop
// logged out) ends the program with status 1 and one line naming the display, where Qt would
// print its own lines and abort with a core dump. Qt's other messages meanwhile are held and
// passed on, in their order, when it goes.
class WindowSystemStart {
public:
    explicit WindowSystemStart(const ProgramArguments& arguments);
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;
    ~WindowSystemStart();
};
