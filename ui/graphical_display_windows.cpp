#include "ui/graphical_display.h"

// Every Windows session that can start the program has its desktop.
bool graphicalDisplayNamed(const ProgramArguments& /*arguments*/)
{
    return true;
}
