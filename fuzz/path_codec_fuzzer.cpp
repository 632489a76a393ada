// The path codec. Address areas as the tracker sends them (calls of A-Z and 0-9, left-aligned and
// blank-padded to six, SSID bytes "0" to "?", the modulation flag on the first field or not)
// decode to the expected path, which encodes back to the same bytes without the flag. Any other
// bytes only have to pass through all four operations without a crash or a stray read.
//
// Input, for the well-formed area: byte 0, bits 0-2: fields - 1; bit 3: modulation flag; bits 4-6:
// frequency length (7 counts as 6). Per field: a length byte (call length = byte % 7), that many
// call bytes (each picks one of the 36 call characters), an SSID byte (low 4 bits = SSID). Then
// the frequency bytes, taken as they are, and the rest, which trails the frequency as the
// report's carriage return does. The whole input is also the raw text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/integer_conversion.h"
#include "core/path_codec.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kCallCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr unsigned char kModulationFlag = 0x40;

struct Field {
    std::string call;  // without padding
    int ssid = 0;
};

void checkWellFormed(ByteReader& input)
{
    const unsigned char head = input.next();
    const std::size_t fieldCount = (head & 0x07u) + 1;
    const bool flagged = (head & 0x08u) != 0;
    const std::size_t frequencyLength = std::min<std::size_t>((head >> 4) & 0x07u, 6);

    std::vector<Field> fields(fieldCount);
    std::string bytes;  // the address fields as encodePath gives them, no flag
    std::string expectedPath;
    for (Field& field : fields) {
        const std::size_t callLength = input.next() % (kCallSize + 1);
        for (std::size_t i = 0; i < callLength; ++i) field.call += kCallCharacters[input.next() % kCallCharacters.size()];
        field.ssid = input.next() & 0x0F;
        bytes += field.call + std::string(kCallSize - field.call.size(), ' ');
        bytes += static_cast<char>('0' + field.ssid);
        if (!expectedPath.empty()) expectedPath += ' ';
        expectedPath += field.call + "-" + std::to_string(field.ssid);
    }
    std::string frequency;
    for (std::size_t i = 0; i < frequencyLength; ++i) frequency += static_cast<char>(input.next());
    const std::string_view trailing = input.rest();

    std::string sent = bytes;
    if (flagged) sent[kAddressFieldSize - 1] = static_cast<char>(sent[kAddressFieldSize - 1] | kModulationFlag);
    const std::string area = sent + "#" + frequency + std::string(trailing);
    const HeapBytes exactArea(area);

    const std::string path = decodePath(exactArea.view());
    require(path == expectedPath, "a well-formed area decodes to its calls and decimal SSIDs");
    require(encodePath(path) == bytes, "the decoded path encodes to the same fields, flag cleared");
    require(extractFrequency(exactArea.view()) == (frequency + std::string(trailing)).substr(0, 6),
            "the frequency is the six characters after \"#\"");

    const std::vector<PathToken> tokens = splitPath(path);
    require(tokens.size() == fields.size(), "one token per field");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        require(tokens[i].call == fields[i].call, "token call");
        require(tokens[i].ssidText == std::to_string(fields[i].ssid), "token SSID text");
        const HeapBytes ssidByte(std::string_view(sent).substr(i * kAddressFieldSize + kCallSize, 1));
        require(decodeSsid(ssidByte.view()) == std::to_string(fields[i].ssid), "SSID text of an SSID byte");
    }
}

void checkRaw(std::string_view raw)
{
    const HeapBytes exact(raw);
    (void)decodePath(exact.view());
    (void)decodeSsid(exact.view());

    const std::string frequency = extractFrequency(exact.view());
    const std::size_t hash = raw.find('#');
    require(frequency == (hash == std::string_view::npos ? std::string() : std::string(raw.substr(hash + 1, 6))),
            "the frequency of any text is what follows its first \"#\", at most six characters");

    try {
        const std::string fields = encodePath(exact.view());
        std::size_t expectedSize = 0;
        for (const PathToken& token : splitPath(raw)) expectedSize += std::max(token.call.size(), kCallSize) + 1;
        require(fields.size() == expectedSize, "each token gives its padded call and one SSID byte");
    } catch (const EConversionError& error) {
        // The message quotes the first SSID text that is no integer. what() ends at a NUL byte.
        std::string expected;
        for (const PathToken& token : splitPath(raw)) {
            try {
                (void)parseInteger(token.ssidText);
            } catch (const EConversionError&) {
                expected = "'" + token.ssidText + "' is not a valid integer value";
                break;
            }
        }
        require(!expected.empty(), "encodePath fails only for an SSID text that is no integer");
        require(std::string_view(error.what()) == std::string_view(expected).substr(0, expected.find('\0')),
                "the conversion message quotes the first bad SSID text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader input(data, size);
    checkWellFormed(input);
    checkRaw(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
