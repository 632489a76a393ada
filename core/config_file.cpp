/*
 * Converts a tracker configuration to an array of text lines and back, and that array to file
 * bytes and back. A load runs readConfigLines and then configFromLines; a save runs
 * checkConfigSavable first and then writeConfigFile, both of which work from linesFromConfig. The
 * two conversion functions must walk the slots, parameters and symbols in the same order, because
 * a line's meaning rests on its index alone.
 */
#include "core/config_file.h"

#include "core/errors.h"

namespace {

constexpr int kParameterLine = kBeaconIntervalField;  // index of the interval line

}  // namespace

ConfigLines linesFromConfig(const TrackerConfig& config)
{
    ConfigLines lines;
    for (int n = 0; n < kSlotCount; ++n) {
        const PathSlot& slot = config.slots[static_cast<std::size_t>(n)];
        lines[static_cast<std::size_t>(n * kSlotLines)] = slot.path;
        lines[static_cast<std::size_t>(n * kSlotLines + 1)] = slot.frequency;
        lines[static_cast<std::size_t>(n * kSlotLines + 2)] = slot.modulation == Modulation::Afsk1200 ? "TRUE" : "FALSE";
    }
    // From here one running index fills the rest of the array: two parameter lines, then table
    // before symbol for each switch position. With eight slots of three lines it starts at 24.
    std::size_t i = kParameterLine;
    lines[i++] = config.parameters.beaconInterval;
    lines[i++] = config.parameters.txDelay;
    for (const SymbolPair& pair : config.parameters.symbols) {
        lines[i++] = pair.tableChar;
        lines[i++] = pair.symbolChar;
    }
    return lines;
}

TrackerConfig configFromLines(const ConfigLines& lines)
{
    TrackerConfig config;
    for (int n = 0; n < kSlotCount; ++n) {
        PathSlot& slot = config.slots[static_cast<std::size_t>(n)];
        slot.path = lines[static_cast<std::size_t>(n * kSlotLines)];
        slot.frequency = lines[static_cast<std::size_t>(n * kSlotLines + 1)];
        slot.modulation = modulationFromLine(lines[static_cast<std::size_t>(n * kSlotLines + 2)]);
    }
    std::size_t i = kParameterLine;
    config.parameters.beaconInterval = lines[i++];
    config.parameters.txDelay = lines[i++];
    for (SymbolPair& pair : config.parameters.symbols) {
        pair.tableChar = lines[i++];
        pair.symbolChar = lines[i++];
    }
    return config;
}

std::string writeConfigFile(const TrackerConfig& config)
{
    std::string bytes;
    // Each line gets its CR LF even when its text is empty, so later lines keep their index on
    // reading.
    for (const std::string& line : linesFromConfig(config)) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::string configLineName(int lineIndex)
{
    // Slot lines come in groups of three: index 7 gives 7 / 3 + 1 = 3 and 7 % 3 = 1, hence "slot 3
    // frequency".
    if (lineIndex < kParameterLine) {
        static constexpr const char* kinds[kSlotLines] = {"path", "frequency", "modulation"};
        return "slot " + std::to_string(lineIndex / kSlotLines + 1) + " " + kinds[lineIndex % kSlotLines];
    }
    if (lineIndex == kParameterLine) return "beacon interval";
    if (lineIndex == kParameterLine + 1) return "TxDelay";
    // Counts from the first symbol line, where an even number is a table and an odd one a symbol;
    // 3 is the symbol of the second switch position.
    const int symbol = lineIndex - kParameterLine - 2;
    return std::string("switch position ") + kSwitchPositions[static_cast<std::size_t>(symbol / 2)] +
           (symbol % 2 == 0 ? " table" : " symbol");
}

void checkConfigSavable(const TrackerConfig& config)
{
    const ConfigLines lines = linesFromConfig(config);
    for (int i = 0; i < kConfigFileLines; ++i) {
        // A lone LF passes, since readConfigLines keeps it as part of the text.
        if (lines[static_cast<std::size_t>(i)].find_first_of(kLineTextEnds) != std::string::npos)
            throw EValueError("Field " + configLineName(i) + " holds a line break or end-of-file byte and cannot be saved");
    }
}

std::string savableConfigFileBytes(const TrackerConfig& config)
{
    checkConfigSavable(config);
    return writeConfigFile(config);
}

ConfigLines readConfigLines(std::string_view bytes)
{
    ConfigLines lines;
    std::size_t pos = 0;
    for (std::string& line : lines) {
        const std::size_t end = bytes.find_first_of(kLineTextEnds, pos);
        if (end == std::string_view::npos) {
            line = bytes.substr(pos);
            break;  // the end of the file ends the last line and the data
        }
        line = bytes.substr(pos, end - pos);
        // The text before the end mark is still kept as this line; the lines after it stay empty.
        if (bytes[end] == kEndOfData) break;
        pos = end + 1;
        // Skips one LF at most, so a second one becomes the first byte of the next line.
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

Modulation modulationFromLine(std::string_view line)
{
    // The length must match exactly, so "TRUE" with a trailing blank selects Manchester2400.
    if (line.size() != 4) return Modulation::Manchester2400;
    std::string upper(line);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper == "TRUE" ? Modulation::Afsk1200 : Modulation::Manchester2400;
}
