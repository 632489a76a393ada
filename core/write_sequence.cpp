/*
 * Builds the command for one write step from what the host holds at that moment and hands it to
 * the sender, running the checks on a field's text under that field's number.
 */
#include "core/write_sequence.h"

#include "core/config_fields.h"
#include "core/errors.h"
#include "core/integer_conversion.h"
#include "core/messages.h"
#include "core/path_codec.h"

std::optional<std::string> boundedBeaconInterval(std::string_view text)
{
    const int value = parseInteger(text);
    // "10" gives "15" and "900" gives "765", while "15" and "765" themselves give nothing.
    if (value < kMinBeaconInterval) return std::to_string(kMinBeaconInterval);
    if (value > kMaxBeaconInterval) return std::to_string(kMaxBeaconInterval);
    return std::nullopt;
}

void checkPathForTracker(std::string_view path)
{
    for (const PathToken& token : splitPath(path)) {
        const int ssid = parseInteger(token.ssidText);
        // SSID 15 passes and 16 is refused; text that is no integer has already thrown above. A
        // "#" in a call would be taken for the one that starts the frequency.
        if (ssid < 0 || ssid > 15 || token.call.size() > kCallSize || token.call.find('#') != std::string::npos)
            throw EValueError("Path token '" + token.text +
                              "' is not valid: the SSID must be 0 to 15 and the call at most 6 characters, without '#'");
    }
}

namespace {

std::string buildWriteCommand(int writeStep, WriteHost& host)
{
    if (writeStep == kParameterStep) return buildParameterWrite(host.readParameters());
    const PathSlot slot = host.readSlot(writeStep);
    std::string command = buildSlotWrite(writeStep, slot);  // an SSID that is no integer fails first
    convertField(slotPathField(writeStep), [&] { checkPathForTracker(slot.path); });
    return command;
}

}  // namespace

void writeTick(int& writeStep, WriteHost& host, const CommandSender& send)
{
    runTransferTick(writeStep, host, [&](int step) {
        const std::string interval = host.beaconIntervalText();
        // The bounded text goes back to the host before the command is built, so that a parameter
        // write reads the corrected interval.
        if (auto bounded = convertField(kBeaconIntervalField, [&] { return boundedBeaconInterval(interval); }))
            host.setBeaconIntervalText(*bounded);
        send(buildWriteCommand(step, host));
    });
}
