#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A fake tracker on a pseudo-terminal. The program under test opens portPath() like a serial
// port; a serving thread reads the other end, records every whole command the program sends,
// answers requests from its own memory and applies writes to that memory, as the tracker does.
// Every member may be called from any thread.
//
// On Windows (the test suites under Wine) the same class drives a tracker of the emulator
// program instead (tracker_emulator_remote_windows.cpp): its pseudo-terminal is on the Linux
// side, reached through a COM port that Wine maps to it.
class TrackerEmulator {
public:
    struct Slot {
        std::string area;       // address fields as they travel, bit 0x40 of byte 7 = modulation
        std::string frequency;  // sent as given after "#", 6 characters on a real tracker
        bool operator==(const Slot&) const = default;
    };
    struct Parameters {
        std::string version = "107";  // 3 characters, shown as "1.07"
        unsigned char intervalByte = 15;  // a third of the beacon interval in seconds
        unsigned char txDelay = 50;
        std::string symbols = "/>/R/[/b";  // table and symbol for switch positions 00, 01, 10, 11
        bool operator==(const Parameters&) const = default;
    };

    TrackerEmulator();  // throws std::system_error when no pseudo-terminal can be had
    ~TrackerEmulator();
    TrackerEmulator(const TrackerEmulator&) = delete;
    TrackerEmulator& operator=(const TrackerEmulator&) = delete;

    std::string portPath() const;  // "/dev/pts/7"; "COM9" on Windows

    // Memory, preset with the slots and parameters of a freshly configured tracker.
    void setSlot(int index, Slot slot);  // index 0..7, std::out_of_range otherwise
    Slot slot(int index) const;
    void setParameters(Parameters parameters);
    Parameters parameters() const;

    // Every whole command received so far, bytes exact, oldest first. Noise is not recorded.
    std::vector<std::string> commands() const;
    bool waitForCommands(std::size_t count, int timeoutMs) const;  // false when the deadline passed
    void clearCommands();

    void setAnswering(bool answering);  // false: still records and applies writes, answers nothing
    // false: leaves the requests for this one slot (index 0..7) unanswered, as a tracker that
    // misses a request does; std::out_of_range for another index.
    void setAnsweringSlot(int index, bool answering);
    void setKeepingWrites(bool keeping);  // false: records writes but its memory stays as it was
    // Answers `request` (a whole request: "$QVPAR\n", "$QVCR3\n") with these bytes instead of its
    // report, each piece followed by its pause, as a tracker whose reports break off does; no
    // pieces: its report again.
    struct AnswerPiece {
        std::string bytes;
        int pauseAfterMs = 0;
    };
    void setAnswer(const std::string& request, std::vector<AnswerPiece> pieces);
    // Each later answer goes out in pieces of bytesPerChunk with pauseMs between them; 0 = whole.
    void setChunking(std::size_t bytesPerChunk, int pauseMs);
    // Reads the program's bytes at this pace (480 is a 4800-baud line); 0 = as fast as they come.
    void setReadPace(int bytesPerSecond);
    // Sends bytes toward the program, unchunked, after any answer already going out. Returns once
    // they are in the pseudo-terminal (at once after hangUp).
    void send(const std::string& bytes);
    // Closes the line for good: the program's descriptor then polls POLLHUP, reads give 0 (end of
    // file) and writes fail with EIO. Answers not yet sent are dropped.
    void hangUp();

private:
#ifdef _WIN32
    std::string request(const std::string& words) const;  // the answer's values after "ok"
    void stop();

    int line_ = -1;
    std::string portName_;
#else
    using Clock = std::chrono::steady_clock;
    struct Piece {
        std::string bytes;
        int pauseAfterMs = 0;
        std::uint64_t number = 0;  // counts every piece ever queued, for send() to wait on
    };

    void serve();
    bool receive(Clock::time_point now);  // false once the line is gone
    void transmit(Clock::time_point now);
    void apply(const std::string& command);  // with mutex_ held
    void queueAnswer(const std::string& answer);  // with mutex_ held
    void wake() const;
    void stop();

    int master_ = -1;
    int slave_ = -1;  // never read; see the constructor
    int wakeFd_ = -1;
    std::string portPath_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::array<Slot, 8> slots_;
    Parameters parameters_;
    std::vector<std::string> commands_;
    bool answering_ = true;
    std::array<bool, 8> slotAnswering_{true, true, true, true, true, true, true, true};
    bool keepingWrites_ = true;
    std::map<std::string, std::vector<AnswerPiece>> answers_;
    std::size_t bytesPerChunk_ = 0;
    int pauseMs_ = 0;
    int bytesPerSecond_ = 0;
    std::deque<Piece> outbox_;
    std::uint64_t queuedPieces_ = 0;
    std::uint64_t sentPieces_ = 0;
    bool stopping_ = false;
    bool stopped_ = false;

    // Owned by the serving thread.
    std::string input_;
    Clock::time_point nextRead_{};
    Clock::time_point nextWrite_{};

    std::thread thread_;
#endif
};
