#include "cli/console.h"

#include <atomic>
#include <cstdio>

#include <io.h>
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace {

std::function<void()> interruptHandler;
std::atomic<bool> interrupted{false};

// Windows calls this on a thread of its own. The first Ctrl-C, Ctrl-Break or closing of the
// console is posted to the event loop; FALSE for a second one lets the default handler end the
// program.
BOOL WINAPI onControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (interrupted.exchange(true)) return FALSE;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { interruptHandler(); }, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The progress line redraws itself with a carriage return alone, which every Windows console
// understands; a redirected stream (a file, a pipe, Wine without a console) gets no progress.
bool errorStreamIsTerminal()
{
    return ::_isatty(::_fileno(stderr)) != 0 && ::GetFileType(::GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
}

void catchInterruptions(std::function<void()> onInterrupt)
{
    interruptHandler = std::move(onInterrupt);
    ::SetConsoleCtrlHandler(onControl, TRUE);
}
