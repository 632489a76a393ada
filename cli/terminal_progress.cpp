/*
 * Redraws one line by returning the cursor to its start, and remembers the widest line drawn so
 * that the destructor can blank it.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <utility>

// At least one step, so the clamp in show has valid bounds and no bar length goes negative.
TerminalProgress::TerminalProgress(std::ostream& err, bool enabled, std::string label, int steps)
    : err_(err), enabled_(enabled), label_(std::move(label)), steps_(std::max(steps, 1))
{
}

TerminalProgress::~TerminalProgress()
{
    // Zero means nothing was drawn, as when disabled.
    if (shownWidth_ == 0) return;
    err_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
}

void TerminalProgress::show(int done)
{
    if (!enabled_) return;
    done = std::clamp(done, 0, steps_);
    const std::string line = label_ + " [" + std::string(static_cast<std::size_t>(done), '#') +
                             std::string(static_cast<std::size_t>(steps_ - done), ' ') + "] " + std::to_string(done) + "/" +
                             std::to_string(steps_);
    err_ << '\r' << line << std::flush;
    shownWidth_ = std::max(shownWidth_, line.size());
}
