/*
 * Builds the requests and writes sent to the tracker and decodes the reports that come back. The
 * builders turn field texts into bytes through parseInteger and encodePath, run inside
 * convertField with the field's number, so bad text throws before a message is returned. The
 * parsers check length and head before they index into the text, and return nothing when these do
 * not fit. Reports and parameter writes share decodeParameterValues, so both are shown in the same
 * terms.
 */
#include "core/messages.h"

#include <cstdint>

#include "core/config_fields.h"
#include "core/errors.h"
#include "core/integer_conversion.h"
#include "core/path_codec.h"

namespace {

constexpr unsigned char kModulationFlag = 0x40;

// Keeps the value modulo 256 without a range check: 300 becomes 44 and -1 becomes 255.
char lowByte(std::int32_t value)
{
    return static_cast<char>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// Only the first byte of a symbol text is sent; further bytes are ignored. For an empty text the
// error carries the field's number as well as the message.
char firstSymbolByte(const std::string& text, std::size_t position, bool symbolNotTable)
{
    if (text.empty()) {
        EValueError error(std::string("Symbol text for switch position ") + kSwitchPositions[position] + " (" +
                          (symbolNotTable ? "symbol" : "table") + ") is empty");
        error.nameField(symbolField(position, symbolNotTable));
        throw error;
    }
    return text[0];
}

}  // namespace

std::string buildSlotRequest(int slotIndex)
{
    // The digit is the index counted from 0, so slot 3 is asked for as "2". The index must be 0 to
    // 7 to give a digit that parseSlotReport accepts.
    return std::string(kSlotReportHead) + static_cast<char>('0' + slotIndex) + '\n';
}

std::string buildParameterRequest()
{
    return std::string(kParameterReportHead) + '\n';
}

std::string buildSlotWrite(int slotIndex, const PathSlot& slot)
{
    std::string area = convertField(slotPathField(slotIndex), [&] { return encodePath(slot.path); });
    // The flag goes on the 7th byte whatever it is; a call longer than six characters puts it on a letter.
    if (slot.modulation == Modulation::Manchester2400 && area.size() >= kAddressFieldSize)
        area[kAddressFieldSize - 1] = static_cast<char>(static_cast<unsigned char>(area[kAddressFieldSize - 1]) | kModulationFlag);
    // The "#" marks where the address fields end; slotAddressArea, decodePath and extractFrequency
    // all search for it.
    return std::string(kSlotWriteHead) + static_cast<char>('0' + slotIndex) + area + '#' + slot.frequency + "\r\n";
}

std::string buildParameterWrite(const TrackerParameters& parameters)
{
    // The tracker holds a third of the interval in one byte; C++ division truncates toward zero.
    const char interval =
        lowByte(convertField(kBeaconIntervalField, [&] { return parseInteger(parameters.beaconInterval); }) / 3);
    // Unlike the interval, TxDelay is sent undivided. It is converted second, so when both texts
    // are bad the interval's error is the one thrown.
    const char txDelay = lowByte(convertField(kTxDelayField, [&] { return parseInteger(parameters.txDelay); }));
    std::string message(kParameterWriteHead);
    message += interval;
    message += txDelay;
    // The order, table then symbol, must match the offsets that decodeParameterValues reads.
    for (std::size_t i = 0; i < parameters.symbols.size(); ++i) {
        message += firstSymbolByte(parameters.symbols[i].tableChar, i, false);
        message += firstSymbolByte(parameters.symbols[i].symbolChar, i, true);
    }
    message += '\n';
    return message;
}

namespace {

// The ten value bytes of a parameter report or write, as a read shows them.
TrackerParameters decodeParameterValues(std::string_view values)
{
    // The caller must pass all ten bytes, as nothing is checked here. Reading through unsigned
    // char keeps bytes from 128 up positive: 200 gives an interval of 600.
    auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(values[index]); };
    auto textAt = [&](std::size_t index) { return std::string(1, values[index]); };
    TrackerParameters parameters;
    parameters.beaconInterval = std::to_string(byteAt(0) * 3);
    parameters.txDelay = std::to_string(byteAt(1));
    // The pairs follow the two numbers, so the fourth pair lies at offsets 8 and 9, the last of
    // the ten.
    for (std::size_t i = 0; i < parameters.symbols.size(); ++i) {
        parameters.symbols[i].tableChar = textAt(2 + 2 * i);
        parameters.symbols[i].symbolChar = textAt(3 + 2 * i);
    }
    return parameters;
}

}  // namespace

std::optional<ParameterReport> parseParameterReport(std::string_view reportText)
{
    if (reportText.size() < kMinParameterReportSize || !reportText.starts_with(kParameterReportHead)) return std::nullopt;
    // Positions 7 to 9 hold the version's digits, 10 to 19 the values.
    const std::string_view version = reportText.substr(kMessageHeadSize, kVersionBytes);
    // The dot is put in after the first version character, which is how "107" becomes "1.07".
    return ParameterReport{{version[0], '.', version[1], version[2]},
                           decodeParameterValues(reportText.substr(kParameterReportValuesAt, kParameterValueBytes))};
}

std::optional<TrackerParameters> parametersOfWrite(std::string_view parameterWrite)
{
    // Sixteen bytes are enough here, since the closing line feed is not needed to read the values.
    if (parameterWrite.size() < kMessageHeadSize + kParameterValueBytes || !parameterWrite.starts_with(kParameterWriteHead))
        return std::nullopt;
    return decodeParameterValues(parameterWrite.substr(kMessageHeadSize, kParameterValueBytes));
}

std::string_view slotAddressArea(std::string_view message)
{
    // Returns early for a bare head, so that the subtraction in the last line cannot wrap below
    // zero.
    if (message.size() <= kMessageHeadSize) return {};
    const std::size_t hash = message.find('#', kMessageHeadSize);
    if (hash != std::string_view::npos) return message.substr(kMessageHeadSize, hash - kMessageHeadSize);
    return message.substr(kMessageHeadSize, message.size() - kMessageHeadSize - 1);
}

std::optional<SlotReport> parseSlotReport(std::string_view reportText)
{
    // The minimum size makes the modulation flag's position readable, and the digit's position
    // before it.
    if (reportText.size() < kMinSlotReportSize || !reportText.starts_with(kSlotReportHead)) return std::nullopt;
    const char digit = reportText[kSlotReportHead.size()];
    if (digit < '0' || digit > '7') return std::nullopt;
    SlotReport report;
    report.slotIndex = digit - '0';
    // A set flag means Manchester2400, the same sense in which buildSlotWrite sets it.
    report.slot.modulation = (static_cast<unsigned char>(reportText[kModulationFlagAt]) & kModulationFlag) ? Modulation::Manchester2400
                                                                                             : Modulation::Afsk1200;
    // The area runs from position 7 to the next-to-last byte; the last byte is the report's CR.
    const std::string_view area = reportText.substr(kMessageHeadSize, reportText.size() - kMessageHeadSize - 1);
    // Both calls get the area with its "#" still in it: decodePath reads the fields before it,
    // extractFrequency the text after it. The flag does not disturb the path, because decodeSsid
    // masks that bit out.
    report.slot.path = decodePath(area);
    report.slot.frequency = extractFrequency(area);
    return report;
}
