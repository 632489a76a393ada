// The configuration file both ways round. Any bytes read as a file give the lines that the reading
// rules give, and what was read, written and read again is the same configuration. Any field texts
// without CR and 0x1A are written and read back unchanged; one CR or 0x1A in a field stops the save.
//
// Input: the whole input is the file. For the field texts, byte 0 holds the eight modulations
// (bit n set: slot n + 1 on AFSK 1k2); byte 1 picks the text field for the bad byte, byte 2 its
// place in the text, bit 0 of byte 3 the byte (CR or 0x1A). Then, for each of the 26 text fields
// in file order, a length byte and that many bytes, CR and 0x1A left out.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config_file.h"
#include "core/errors.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kTextFields = 26;  // 8 paths, 8 frequencies, interval, TxDelay, 8 symbol texts

// The reading rules byte by byte: CR ends a line and takes one LF right after it along; 0x1A and
// the end of the file end the data; every line after the data is empty; line 35 on is not read.
ConfigLines referenceLines(std::string_view bytes)
{
    ConfigLines lines;
    std::size_t line = 0;
    for (std::size_t i = 0; i < bytes.size() && line < lines.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1a') break;
        if (c == '\r') {
            ++line;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        lines[line] += c;
    }
    return lines;
}

bool saysTrue(const std::string& line)
{
    if (line.size() != 4) return false;
    std::string lower;
    for (const char c : line) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "true";
}

// The file's line (0-based) of each text field, in file order.
int lineOfTextField(int field)
{
    return field < 2 * kSlotCount ? field / 2 * 3 + field % 2 : field + kSlotCount;
}

std::array<std::string*, kTextFields> textFields(TrackerConfig& config)
{
    std::array<std::string*, kTextFields> fields{};
    std::size_t i = 0;
    for (PathSlot& slot : config.slots) {
        fields[i++] = &slot.path;
        fields[i++] = &slot.frequency;
    }
    fields[i++] = &config.parameters.beaconInterval;
    fields[i++] = &config.parameters.txDelay;
    for (SymbolPair& pair : config.parameters.symbols) {
        fields[i++] = &pair.tableChar;
        fields[i++] = &pair.symbolChar;
    }
    return fields;
}

void checkReadWriteRead(std::string_view bytes)
{
    const HeapBytes exact(bytes);
    const ConfigLines lines = readConfigLines(exact.view());
    const ConfigLines expectedLines = referenceLines(bytes);
    require(lines == expectedLines, "a file splits into lines by the reading rules");

    const TrackerConfig first = readConfigFile(exact.view());
    TrackerConfig expected;
    for (int n = 0; n < kSlotCount; ++n)
        expected.slots[static_cast<std::size_t>(n)].modulation =
            saysTrue(expectedLines[static_cast<std::size_t>(3 * n + 2)]) ? Modulation::Afsk1200 : Modulation::Manchester2400;
    const auto fields = textFields(expected);
    for (int f = 0; f < kTextFields; ++f) *fields[static_cast<std::size_t>(f)] = expectedLines[static_cast<std::size_t>(lineOfTextField(f))];
    require(first == expected, "each line goes to its field, modulation lines TRUE in any case");

    checkConfigSavable(first);  // a read value never holds CR or 0x1A, so this must not throw
    const std::string written = writeConfigFile(first);
    require(written.ends_with("\r\n"), "the written file ends with CR LF");
    require(std::count(written.begin(), written.end(), '\r') == kConfigFileLines, "34 lines written");
    const HeapBytes exactWritten(written);
    require(readConfigFile(exactWritten.view()) == first, "read, written and read again gives the same");
}

void checkWriteRead(ByteReader input)
{
    TrackerConfig config;
    const unsigned char modulations = input.next();
    for (int n = 0; n < kSlotCount; ++n)
        config.slots[static_cast<std::size_t>(n)].modulation =
            (modulations >> n) & 1u ? Modulation::Afsk1200 : Modulation::Manchester2400;
    const int badField = input.next() % kTextFields;
    const unsigned char badPlace = input.next();
    const char badByte = (input.next() & 1u) ? '\r' : '\x1a';

    const auto fields = textFields(config);
    for (std::string* field : fields) {
        const std::size_t length = input.next();
        for (std::size_t i = 0; i < length; ++i) {
            const char c = static_cast<char>(input.next());
            if (c != '\r' && c != '\x1a') *field += c;
        }
    }

    checkConfigSavable(config);
    const std::string written = writeConfigFile(config);
    const HeapBytes exactWritten(written);
    require(readConfigLines(exactWritten.view()) == linesFromConfig(config), "every line reads back as written");
    require(readConfigFile(exactWritten.view()) == config, "field texts without CR and 0x1A read back unchanged");

    std::string& bad = *fields[static_cast<std::size_t>(badField)];
    bad.insert(badPlace % (bad.size() + 1), 1, badByte);
    const std::string name = configLineName(lineOfTextField(badField));
    try {
        checkConfigSavable(config);
        require(false, "a field with CR or 0x1A cannot be saved");
    } catch (const EValueError& error) {
        require(std::string_view(error.what()).starts_with("Field " + name + " "), "the error names the field");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkReadWriteRead(std::string_view(reinterpret_cast<const char*>(data), size));
    checkWriteRead(ByteReader(data, size));
    return 0;
}
