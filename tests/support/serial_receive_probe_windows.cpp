// serial_receive_probe COM9: checks, without Qt, that this Windows (or Wine) delivers received
// bytes and a hang-up along the path that Qt's Windows serial port takes, so that a failure of the
// programs under Wine can be told from a failure of Wine's serial driver.
//
// Call by call as Qt 6.4's Windows backend: the port opened overlapped and tied to an I/O
// completion port; COMMTIMEOUTS {MAXDWORD, 0, 0} (a read returns what is there at once);
// SetCommMask(EV_RXCHAR); WaitCommEvent with an OVERLAPPED that has no event; once it completes, a
// ReadFile of up to 32768 bytes; every completion taken from the completion port. The probe
// writes the tracker's nine read requests, waits for the nine reports (each ends in CR LF), prints
// them, then keeps waiting until the line fails, as it does when the tracker is unplugged.
//
// Exit status: 0 when the reports arrived and the hang-up was seen, 1 otherwise (with the reason).
// Environment: PROBE_TIMEOUT_MS per wait (default 20000).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kReadChunk = 32768;
constexpr int kReports = 9;

DWORD waitLimitMs()
{
    const char* text = std::getenv("PROBE_TIMEOUT_MS");
    return text ? static_cast<DWORD>(std::strtoul(text, nullptr, 10)) : 20000;
}

struct Completion {
    bool done = false;      // false: the wait timed out
    DWORD error = 0;        // 0: the operation succeeded
    DWORD bytes = 0;
    OVERLAPPED* overlapped = nullptr;
};

Completion nextCompletion(HANDLE completionPort, DWORD timeoutMs)
{
    Completion c;
    ULONG_PTR key = 0;
    const BOOL ok = GetQueuedCompletionStatus(completionPort, &c.bytes, &key, &c.overlapped, timeoutMs);
    if (!ok && c.overlapped == nullptr) return c;
    c.done = true;
    c.error = ok ? 0 : GetLastError();
    return c;
}

int fail(const char* what, DWORD error)
{
    std::printf("FAILED: %s (error %lu)\n", what, static_cast<unsigned long>(error));
    return 1;
}

std::string printable(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n\n";
        else if (u < 0x20 || u >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            text += hex;
        } else text += c;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: serial_receive_probe COM9\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const DWORD limit = waitLimitMs();
    const std::string path = std::string("\\\\.\\") + argv[1];
    HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) return fail("CreateFile", GetLastError());

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return fail("GetCommState", GetLastError());
    dcb.BaudRate = CBR_4800;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (!SetCommState(port, &dcb)) return fail("SetCommState", GetLastError());
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    if (!SetCommTimeouts(port, &timeouts)) return fail("SetCommTimeouts", GetLastError());
    if (!SetCommMask(port, EV_RXCHAR)) return fail("SetCommMask", GetLastError());
    HANDLE completionPort = CreateIoCompletionPort(port, nullptr, 0, 0);
    if (!completionPort) return fail("CreateIoCompletionPort", GetLastError());

    // The nine read requests, each answered with one report.
    std::string requests = "$QVPAR\n";
    for (char slot = '0'; slot <= '7'; ++slot) requests += std::string("$QVCR") + slot + "\n";
    OVERLAPPED writeOverlapped{};
    if (!WriteFile(port, requests.data(), static_cast<DWORD>(requests.size()), nullptr, &writeOverlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        return fail("WriteFile", GetLastError());
    const Completion written = nextCompletion(completionPort, limit);
    if (!written.done) return fail("no completion for WriteFile", WAIT_TIMEOUT);
    if (written.error != 0) return fail("WriteFile completed", written.error);

    std::string received;
    std::string buffer(kReadChunk, '\0');
    bool reportsShown = false;
    while (true) {
        DWORD mask = 0;
        OVERLAPPED waitOverlapped{};
        if (!WaitCommEvent(port, &mask, &waitOverlapped) && GetLastError() != ERROR_IO_PENDING) {
            if (!reportsShown) return fail("WaitCommEvent before the reports came", GetLastError());
            std::printf("line lost: WaitCommEvent failed (error %lu)\n", GetLastError());
            return 0;
        }
        const Completion event = nextCompletion(completionPort, limit);
        if (!event.done)
            return fail(reportsShown ? "no hang-up seen" : "no EV_RXCHAR before the deadline", WAIT_TIMEOUT);
        if (event.error != 0) {
            if (!reportsShown)
                return fail(("the wait for bytes ended with " + std::to_string(received.size()) + " bytes received").c_str(),
                            event.error);
            std::printf("line lost: the wait ended (error %lu)\n", static_cast<unsigned long>(event.error));
            return 0;
        }

        OVERLAPPED readOverlapped{};
        if (!ReadFile(port, buffer.data(), kReadChunk, nullptr, &readOverlapped) && GetLastError() != ERROR_IO_PENDING) {
            if (reportsShown) {
                std::printf("line lost: ReadFile failed (error %lu)\n", GetLastError());
                return 0;
            }
            return fail("ReadFile", GetLastError());
        }
        const Completion read = nextCompletion(completionPort, limit);
        if (!read.done) return fail("no completion for ReadFile", WAIT_TIMEOUT);
        if (read.error != 0) {
            if (reportsShown) {
                std::printf("line lost: ReadFile completed with error %lu\n", static_cast<unsigned long>(read.error));
                return 0;
            }
            return fail("ReadFile completed", read.error);
        }
        received.append(buffer.data(), read.bytes);

        int lineEnds = 0;
        for (std::size_t at = received.find("\r\n"); at != std::string::npos; at = received.find("\r\n", at + 2)) ++lineEnds;
        if (!reportsShown && lineEnds >= kReports) {
            std::printf("received %zu bytes, %d reports:\n%s", received.size(), lineEnds, printable(received).c_str());
            std::printf("waiting for the line to go\n");
            reportsShown = true;
        }
    }
}
