#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/tracker_emulator.h"

// The tracker emulator program's requests: a few emulated trackers ("lines"), each on a
// pseudo-terminal of its own, driven one request line at a time from standard input or from a
// test program in another process (the Windows suites under Wine, through a TCP socket; see
// tests/support/tracker_emulator_main.cpp). One request per line, words separated by one space,
// byte strings as hex words (tests/support/hex_words.h: "x240a" is "$\n"). Every answer is one
// line: "ok" with the values asked for, or "error" with the reason.
//
//   open                        a fresh tracker on the first free line: "ok LINE PTY"
//   close LINE                  ends it: its line hangs up and the line is free again
//   unplug LINE                 hangs its line up and drops its link: the program's port fails
//                               as with a pulled adapter and cannot be opened until the next open
//   silent LINE / answering LINE
//   silent-slot LINE INDEX / answering-slot LINE INDEX   one slot's requests unanswered / answered
//   forgetting LINE / keeping LINE   writes recorded, not kept / kept in memory
//   chunking LINE BYTES PAUSE_MS
//   pace LINE BYTES_PER_SECOND
//   send LINE BYTES             returns once the bytes are on the line
//   commands LINE               "ok BYTES BYTES ...": every whole command received, oldest first
//   wait LINE COUNT TIMEOUT_MS  "ok yes" once COUNT commands came, "ok no" at the deadline
//   clear LINE                  forgets the commands received
//   slot LINE INDEX             "ok AREA FREQUENCY"
//   set-slot LINE INDEX AREA FREQUENCY
//   parameters LINE             "ok VERSION INTERVAL_BYTE TX_DELAY SYMBOLS"
//   set-parameters LINE VERSION INTERVAL_BYTE TX_DELAY SYMBOLS
//
// With a links folder, LINKS/lineN always points at line N's current pseudo-terminal, so a
// program that maps a port name to that path (Wine's COM9) reaches each new tracker on line N.
class EmulatorControl {
public:
    static constexpr int kLines = 4;

    explicit EmulatorControl(std::string linksFolder = {});
    ~EmulatorControl();
    EmulatorControl(const EmulatorControl&) = delete;
    EmulatorControl& operator=(const EmulatorControl&) = delete;

    std::string answer(std::string_view request);
    TrackerEmulator* line(int index) const;  // nullptr when the line is free


private:
    std::string open();
    void close(int index);
    void link(int index) const;
    void unlink(int index) const;

    std::string linksFolder_;
    std::array<std::unique_ptr<TrackerEmulator>, kLines> lines_;
};
