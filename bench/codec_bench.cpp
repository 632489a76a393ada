// Throughput of the protocol code the window runs on every byte and every step: the path codec,
// the message builders and parsers, trimPacket, the framer and the configuration file format.
// Each benchmark reports bytes per second and, as "x_line_rate", how many times faster that is
// than a 4800-baud 8N1 line can carry (480 bytes a second): anything far above 1 can never be
// what holds a transfer up. Times are CPU time per call, which a busy machine disturbs less than
// the clock on the wall.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/config_file.h"
#include "core/messages.h"
#include "core/path_codec.h"
#include "core/report_text.h"
#include "core/tracker_config.h"
#include "core/tcom_data_packet.h"
#include "storage/config_file_io.h"

namespace {

// 4800 baud with a start and a stop bit around 8 data bits: ten bit times per byte.
constexpr double kLineBytesPerSecond = 4800.0 / 10.0;
constexpr std::size_t kFloodSize = 1 << 20;

void countBytes(benchmark::State& state, std::size_t bytesPerIteration)
{
    const auto bytes = static_cast<std::int64_t>(bytesPerIteration) * state.iterations();
    state.SetBytesProcessed(bytes);
    state.counters["x_line_rate"] = benchmark::Counter(static_cast<double>(bytes) / kLineBytesPerSecond,
                                                       benchmark::Counter::kIsRate);
}

// The paths of a freshly started program: one to four tokens, with and without SSIDs.
const TrackerConfig& sampleConfig()
{
    static const TrackerConfig config = defaultTrackerConfig();
    return config;
}

const PathSlot& longSlot()
{
    return sampleConfig().slots[0];  // "APRS-0 MYCALL-9 RELAY-0 WIDE-0", four address fields
}

// What the tracker sends back for the long slot and for its parameters, as a report text
// (cut to the last report, without the line feed).
std::string slotReportText()
{
    std::string write = buildSlotWrite(0, longSlot());  // "$QVCW0<area>#144800\r\n"
    write.replace(0, 5, "$QVCR");
    write.pop_back();
    return write;
}

std::string parameterReportText()
{
    return std::string("$QVPAR107") + static_cast<char>(15) + static_cast<char>(50) + "/>/R/[/b\r";
}

// A packet as the framer hands it on: two reports that ran together, the first cut off.
FramedPacket runTogetherPacket()
{
    return {"$QVCR3" + std::string("\x01\x02\x03", 3) + slotReportText() + "\n", PacketKind::SlotReport, 9};
}

// 1 MiB of what a tracker sends while a read runs: slot and parameter reports, back to back.
std::string reportStream()
{
    const std::string slot = slotReportText() + "\n";
    const std::string parameters = parameterReportText() + "\n";
    std::string stream;
    while (stream.size() < kFloodSize) stream += slot + parameters;
    stream.resize(kFloodSize);
    return stream;
}

// 1 MiB of line noise: every byte value equally likely, so "$" and line feeds turn up at random.
std::string noiseStream()
{
    std::mt19937 random(4800);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string stream(kFloodSize, '\0');
    for (char& c : stream) c = static_cast<char>(byte(random));
    return stream;
}

void BM_EncodePath(benchmark::State& state)
{
    const std::string& path = longSlot().path;
    for (auto _ : state) benchmark::DoNotOptimize(encodePath(path));
    countBytes(state, path.size());
}
BENCHMARK(BM_EncodePath);

void BM_DecodePath(benchmark::State& state)
{
    const std::string area = encodePath(longSlot().path) + "#144800";
    for (auto _ : state) benchmark::DoNotOptimize(decodePath(area));
    countBytes(state, area.size());
}
BENCHMARK(BM_DecodePath);

void BM_ExtractFrequency(benchmark::State& state)
{
    const std::string area = encodePath(longSlot().path) + "#144800";
    for (auto _ : state) benchmark::DoNotOptimize(extractFrequency(area));
    countBytes(state, area.size());
}
BENCHMARK(BM_ExtractFrequency);

void BM_BuildSlotRequest(benchmark::State& state)
{
    int slot = 0;
    for (auto _ : state) benchmark::DoNotOptimize(buildSlotRequest(slot++ & 7));
    countBytes(state, buildSlotRequest(0).size());
}
BENCHMARK(BM_BuildSlotRequest);

void BM_BuildParameterRequest(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(buildParameterRequest());
    countBytes(state, buildParameterRequest().size());
}
BENCHMARK(BM_BuildParameterRequest);

void BM_BuildSlotWrite(benchmark::State& state)
{
    const PathSlot& slot = longSlot();
    for (auto _ : state) benchmark::DoNotOptimize(buildSlotWrite(0, slot));
    countBytes(state, buildSlotWrite(0, slot).size());
}
BENCHMARK(BM_BuildSlotWrite);

void BM_BuildParameterWrite(benchmark::State& state)
{
    const TrackerParameters& parameters = sampleConfig().parameters;
    for (auto _ : state) benchmark::DoNotOptimize(buildParameterWrite(parameters));
    countBytes(state, buildParameterWrite(parameters).size());
}
BENCHMARK(BM_BuildParameterWrite);

void BM_ParseSlotReport(benchmark::State& state)
{
    const std::string report = slotReportText();
    for (auto _ : state) benchmark::DoNotOptimize(parseSlotReport(report));
    countBytes(state, report.size());
}
BENCHMARK(BM_ParseSlotReport);

void BM_ParseParameterReport(benchmark::State& state)
{
    const std::string report = parameterReportText();
    for (auto _ : state) benchmark::DoNotOptimize(parseParameterReport(report));
    countBytes(state, report.size());
}
BENCHMARK(BM_ParseParameterReport);

void BM_TrimPacket(benchmark::State& state)
{
    const FramedPacket packet = runTogetherPacket();
    for (auto _ : state) benchmark::DoNotOptimize(trimPacket(packet));
    countBytes(state, packet.bytes.size());
}
BENCHMARK(BM_TrimPacket);

// The framer as the window sets it up, fed 1 MiB in chunks of range(0) bytes; range(1) picks
// reports (0) or noise (1).
void BM_Framer(benchmark::State& state)
{
    const std::string stream = state.range(1) == 0 ? reportStream() : noiseStream();
    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    std::size_t packets = 0;
    TComDataPacket framer;
    frameTrackerPackets(framer);
    framer.OnPacket = [&](const FramedPacket& packet) {
        benchmark::DoNotOptimize(packet.bytes.data());
        ++packets;
    };
    for (auto _ : state) {
        const std::string_view all(stream);
        for (std::size_t at = 0; at < all.size(); at += chunkSize) framer.handleChunk(all.substr(at, chunkSize));
    }
    state.counters["packets"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kAvgIterations);
    state.SetLabel(state.range(1) == 0 ? "reports" : "noise");
    countBytes(state, stream.size());
}
BENCHMARK(BM_Framer)->ArgNames({"chunk", "noise"})->ArgsProduct({{1, 64, 4096}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_WriteConfigFile(benchmark::State& state)
{
    const TrackerConfig& config = sampleConfig();
    for (auto _ : state) benchmark::DoNotOptimize(writeConfigFile(config));
    countBytes(state, writeConfigFile(config).size());
}
BENCHMARK(BM_WriteConfigFile);

void BM_ReadConfigFile(benchmark::State& state)
{
    const std::string bytes = writeConfigFile(sampleConfig());
    for (auto _ : state) benchmark::DoNotOptimize(readConfigFile(bytes));
    countBytes(state, bytes.size());
}
BENCHMARK(BM_ReadConfigFile);

// The whole save as "Shrani kot..." does it: a temporary file beside the target, written,
// synced and renamed over it. The sync makes it a matter of the disk, not of the code, so this
// one and the load are timed by the clock on the wall rather than by CPU time.
void BM_SaveConfigFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("bench.orv"));
    const std::string bytes = writeConfigFile(sampleConfig());
    for (auto _ : state) saveConfigFileBytes(path, bytes);
    countBytes(state, bytes.size());
}
BENCHMARK(BM_SaveConfigFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadConfigFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("bench.orv"));
    const std::string bytes = writeConfigFile(sampleConfig());
    saveConfigFileBytes(path, bytes);
    for (auto _ : state) benchmark::DoNotOptimize(readConfigFile(loadConfigFileBytes(path)));
    countBytes(state, bytes.size());
}
BENCHMARK(BM_LoadConfigFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
