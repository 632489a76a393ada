#include "link/serial_platform.h"

#include <algorithm>
#include <thread>

#include <windows.h>

namespace serial_platform {

namespace {

using namespace std::chrono;

HANDLE deviceOf(Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

DWORD millisecondsLeft(Deadline deadline)
{
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return static_cast<DWORD>(std::max<long long>(left, 0));
}

int codeOf(DWORD error)
{
    return static_cast<int>(error);
}

// Qt opens the port for overlapped I/O, so every write on its handle is overlapped too. Waits for
// the write until the deadline; a write still pending then is cancelled, not left to finish
// behind the caller's back. A write that completes between the deadline and the cancel has
// succeeded; one the cancel stopped has timed out (121). A wait that fails gives its own code.
int writeOverlapped(HANDLE device, std::string_view bytes, Deadline deadline, DWORD& written)
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent) return codeOf(::GetLastError());
    int code = 0;
    written = 0;
    if (!::WriteFile(device, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
            code = codeOf(error);
        } else {
            const DWORD waited = ::WaitForSingleObject(overlapped.hEvent, millisecondsLeft(deadline));
            if (waited != WAIT_OBJECT_0) {
                const int waitError = waited == WAIT_FAILED ? codeOf(::GetLastError()) : 0;
                ::CancelIoEx(device, &overlapped);
                if (::GetOverlappedResult(device, &overlapped, &written, TRUE))
                    code = waitError;  // it finished before the cancel reached it
                else
                    code = waitError != 0 ? waitError
                           : ::GetLastError() == ERROR_OPERATION_ABORTED ? ERROR_SEM_TIMEOUT
                                                                          : codeOf(::GetLastError());
                ::CloseHandle(overlapped.hEvent);
                return code;
            }
        }
    }
    if (code == 0 && !::GetOverlappedResult(device, &overlapped, &written, TRUE)) code = codeOf(::GetLastError());
    ::CloseHandle(overlapped.hEvent);
    return code;
}

}  // namespace

int writeAndDrain(Handle handle, std::string_view bytes, Deadline deadline)
{
    const HANDLE device = deviceOf(handle);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (const int code = writeOverlapped(device, bytes, deadline, written)) return code;
        bytes.remove_prefix(std::min<std::size_t>(written, bytes.size()));
        if (!bytes.empty() && millisecondsLeft(deadline) == 0) return ERROR_SEM_TIMEOUT;
    }
    // A finished write may still leave bytes in the driver's queue (a USB adapter's buffer);
    // watch that queue against the deadline.
    while (true) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(device, &errors, &status)) return codeOf(::GetLastError());
        if (status.cbOutQue == 0) return 0;
        if (millisecondsLeft(deadline) == 0) return ERROR_SEM_TIMEOUT;
        std::this_thread::sleep_for(drainPause(status.cbOutQue, deadline));
    }
}

int portHeldCode()
{
    return ERROR_ACCESS_DENIED;
}

int failureCode(Failure failure)
{
    switch (failure) {
    case Failure::NotFound: return ERROR_FILE_NOT_FOUND;
    case Failure::Permission: return ERROR_ACCESS_DENIED;
    case Failure::Busy: return ERROR_ACCESS_DENIED;
    case Failure::NotOpen: return ERROR_INVALID_HANDLE;
    case Failure::TimedOut: return ERROR_SEM_TIMEOUT;
    case Failure::Other: break;
    }
    return ERROR_GEN_FAILURE;
}

// Windows has no group that grants serial ports: a port refused is one that another program has
// open (the system opens COM ports exclusively), and a missing one is ERROR_FILE_NOT_FOUND.
int openFailureCode(OpenRefusal refusal, const char* /*devicePath*/, int systemError)
{
    switch (refusal) {
    case OpenRefusal::Permission: return portHeldCode();
    case OpenRefusal::NotFound: return ERROR_FILE_NOT_FOUND;
    case OpenRefusal::Other: break;
    }
    return systemError;
}

bool lacksModemLines(int systemError)
{
    return systemError == ERROR_NOT_SUPPORTED || systemError == ERROR_INVALID_FUNCTION;
}

int lastSystemError()
{
    return codeOf(::GetLastError());
}

void clearSystemError()
{
    ::SetLastError(ERROR_SUCCESS);
}

// An unplugged USB adapter's handle refuses every call from then on (ERROR_ACCESS_DENIED,
// ERROR_BAD_COMMAND, ERROR_OPERATION_ABORTED); a live line answers the status query.
bool lineHungUp(Handle handle)
{
    const HANDLE device = deviceOf(handle);
    if (device == nullptr || device == INVALID_HANDLE_VALUE) return true;
    const DWORD saved = ::GetLastError();
    DWORD errors = 0;
    COMSTAT status{};
    const bool gone = !::ClearCommError(device, &errors, &status);
    ::SetLastError(saved);
    return gone;
}

// Qt's Windows port reports a device that went as a resource error itself.
Handle openHangUpWatch(Handle /*handle*/)
{
    return -1;
}

void closeHangUpWatch(Handle /*watch*/) {}

}  // namespace serial_platform
