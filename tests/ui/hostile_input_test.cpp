// Whatever the line or a file brings, the window neither crashes nor hangs nor shows anything but
// what the reports and files say.
#include <optional>
#include <random>
#include <thread>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/config_file.h"
#include "core/messages.h"
#include "core/report_handling.h"
#include "core/visible_bytes.h"
#include "tests/support/tracker_emulator.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_dialogs.h"
#include "ui/text_bytes.h"

using namespace std::string_literals;

namespace {

class HostileLineTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->ComComboBox1Change(QString::fromStdString(tracker.portPath()));
        ASSERT_TRUE(port().Connected());
        // Counts what the line has read and framed, so a test knows when it is through.
        QObject::connect(&port(), &TComPort::received, [this](const QByteArray& chunk) {
            received += static_cast<std::size_t>(chunk.size());
        });
    }

    // Sends bytes and waits until the window has read all of them.
    void deliver(const std::string& bytes)
    {
        const std::size_t target = received + bytes.size();
        tracker.send(bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received >= target; }, 5000));
    }

    // The last report as it came; the monitor line shows it with its control bytes visible.
    std::string monitor() { return form->monitorReport(); }

    TrackerEmulator tracker;
    std::size_t received = 0;
};

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST_F(HostileLineTest, AFloodOfRandomBytesDoesNotStopARead)
{
    timer1()->start();  // the real 300 ms ticks
    const std::string flood = randomBytes(1 << 20, 7);
    form->Button1Click();
    std::thread sender([&] { tracker.send(flood); });
    const bool done = QTest::qWaitFor(
        [&] { return received >= flood.size() && tracker.commands().size() >= 9 && ui().Button1->isEnabled(); }, 30000);
    sender.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(tracker.commands().back(), "$QVPAR\n");
    // A report that the flood broke up or held back past the read's end is told as missing; no
    // other box comes.
    showQueuedBoxes();
    for (const QString& text : boxTexts) EXPECT_TRUE(text.startsWith(QStringLiteral("Sledilnik ni poslal"))) << text.toStdString();
    EXPECT_LE(boxTexts.size(), 1u);
    EXPECT_LT(session().framer().buffer().size(), TComDataPacket::kMaxBufferSize);

    // The line still carries reports afterwards.
    deliver("\n$QVPAR107\x0f\x32/>/R/[/q\r\n");
    EXPECT_EQ(ui().Edit27->text(), "q");
}

TEST_F(HostileLineTest, APacketOf1023BytesIsKeptAndOneOf1024IsDropped)
{
    deliver("$" + std::string(1022, 'a'));
    deliver("\n");
    EXPECT_EQ(monitor(), "$" + std::string(1022, 'a'));

    deliver("$" + std::string(1023, 'b'));  // 1024 bytes without a line feed: dropped whole
    EXPECT_TRUE(session().framer().buffer().empty());
    deliver("\n");
    EXPECT_EQ(monitor(), "$" + std::string(1022, 'a'));
}

TEST_F(HostileLineTest, EveryByteValueInEveryValuePositionOfAReport)
{
    const std::string sound = "$QVPAR107\x0f\x32/>/R/[/b\r\n";
    for (std::size_t position = 6; position < 19; ++position) {
        for (int value = 0; value < 256; ++value) {
            std::string packet = sound;
            packet[position] = static_cast<char>(value);
            // What the window must show: the framer's packets, each cut to its report and parsed.
            std::optional<ParameterReport> expected;
            std::string lastReport;
            TComDataPacket reference;
            frameTrackerPackets(reference);
            reference.OnPacket = [&](const FramedPacket& p) {
                const ReportEffect effect = handlePacket(p);
                lastReport = effect.reportText;
                if (effect.parameters) expected = effect.parameters;
            };
            reference.handleChunk(packet);

            config().setParameters(defaultTrackerConfig().parameters);
            deliver(packet + "\n");  // the extra line feed ends whatever a value byte left open
            SCOPED_TRACE("position " + std::to_string(position + 1) + " byte " + std::to_string(value));
            EXPECT_EQ(config().readParameters(),
                      expected ? expected->parameters : defaultTrackerConfig().parameters);
            if (value != '\n') {
                // A control byte or "$" among the version characters is no report's: a "$" is
                // where a broken report would run into another sentence (the text is cut there),
                // and no field changes.
                const bool badVersion = position < 9 && (value < 0x20 || value == 0x7f || value == '$');
                EXPECT_EQ(expected.has_value(), !badVersion);
                EXPECT_EQ(monitor(), lastReport);
                EXPECT_EQ(toBytes(ui().Edit28->text()), visibleBytes(lastReport));
            }
        }
    }
    EXPECT_TRUE(errors.empty());
}

