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

// Windows calls this on a thread of its own. The first Ctrl-C or Ctrl-Break is posted to the
// event loop; FALSE for a second one lets the default handler end the program.
//
// For the closing of the console Windows ends the process as soon as this returns (and after a
// few seconds in any case): the interruption runs on the event loop before this returns, and this
// then waits, so the command can close its port and end the program itself.
BOOL WINAPI onControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (interrupted.exchange(true)) return FALSE;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { interruptHandler(); }, Qt::QueuedConnection);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        if (!interrupted.exchange(true))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { interruptHandler(); },
                                      Qt::BlockingQueuedConnection);
        ::Sleep(INFINITE);  // the program's end, or Windows' limit, ends this thread with the process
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
