#pragma once

#include <functional>

#include <QString>

class ScreenReaderAnnouncer;

enum class TransferKind { Read, Write };

// What a screen reader hears when a read or a write has ended: all nine steps done, or how many
// of them failed.
QString transferEndText(TransferKind kind, int failedSteps);

// Counts the failed steps of one read or write and announces its end.
class TransferEndAnnouncement {
public:
    TransferEndAnnouncement(ScreenReaderAnnouncer& announcer, TransferKind kind) : announcer_(announcer), kind_(kind)
    {
    }

    // A sequence starts: nothing has failed yet.
    void start() { failedSteps_ = 0; }
    // Runs one tick of the sequence; a tick that throws counts as a failed step and its exception
    // goes on. A tick after which the sequence is idle (`idle`) announces the end.
    void runTick(const std::function<void()>& tick, const std::function<bool()>& idle);

private:
    ScreenReaderAnnouncer& announcer_;
    TransferKind kind_;
    int failedSteps_ = 0;
};
