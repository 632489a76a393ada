#include "core/write_plan.h"

#include "core/config_file.h"
#include "core/integer_conversion.h"
#include "core/record_transfer_host.h"
#include "core/write_sequence.h"

namespace {

constexpr int kIntervalLine = configLineOfSlot(kSlotCount);
constexpr int kTxDelayLine = kIntervalLine + 1;
constexpr int kFirstSymbolLine = kTxDelayLine + 1;

bool convertible(const std::string& text)
{
    try {
        (void)parseInteger(text);
        return true;
    } catch (const EConversionError&) {
        return false;
    }
}

// The line of the field that made `step` fail, in the order the step reads its fields: the
// interval first at every step, then the slot's path, or the TxDelay and the symbols.
int failingLine(int step, const TrackerParameters& parameters)
{
    if (!convertible(parameters.beaconInterval)) return kIntervalLine;
    if (step < kParameterStep) return configLineOfSlot(step);
    if (!convertible(parameters.txDelay)) return kTxDelayLine;
    for (std::size_t i = 0; i < parameters.symbols.size(); ++i) {
        if (parameters.symbols[i].tableChar.empty()) return kFirstSymbolLine + static_cast<int>(2 * i);
        if (parameters.symbols[i].symbolChar.empty()) return kFirstSymbolLine + static_cast<int>(2 * i + 1);
    }
    return kIntervalLine;
}

}  // namespace

std::vector<std::string> plannedWriteCommands(TrackerConfig config)
{
    std::vector<std::string> commands;
    RecordTransferHost host(config, [&](const std::string& command) { commands.push_back(command); });
    int writeStep = kStartedStep;
    while (writeStep < kIdleStep) {
        try {
            writeTick(writeStep, host);
        } catch (const EOrvalloError& error) {
            throw EConfigFieldError(failingLine(writeStep, config.parameters), error.what());
        }
    }
    return commands;
}
