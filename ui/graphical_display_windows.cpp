#include "ui/graphical_display.h"

// Every Windows session that can start the program has its desktop.
bool graphicalDisplayNamed(const ProgramArguments& /*arguments*/)
{
    return true;
}

// Qt's Windows platform needs no display to reach; what fails there (a missing platform plugin)
// is Qt's to report, in its own box.
WindowSystemStart::WindowSystemStart(const ProgramArguments& /*arguments*/) {}

WindowSystemStart::~WindowSystemStart() = default;
