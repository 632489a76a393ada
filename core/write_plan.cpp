/*
 * Rehearses a write: the real sequence ticks against a host built from the configuration while the
 * sender only collects the commands.
 */
#include "core/write_plan.h"

#include "core/record_transfer_host.h"
#include "core/write_sequence.h"

std::vector<std::string> plannedWriteCommands(TrackerConfig config)
{
    std::vector<std::string> commands;
    RecordTransferHost host(config);
    const CommandSender keep = [&](const std::string& command) { commands.push_back(command); };
    int writeStep = kStartedStep;
    // writeTick takes the step by reference; the loop ends when it reaches kIdleStep or a failure
    // throws.
    while (writeStep < kIdleStep) {
        try {
            writeTick(writeStep, host, keep);
        } catch (const EOrvalloError& error) {
            // A step fails on a field's text, and the failure names the field.
            if (!error.field()) throw;
            throw EConfigFieldError(*error.field(), error.what());
        }
    }
    return commands;
}
