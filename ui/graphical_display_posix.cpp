#include "ui/graphical_display.h"

#include <QtGlobal>

bool graphicalDisplayNamed(const ProgramArguments& arguments)
{
    return arguments.platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
