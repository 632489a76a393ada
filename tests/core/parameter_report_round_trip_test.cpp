// Every value the tracker can hold comes back as it was written: the ten value bytes of a
// parameter write, reported by the tracker three positions on, through the framer in chunks of
// any size, cut by the report handling and parsed.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/report_handling.h"
#include "core/tracker_config.h"
#include "core/tcom_data_packet.h"

namespace {

const std::string kSlotReport = "$QVCR5APRS  0MYCALL9#144800\r\n";

// What the tracker sends for the parameters of a write: its head, version 1.07, the write's value
// bytes and a carriage return.
std::string reportOf(const TrackerParameters& parameters)
{
    const std::string write = buildParameterWrite(parameters);
    return "$QVPAR107" + write.substr(kParameterWriteHead.size(), kParameterValueBytes) + "\r\n";
}

// Sends each report (a slot report between some of them) to one framer in random chunks and
// gives the parameters of each parameter packet, in order.
std::vector<TrackerParameters> readBack(const std::vector<TrackerParameters>& written, std::mt19937& random)
{
    std::string stream;
    std::bernoulli_distribution slotBetween(0.1);
    for (const TrackerParameters& parameters : written) {
        stream += reportOf(parameters);
        if (slotBetween(random)) stream += kSlotReport;
    }
    std::vector<TrackerParameters> read;
    TComDataPacket framer;
    frameTrackerPackets(framer);
    framer.OnPacket = [&](const FramedPacket& packet) {
        const ReportEffect effect = handlePacket(packet);
        if (effect.parameters) read.push_back(effect.parameters->parameters);
        else if (!effect.slot) ADD_FAILURE() << "a packet that is no report: " << testing::PrintToString(packet.bytes);
    };
    std::uniform_int_distribution<std::size_t> chunkSize(1, 64);
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t size = chunkSize(random);
        framer.handleChunk(std::string_view(stream).substr(at, size));
        at += size;
    }
    EXPECT_EQ(framer.buffer(), "");
    return read;
}

TEST(ParameterReportRoundTrip, EveryIntervalAndTxDelayByteReadsBackAsWritten)
{
    std::vector<TrackerParameters> written;
    for (int interval = 0; interval <= 255; ++interval) {
        for (int txDelay = 0; txDelay <= 255; ++txDelay) {
            TrackerParameters parameters = defaultTrackerConfig().parameters;
            parameters.beaconInterval = std::to_string(interval * 3);
            parameters.txDelay = std::to_string(txDelay);
            written.push_back(parameters);
        }
    }
    std::mt19937 random(1);
    const std::vector<TrackerParameters> read = readBack(written, random);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i] != written[i]) FAIL() << "interval " << written[i].beaconInterval << ", TxDelay " << written[i].txDelay;
}

// Symbols of any byte, half of them from the bytes that mark messages, so that the values often
// hold "$", "$QV", "$QVPAR", a carriage return or a line feed.
TEST(ParameterReportRoundTrip, RandomValueSetsReadBackAsWritten)
{
    std::mt19937 random(2);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::bernoulli_distribution markByte(0.5);
    const std::string marks = "$QVPAR\r\n";
    std::uniform_int_distribution<std::size_t> mark(0, marks.size() - 1);
    const auto symbol = [&] {
        return std::string(1, markByte(random) ? marks[mark(random)] : static_cast<char>(anyByte(random)));
    };
    std::vector<TrackerParameters> written;
    for (int i = 0; i < 200000; ++i) {
        TrackerParameters parameters;
        parameters.beaconInterval = std::to_string(3 * anyByte(random));
        parameters.txDelay = std::to_string(anyByte(random));
        for (SymbolPair& pair : parameters.symbols) pair = {symbol(), symbol()};
        written.push_back(parameters);
    }
    const std::vector<TrackerParameters> read = readBack(written, random);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i] != written[i]) FAIL() << "value set " << i << ": " << testing::PrintToString(reportOf(written[i]));
}

}  // namespace