// Parts of parameter reports never add up to one that reaches the fields: each line is shown on
// its own, a report that broke off before its end shows once the line has gone quiet, and a whole
// report after a broken one still applies.
TEST_F(HostileLineTest, BrokenOffParameterReportsReachNoField)
{
    const std::string whole30 = "$QVPAR107\n2/>/R/[/b\r\n";  // interval byte 10: 30 s
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> shown;
        std::string interval;
    } rows[] = {
        {"two broken-off reports", "$QVPAR81\n$QVPAR322]\n", {"$QVPAR81", "$QVPAR322]"}, "45"},
        {"an echoed request, then a line", "$QVPAR\nhello world!\r\n", {"$QVPAR"}, "45"},
        {"echoed requests", "$QVPAR\n$QVCR0\n$QVCR1\n", {"$QVPAR", "$QVCR0", "$QVCR1"}, "45"},
        {"a report cut short, then a whole one", "$QVPAR107\x0f" "2/>/R\r\n" + whole30,
         {"$QVPAR107\x0f" "2/>/R\r", whole30.substr(0, whole30.size() - 1)}, "30"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        config().setParameters(defaultTrackerConfig().parameters);
        ui().Edit28->setText(QStringLiteral("Monitor"));
        std::vector<std::string> shown;
        const QMetaObject::Connection watch = QObject::connect(
            ui().Edit28, &QLineEdit::textChanged, [&shown](const QString& text) { shown.push_back(toBytes(text)); });
        deliver(row.bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() >= row.shown.size(); }, 3000));
        QObject::disconnect(watch);
        std::vector<std::string> visible;
        for (const std::string& report : row.shown) visible.push_back(visibleBytes(report));
        EXPECT_EQ(shown, visible);
        TrackerParameters expected = defaultTrackerConfig().parameters;
        expected.beaconInterval = row.interval;
        expected.txDelay = "50";
        EXPECT_EQ(config().readParameters(), expected);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(HostileLineTest, TheLineClosedMidPacketEndsQuietly)
{
    deliver("$QVPAR107\x0f"s);
    EXPECT_TRUE(session().framer().inPacket());
    tracker.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port().Connected(); }, 3000));
    // The line quiet, the report is broken: the monitor line shows it, no field takes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().framer().inPacket(); }, 3000));
    EXPECT_EQ(config().readParameters(), defaultTrackerConfig().parameters);
    EXPECT_EQ(monitor(), "$QVPAR107\x0f");
    EXPECT_EQ(ui().Edit28->text(), QString::fromLatin1(visibleBytes(monitor())));
    EXPECT_TRUE(errors.empty());
}

namespace {

class OpenAnswer : public FileDialogs {
public:
    explicit OpenAnswer(QString path) : path_(std::move(path)) {}
    std::optional<QString> askSavePath() override { return path_; }
    std::optional<QString> askOpenPath() override { return path_; }

private:
    QString path_;
};

}  // namespace

TEST_F(WindowTest, HostileFilesOpenAsTheirBytesSay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct { const char* name; std::string bytes; } rows[] = {
        {"long-line.orv", std::string(3 << 20, 'x') + "\r\n144800\r\n"},  // a few MB in one field
        {"binary.orv", randomBytes(64 << 10, 11)},
        {"\xc4\x8d\xc5\xa1\xc5\xbe-po\xc4\x8dta.orv", writeConfigFile(defaultTrackerConfig())},  // non-ASCII name
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromUtf8(row.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.bytes.data(), static_cast<qint64>(row.bytes.size()));
        file.close();

        form->setFileDialogs(std::make_unique<OpenAnswer>(path));
        guarded([this] { form->Odpri1Click(); });
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(config().readConfig(), readConfigFile(row.bytes));
    }
}
