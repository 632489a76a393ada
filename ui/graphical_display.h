#pragma once

#include "ui/program_arguments.h"

// Whether the window has any window system to go to: on X11 or Wayland a display named in the
// environment, or a Qt platform chosen by QT_QPA_PLATFORM or -platform. Without one, Qt would
// abort the program (a core dump) on its first look for a display.
bool graphicalDisplayNamed(const ProgramArguments& arguments);
