#pragma once

#include <ostream>
#include <string>

// A one-line progress bar on standard error while a read or write runs, redrawn in place:
// "reading [######   ] 6/9". Shown only on a terminal; in a log or a pipe it would be noise.
// The line is wiped when the object goes, so a message after it starts at the left margin.
class TerminalProgress {
public:
    TerminalProgress(std::ostream& err, bool enabled, std::string label, int steps);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // `done` of the steps are done.
    void show(int done);

private:
    std::ostream& err_;
    bool enabled_;
    std::string label_;
    int steps_;
    std::size_t shownWidth_ = 0;
};
