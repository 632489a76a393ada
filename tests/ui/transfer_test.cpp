// "Beri" and "Pisi" through the real serial code against a fake tracker on a pseudo-terminal.
#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "core/path_codec.h"
#include "tests/support/protocol_tables.h"
#include "tests/support/tracker_emulator.h"
#include "tests/ui/window_fixture.h"
#include "ui/text_bytes.h"

using namespace std::string_literals;

namespace {

class TransferTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->ComComboBox1Change(QString::fromStdString(tracker.portPath()));
        ASSERT_TRUE(port().Connected());
    }

    // Runs a whole read or write, tick by tick, each as the session's timer runs it (a failed step
    // goes to the window's error reporter); the timers are driven by hand, so their own ticks are stopped.
    void runRead(int ticks = 9)
    {
        form->Button1Click();
        timer1()->stop();
        for (int i = 0; i < ticks; ++i) guarded([this] { form->Timer1Timer(); });
    }
    void runWrite()
    {
        form->Button2Click();
        timer2()->stop();
        for (int i = 0; i < 9; ++i) guarded([this] { form->Timer2Timer(); });
    }
    // The last report as it came; the monitor line shows it with its control bytes visible.
    std::string monitor() { return form->monitorReport(); }
    bool waitForMonitor(const std::string& prefix)
    {
        return QTest::qWaitFor([&] { return toBytes(ui().Edit28->text()).rfind(prefix, 0) == 0; }, 3000);
    }

    TrackerEmulator tracker;
};

}  // namespace

TEST_F(TransferTest, ReadFillsEveryFieldFromTheTracker)
{
    TrackerConfig expected = defaultTrackerConfig();
    expected.slots[0] = {"WIDE2-15 RELAY-10", "433775", Modulation::Manchester2400};
    expected.slots[5] = {"A-11 BB-12 CCC-13 DDDD-14", "144390", Modulation::Afsk1200};
    expected.slots[7] = {"APRS-0 MYCALL-9 RELAY-0 WIDE-0", "144800", Modulation::Manchester2400};
    tracker.setSlot(0, {withManchesterFlag(encodePath("WIDE2-15 RELAY-10")), "433775"});
    tracker.setSlot(5, {encodePath("A-11 BB-12 CCC-13 DDDD-14"), "144390"});
    // A TxDelay of 36 and a "$" symbol put "$" bytes inside the report.
    tracker.setParameters({"210", 100, 36, "\\O/#/k/$"});
    expected.parameters = {"300", "36", {{{"\\", "O"}, {"/", "#"}, {"/", "k"}, {"/", "$"}}}};
    for (int slot : {1, 2, 3, 4, 6}) {
        const PathSlot& p = expected.slots[static_cast<std::size_t>(slot)];
        expected.slots[static_cast<std::size_t>(slot)].path = decodePath(encodePath(p.path) + "#");
    }

    runRead();
    ASSERT_TRUE(tracker.waitForCommands(9, 3000));
    EXPECT_EQ(tracker.commands(), kReadCommands);
    ASSERT_TRUE(waitForMonitor("$QVPAR"));
    EXPECT_EQ(config().readConfig(), expected);
    EXPECT_EQ(ui().Edit13->text(), "2.10");
    EXPECT_EQ(monitor(), "$QVPAR210\x64\x24\\O/#/k/$\r");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(ui().Button1->isEnabled());
    EXPECT_TRUE(ui().ProgressBar1->isHidden());
}

TEST_F(TransferTest, WriteOfTheDefaultsSendsTheNineCommands)
{
    runWrite();
    ASSERT_TRUE(tracker.waitForCommands(9, 3000));
    EXPECT_EQ(tracker.commands(), kDefaultWriteCommands);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(ui().Button2->isEnabled());
}

TEST_F(TransferTest, WhatIsWrittenReadsBackTheSame)
{
    config().setSlot(2, {"WIDE1-1 WIDE2-2", "432500", Modulation::Manchester2400});
    ui().Edit9->setText("10");  // held at 15 by the write
    ui().Edit10->setText("-1");  // TxDelay wraps to 255 on purpose
    runWrite();
    ASSERT_TRUE(tracker.waitForCommands(9, 3000));
    EXPECT_EQ(ui().Edit9->text(), "15");

    config().setConfig(defaultTrackerConfig());
    tracker.clearCommands();
    runRead();
    ASSERT_TRUE(waitForMonitor("$QVPAR"));
    EXPECT_EQ(config().readSlot(2), (PathSlot{"WIDE1-1 WIDE2-2", "432500", Modulation::Manchester2400}));
    EXPECT_EQ(ui().Edit9->text(), "15");
    EXPECT_EQ(ui().Edit10->text(), "255");
}

// A 30-second beacon travels as the byte 10, a line feed, and so does a TxDelay of 10.
TEST_F(TransferTest, ReadOfATrackerOnAThirtySecondBeaconFillsItsFields)
{
    tracker.setParameters({"107", 10, 10, "/>/R/[/b"});
    runRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().Edit9->text() == "30"; }, 3000));
    EXPECT_EQ(ui().Edit10->text(), "10");
    EXPECT_EQ(monitor(), "$QVPAR107\n\n/>/R/[/b\r");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TransferTest, NoiseAndBrokenReportsLeaveOnlyWholeReportsApplied)
{
    // Noise, then the start of a slot report broken off by a whole parameter report.
    tracker.send("\x00\xff noise\n$QVCR2APRS  0MY"s + "$QVPAR107\x0f\x32/>/R/[/x\r\n");
    ASSERT_TRUE(waitForMonitor("$QVPAR"));
    EXPECT_EQ(monitor(), "$QVPAR107\x0f\x32/>/R/[/x\r");
    EXPECT_EQ(ui().Edit27->text(), "x");
    EXPECT_EQ(config().readSlot(2), defaultTrackerConfig().slots[2]);

    // An interval byte and a TxDelay equal to a line feed are among the report's values: it
    // applies whole.
    tracker.send("$QVPAR107\x0a\x0a/>/R/[/y\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().Edit27->text() == "y"; }, 3000));
    EXPECT_EQ(monitor(), "$QVPAR107\n\n/>/R/[/y\r");
    EXPECT_EQ(ui().Edit9->text(), "30");
    EXPECT_EQ(ui().Edit10->text(), "10");

    // A report that arrives with no sequence running still fills its slot.
    tracker.send("$QVCR5ABC   5#1234  \r\n");
    ASSERT_TRUE(waitForMonitor("$QVCR5"));
    EXPECT_EQ(config().readSlot(5), (PathSlot{"ABC-5", "1234  ", Modulation::Afsk1200}));
}

TEST_F(TransferTest, AnUnpluggedLineEndsInErrorsNotACrash)
{
    runRead(3);
    ASSERT_TRUE(tracker.waitForCommands(3, 3000));
    tracker.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port().Connected(); }, 3000));
    EXPECT_TRUE(errors.empty());  // losing the line says nothing by itself
    for (int i = 0; i < 6; ++i) guarded([this] { form->Timer1Timer(); });
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors.back(), "WriteFile function failed (win error code: 9)");
    // The read then waits for the reports of the requests that went out, and tells which did
    // not come, how many steps failed and what to check; each box is heard as it opens, and
    // nothing more is announced.
    const int announced = form->screenReader().announcements();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().readOpen(); }, 5000));
    showQueuedBoxes();
    ASSERT_EQ(boxTexts.size(), 7u);
    EXPECT_TRUE(boxTexts.back().startsWith(QStringLiteral("Sledilnik ni poslal poročila za poti "))) << boxTexts.back().toStdString();
    EXPECT_TRUE(boxTexts.back().endsWith(
        QStringLiteral(" Ta polja v oknu so ostala nespremenjena. Neuspelih korakov: 6 od 9. Povezava s sledilnikom "
                       "ni delovala: preverite kabel in vmesnik ter v seznamu Vrata znova izberite vrata sledilnika.")))
        << boxTexts.back().toStdString();
    EXPECT_EQ(form->screenReader().announcements(), announced);
    EXPECT_TRUE(ui().Button1->isEnabled());
    EXPECT_TRUE(ui().ProgressBar1->isHidden());
}

TEST_F(TransferTest, PickingAMissingDeviceShowsTheErrorAndLeavesThePortClosed)
{
    guarded([this] { form->ComComboBox1Change("/dev/orvallo-missing"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "Unable to open com port (win error code: 2)");
    EXPECT_FALSE(port().Connected());
    // Picking the tracker's port again opens it.
    form->ComComboBox1Change(QString::fromStdString(tracker.portPath()));
    EXPECT_TRUE(port().Connected());
}

TEST_F(TransferTest, ThePickerListsThePortsAgainWhenOpened)
{
    EXPECT_EQ(ui().ComComboBox1->count(), 0);
    ports = {{"ttyUSB0", "FTDI FT232R USB UART (USB 0403:6001)"}, {"ttyS0", "16550A"}};
    QSignalSpy listed(ui().ComComboBox1, &TComComboBox::listed);
    ui().ComComboBox1->showPopup();
    ASSERT_TRUE(listed.wait(5000));  // read off the window's thread
    ui().ComComboBox1->hidePopup();
    ASSERT_EQ(ui().ComComboBox1->count(), 2);
    EXPECT_EQ(ui().ComComboBox1->itemText(0), "ttyS0");
    EXPECT_EQ(ui().ComComboBox1->itemData(1, Qt::ToolTipRole).toString(), "FTDI FT232R USB UART (USB 0403:6001)");
    EXPECT_EQ(ui().ComComboBox1->currentIndex(), -1);  // the port in use is not among them
    EXPECT_TRUE(port().Connected());
}

// The list that arrives while the picker is open never takes the row from under the mouse.
TEST_F(TransferTest, AnOpenPickerKeepsItsHighlightedPortWhenTheListArrives)
{
    const auto names = [this] {
        QStringList shown;
        for (int row = 0; row < ui().ComComboBox1->count(); ++row) shown << ui().ComComboBox1->itemText(row);
        return shown;
    };
    const auto highlighted = [this] { return ui().ComComboBox1->view()->currentIndex().data().toString(); };
    TComComboBox& picker = *ui().ComComboBox1;
    ports = {{"ttyS0", ""}, {"ttyS1", ""}, {"ttyUSB0", "FTDI"}, {"ttyUSB1", "CH340"}, {"ttyUSB2", ""}};
    QSignalSpy listed(&picker, &TComComboBox::listed);
    form->show();
    ASSERT_TRUE(listed.wait(5000));

    const struct {
        const char* what;
        QList<PortEntry> next;
        QStringList shown;
        QString highlighted;
    } rows[] = {
        {"an equal list", ports, {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1", "ttyUSB2"}, "ttyUSB1"},
        {"a port more in front, one less behind", {{"ttyACM0", ""}, {"ttyS0", ""}, {"ttyS1", ""}, {"ttyUSB0", "FTDI"}, {"ttyUSB1", "CH340"}},
         {"ttyACM0", "ttyS0", "ttyS1", "ttyUSB0", "ttyUSB1"}, "ttyUSB1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ports = row.next;  // read by the listing that the opening starts
        picker.showPopup();
        ASSERT_TRUE(picker.view()->isVisible());
        // The row under the mouse, as hovering the open list makes it.
        picker.view()->setCurrentIndex(picker.model()->index(3, 0));
        ASSERT_EQ(highlighted(), "ttyUSB1");
        ASSERT_TRUE(listed.wait(5000));
        EXPECT_EQ(names(), row.shown);
        EXPECT_TRUE(picker.view()->isVisible());
        EXPECT_EQ(highlighted(), row.highlighted);
        picker.hidePopup();
    }
}

// A box is shown after the tick that failed has returned, and runs an event loop of its own as a
// modal box does: the write goes on, one command a tick, while the first box stays open, and
// every failing tick stacks a box of its own.
TEST_F(TransferTest, ErrorBoxesDoNotStallTheirSequence)
{
    timer2()->setInterval(40);  // the write's own timer, at a shorter pace
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::size_t commands;
        std::size_t boxes;
    } rows[] = {
        {"slot 2 path", [this] { ui().Edit2->setText("APRS MYCALL-X"); }, 8, 1},
        {"interval abc", [this] { ui().Edit9->setText("abc"); }, 0, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        config().setConfig(defaultTrackerConfig());
        row.arrange();
        tracker.clearCommands();
        errors.clear();
        int open = 0;
        int mostOpen = 0;
        bool endedWhileFirstOpen = false;
        presenter = [&](const QString&, const QString& text) {
            errors.push_back(toBytes(text));
            const bool first = ++open == 1;
            mostOpen = std::max(mostOpen, open);
            const bool ended = QTest::qWaitFor([&] { return session().writeStep() >= kIdleStep; }, 15000);
            if (first) endedWhileFirstOpen = ended;
            --open;
        };
        form->Button2Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return session().writeStep() >= kIdleStep && open == 0; }, 20000));
        EXPECT_TRUE(endedWhileFirstOpen);
        EXPECT_EQ(errors.size(), row.boxes);
        EXPECT_EQ(mostOpen > 1, row.boxes > 1);  // stacked, not one after the other
        if (row.commands > 0) {
            EXPECT_TRUE(tracker.waitForCommands(row.commands, 3000));
        }
        EXPECT_EQ(tracker.commands().size(), row.commands);
        EXPECT_FALSE(timer2()->isActive());
    }
}

// The list is read once the window has been painted, off the window's thread, and then shows
// the port in use.
TEST_F(TransferTest, ThePickerFillsItselfOnceTheWindowIsShown)
{
    ports = {{"ttyS9", ""}, {QString::fromStdString(tracker.portPath()), "the tracker"}};
    EXPECT_EQ(ui().ComComboBox1->count(), 0);  // nothing is listed while the window is built
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().ComComboBox1->count() == 2; }, 5000));
    EXPECT_EQ(ui().ComComboBox1->currentText().toStdString(), tracker.portPath());
}

namespace {

// Reads and checks tick by hand, with the wait for reports after the last request held open
// until a test has seen what it waits for come.
class ReadEndTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        reportGrace()->setInterval(std::chrono::hours(1));
    }
    QTimer* reportGrace() { return form->findChild<QTimer*>(QStringLiteral("ReportGrace")); }
    // Ends the wait for reports now, once those that will come have come.
    void endReportGrace()
    {
        if (reportGrace()->isActive()) reportGrace()->start(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session().readOpen(); }, 5000));
        reportGrace()->setInterval(std::chrono::hours(1));
        showQueuedBoxes();
    }
    void runCheck()
    {
        form->Preveri1Click();
        timer1()->stop();
        for (int i = 0; i < 9; ++i) guarded([this] { form->Timer1Timer(); });
    }
    // The parameter report comes last of all.
    void waitForLastReport()
    {
        ASSERT_TRUE(waitForMonitor("$QVPAR"));
    }
    void answerAll()
    {
        tracker.setAnswering(true);
        for (int i = 0; i < kSlotCount; ++i) tracker.setAnsweringSlot(i, true);
        ui().Edit28->setText({});
        tracker.clearCommands();
        boxTexts.clear();
        errorCaptions.clear();
    }
};

// What the window shows before a read: unlike the tracker in every slot and parameter.
TrackerConfig shownBefore()
{
    TrackerConfig config = defaultTrackerConfig();
    for (PathSlot& slot : config.slots) slot.frequency = "433000";
    config.parameters.beaconInterval = "60";
    return config;
}

}  // namespace

// A read tells in one box which reports did not come, first of all, and then the version and
// what to check where it has them; only the reports that came change the fields. The box is what
// a screen reader hears of that end. A read that got every report shows no box and is announced,
// with all nine steps done: the only end that says so.
TEST_F(ReadEndTest, ReadTellsWhichReportsDidNotCome)
{
    const TrackerConfig before = shownBefore();
    TrackerConfig tracked = defaultTrackerConfig();  // as the emulator holds it, read back
    for (PathSlot& slot : tracked.slots) slot.path = decodePath(encodePath(slot.path) + "#");
    TrackerConfig withoutSlot3 = tracked;
    withoutSlot3.slots[2] = before.slots[2];
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool anyReport;
        QString box;  // none when empty
        TrackerConfig after;
    } rows[] = {
        {"a silent tracker", [this] { tracker.setAnswering(false); }, false,
         "Sledilnik ni poslal poročila za poti 1, 2, 3, 4, 5, 6, 7, 8 in za parametre. Ta polja v oknu so ostala "
         "nespremenjena. Preverite, ali je sledilnik vklopljen in priključen in ali so v seznamu Vrata izbrana "
         "njegova vrata.",
         before},
        {"a tracker that leaves out slot 3", [this] { tracker.setAnsweringSlot(2, false); }, true,
         "Sledilnik ni poslal poročila za pot 3. Ta polja v oknu so ostala nespremenjena. Različica 1.07.",
         withoutSlot3},
        {"a tracker that answers all", [] {}, true, {}, tracked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        answerAll();
        row.arrange();
        config().setConfig(before);
        const int announced = form->screenReader().announcements();
        runRead();
        if (row.anyReport) waitForLastReport();
        endReportGrace();
        // The tracker has taken every request of this read before the next row changes what it
        // answers: a slow tracker would answer the rest by the next row's rules, in that read.
        ASSERT_TRUE(tracker.waitForCommands(9, 5000));
        if (row.box.isEmpty()) {
            EXPECT_THAT(boxTexts, ::testing::IsEmpty());
        } else {
            EXPECT_THAT(boxTexts, ::testing::ElementsAre(row.box));
            EXPECT_THAT(errorCaptions, ::testing::ElementsAre(ErrorReporter::title().toStdString()));
        }
        if (row.box.isEmpty()) {
            EXPECT_EQ(form->screenReader().announcements(), announced + 1);
            EXPECT_EQ(form->screenReader().lastAnnouncement(), "Branje končano: vseh 9 korakov opravljenih. Različica 1.07.");
        } else {
            EXPECT_EQ(form->screenReader().announcements(), announced);
        }
        EXPECT_EQ(config().readConfig(), row.after);
        EXPECT_TRUE(ui().Button1->isEnabled());
        EXPECT_TRUE(ui().Beri1->isEnabled());
    }
}

// One transfer at a time: from a read's, a write's or a check's start to its end, "Beri", "Pisi"
// and "Preveri" are unavailable, as buttons and as menu items, and a menu item chosen then starts
// nothing. A read ends once its reports have had time to come, not at its last request.
TEST_F(ReadEndTest, NoTransferStartsWhileAnotherRuns)
{
    const auto commands = [this] {
        return std::vector<QObject*>{ui().Button1, ui().Button2, ui().Beri1, ui().Pisi1, ui().Preveri1};
    };
    const auto allEnabled = [&](bool enabled) {
        for (QObject* command : commands()) {
            const bool isEnabled = command->property("enabled").toBool();
            if (isEnabled != enabled) return false;
        }
        return true;
    };
    const struct {
        const char* what;
        std::function<void()> start;
        std::function<void()> tick;
    } rows[] = {
        {"Beri", [this] { form->Button1Click(); }, [this] { form->Timer1Timer(); }},
        {"Pisi", [this] { form->Button2Click(); }, [this] { form->Timer2Timer(); }},
        {"Preveri", [this] { form->Preveri1Click(); }, [this] { form->Timer1Timer(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        answerAll();
        tracker.setAnswering(false);  // a read waits for its reports to the end of its grace
        ASSERT_TRUE(allEnabled(true));
        row.start();
        timer1()->stop();
        timer2()->stop();
        EXPECT_TRUE(allEnabled(false));
        const int readStep = session().readStep();
        const int writeStep = session().writeStep();
        guarded(row.tick);
        for (QAction* item : {ui().Beri1, ui().Pisi1, ui().Preveri1}) item->trigger();
        EXPECT_EQ(session().readStep(), readStep < kIdleStep ? 0 : kIdleStep);
        EXPECT_EQ(session().writeStep(), writeStep < kIdleStep ? 0 : kIdleStep);
        for (int i = 1; i < 9; ++i) guarded(row.tick);
        EXPECT_EQ(allEnabled(true), writeStep < kIdleStep);  // a read still waits
        endReportGrace();
        EXPECT_TRUE(allEnabled(true));
        ASSERT_TRUE(tracker.waitForCommands(9, 3000));
        EXPECT_EQ(tracker.commands(), writeStep < kIdleStep ? kDefaultWriteCommands : kReadCommands);
    }
}

// "Preveri" reads the tracker as "Beri" does, but compares its reports with the fields: one box
// names first the reports that did not come, then each field that differs as a screen reader
// hears it, or says that all match; the box is what a screen reader hears of the end. The fields,
// the version and the tracker stay as they were.
TEST_F(ReadEndTest, CheckComparesTheTrackerWithTheFieldsAndChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(TrackerConfig&)> editFields;
        bool silent;
        QString box;
        int silentSlot = -1;
    } rows[] = {
        {"a tracker holding the fields", [](TrackerConfig&) {}, false, "Vseh 34 polj v sledilniku se ujema z oknom."},
        {"a tracker that leaves out slot 3, one field apart",
         [](TrackerConfig& c) { c.slots[4].frequency = "144390"; },
         false,
         "Sledilnik ni poslal poročila za pot 3. Teh polj ni bilo mogoče primerjati.\n"
         "Sledilnik hrani drugače kot okno 1 od 34 polj:\n"
         "Pot 5 Frq: v oknu 144390, v sledilniku 144800",
         2},
        {"four fields apart",
         [](TrackerConfig& c) {
             c.slots[1].path = "APRS MYCALL-9 WIDE2-2";
             c.slots[2].frequency = "144390";
             c.parameters.beaconInterval = "30";
             c.parameters.symbols[1].symbolChar = "#";
         },
         false,
         "Sledilnik hrani drugače kot okno 4 od 34 polj:\n"
         "Pot 2 Znak: v oknu APRS MYCALL-9 WIDE2-2, v sledilniku APRS-0 MYCALL-9\n"
         "Pot 3 Frq: v oknu 144390, v sledilniku 144800\n"
         "Oddaj vsakih: v oknu 30, v sledilniku 45\n"
         "SW7 SW8 01 Simbol: v oknu #, v sledilniku R"},
        {"twelve fields apart",
         [](TrackerConfig& c) {
             for (PathSlot& slot : c.slots) slot.frequency = "433000";
             c.slots[3].modulation = Modulation::Afsk1200;
             c.parameters.beaconInterval = "46";  // sent as 45, as the tracker holds it
             c.parameters.txDelay = "20";
             c.parameters.symbols[0] = {"\\", "k"};
         },
         false,
         "Sledilnik hrani drugače kot okno 12 od 34 polj:\n"
         "Pot 1 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 2 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 3 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 4 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 4: v oknu AFSK 1k2, v sledilniku MAN 2k4\n"
         "Pot 5 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 6 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 7 Frq: v oknu 433000, v sledilniku 144800\n"
         "Pot 8 Frq: v oknu 433000, v sledilniku 144800\n"
         "TxDelay: v oknu 20, v sledilniku 50\n"
         "in še 2 polji."},
        {"a silent tracker", [](TrackerConfig&) {}, true,
         "Sledilnik ni poslal poročila za poti 1, 2, 3, 4, 5, 6, 7, 8 in za parametre. Teh polj ni bilo mogoče "
         "primerjati. Preverite, ali je sledilnik vklopljen in priključen in ali so v seznamu Vrata izbrana njegova "
         "vrata."},
        {"a path the tracker cannot take", [](TrackerConfig& c) { c.slots[1].path = "APRS MYCALL-99"; }, false,
         "Primerjana polja (33 od 34) se v sledilniku ujemajo z oknom.\n"
         "Pot 2 Znak: Pisi tega polja ne more poslati, zato ni primerjano (Path token 'MYCALL-99' is not valid: the "
         "SSID must be 0 to 15 and the call at most 6 characters, without '#')."},
    };
    const TrackerEmulator::Slot trackerSlot2 = tracker.slot(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        answerAll();
        tracker.setAnswering(!row.silent);
        if (row.silentSlot >= 0) tracker.setAnsweringSlot(row.silentSlot, false);
        TrackerConfig fields = defaultTrackerConfig();
        row.editFields(fields);
        config().setConfig(fields);
        ui().Edit13->setText(QStringLiteral("1.00"));
        std::vector<QString> informed;
        presenter = [&](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, ErrorReporter::title());
            informed.push_back(text);
        };
        const int announced = form->screenReader().announcements();
        runCheck();
        if (!row.silent) waitForLastReport();
        endReportGrace();
        EXPECT_THAT(informed, ::testing::ElementsAre(row.box));
        EXPECT_EQ(form->screenReader().announcements(), announced);
        EXPECT_EQ(config().readConfig(), fields);
        EXPECT_EQ(ui().Edit13->text(), "1.00");
        ASSERT_TRUE(tracker.waitForCommands(9, 3000));
        EXPECT_EQ(tracker.commands(), kReadCommands);
        EXPECT_EQ(tracker.slot(1), trackerSlot2);
        presenter = {};
    }
}

// Reports that broke off or are not whole reach no field: the read's box names them as not come,
// and "Preveri" does not compare their fields. A whole report after a broken one applies. The
// monitor line shows each answer's last text.
TEST_F(ReadEndTest, BrokenAndDamagedReportsReachNoFieldAndAreToldMissing)
{
    using Piece = TrackerEmulator::AnswerPiece;
    const std::string whole = "$QVPAR107\x0f\n/>/R/[/b\r\n";  // interval 45, TxDelay 10 (a line feed)
    const QString noParameters =
        QStringLiteral("Sledilnik ni poslal poročila za parametre. Ta polja v oknu so ostala nespremenjena.");
    const QString noSlot3 =
        QStringLiteral("Sledilnik ni poslal poročila za pot 3. Ta polja v oknu so ostala nespremenjena. Različica 1.07.");
    const struct {
        const char* what;
        std::string request;
        std::vector<Piece> answer;
        std::string shownLast;
        QString box;  // none when empty
        bool wholeParameters;
    } rows[] = {
        {"broken off after 13 bytes, then an echo 500 ms later", "$QVPAR\n",
         {{"$QVPAR107\x0f" "2/>", 500}, {"$QVPAR\n", 0}}, "$QVPAR", noParameters, false},
        {"broken off, then at once a whole report", "$QVPAR\n", {{"$QVPAR107" + whole, 0}},
         whole.substr(0, whole.size() - 1), {}, true},
        {"broken off after its interval byte, then a whole report", "$QVPAR\n", {{"$QVPAR107\n" + whole, 0}},
         whole.substr(0, whole.size() - 1), {}, true},
        {"two broken-off reports", "$QVPAR\n", {{"$QVPAR107", 500}, {"$QVPAR107\x0f\n", 0}}, "$QVPAR107\x0f",
         noParameters, false},
        {"a slot report with a short frequency", "$QVCR2\n", {{"$QVCR2APRS  0#1448\r\n", 0}}, "$QVCR2APRS  0#1448\r",
         noSlot3, true},
        {"a slot report that lost its frequency", "$QVCR2\n", {{"$QVCR2APRS  0\n", 0}}, "$QVCR2APRS  0", noSlot3, true},
    };
    const TrackerConfig before = shownBefore();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        answerAll();
        tracker.setAnswer(row.request, row.answer);
        config().setConfig(before);
        std::vector<std::string> shown;
        const QMetaObject::Connection watch = QObject::connect(
            ui().Edit28, &QLineEdit::textChanged, [&shown, this] { shown.push_back(form->monitorReport()); });
        runRead();
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::ranges::count(shown, row.shownLast) > 0; }, 5000));
        if (row.request != "$QVPAR\n") waitForLastReport();
        QObject::disconnect(watch);
        endReportGrace();
        ASSERT_TRUE(tracker.waitForCommands(9, 5000));
        if (row.box.isEmpty())
            EXPECT_THAT(boxTexts, ::testing::IsEmpty());
        else
            EXPECT_THAT(boxTexts, ::testing::ElementsAre(row.box));
        const TrackerConfig after = config().readConfig();
        if (row.request != "$QVPAR\n") {
            EXPECT_EQ(after.slots[2], before.slots[2]);
        } else {
            EXPECT_EQ(after.parameters.beaconInterval, row.wholeParameters ? "45" : "60");
            EXPECT_EQ(after.parameters.txDelay, row.wholeParameters ? "10" : "50");
            EXPECT_EQ(after.parameters.symbols, before.parameters.symbols);
        }
        tracker.setAnswer(row.request, {});
    }

    // "Preveri" names a damaged slot report as not come and compares nothing of its slot.
    answerAll();
    tracker.setAnswer("$QVCR2\n", {{"$QVCR2APRS  0#1448\r\n", 0}});
    config().setConfig(defaultTrackerConfig());
    runCheck();
    waitForLastReport();
    endReportGrace();
    EXPECT_THAT(boxTexts, ::testing::ElementsAre(QStringLiteral(
                              "Sledilnik ni poslal poročila za pot 3. Teh polj ni bilo mogoče primerjati.\n"
                              "Primerjana polja (31 od 34) se v sledilniku ujemajo z oknom.")));
    EXPECT_EQ(config().readConfig(), defaultTrackerConfig());
    tracker.setAnswer("$QVCR2\n", {});
}

// A check never changes the fields: a report that comes after it ended (a slow tracker's answer
// to its request) is shown in the monitor line only, until the next read or write starts; from
// then on reports fill the fields again, as they do whenever they come.
TEST_F(ReadEndTest, ReportsAfterACheckGoToTheMonitorUntilTheNextReadOrWrite)
{
    const std::string lateSlot3 = "$QVCR2WIDE2 2#432500\r\n";
    const std::string lateParameters = "$QVPAR210\x1e\x14\\k/R/[/b\r\n";
    const struct {
        const char* what;
        std::function<void()> next;  // what the user does after the check, if anything
        bool applied;
    } rows[] = {
        {"after the check", [] {}, false},
        {"once a read started", [this] { form->Button1Click(); }, true},
        {"once a write started", [this] { form->Button2Click(); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        answerAll();
        tracker.setAnsweringSlot(2, false);
        const TrackerConfig fields = shownBefore();
        config().setConfig(fields);
        ui().Edit13->setText(QStringLiteral("1.00"));
        runCheck();
        waitForLastReport();
        endReportGrace();
        ASSERT_THAT(boxTexts, ::testing::SizeIs(1));
        EXPECT_TRUE(boxTexts[0].startsWith(QStringLiteral("Sledilnik ni poslal poročila za pot 3."))) << boxTexts[0].toStdString();

        row.next();
        timer1()->stop();
        timer2()->stop();
        ui().Edit28->setText({});
        tracker.send(lateSlot3 + lateParameters);
        ASSERT_TRUE(waitForMonitor("$QVPAR210"));
        EXPECT_EQ(monitor(), lateParameters.substr(0, lateParameters.size() - 1));
        TrackerConfig expected = fields;
        if (row.applied) {
            expected.slots[2] = {"WIDE2-2", "432500", Modulation::Afsk1200};
            expected.parameters = {"90", "20", {{{"\\", "k"}, {"/", "R"}, {"/", "["}, {"/", "b"}}}};
        }
        EXPECT_EQ(config().readConfig(), expected);
        EXPECT_EQ(ui().Edit13->text(), row.applied ? "2.10" : "1.00");
        session().stop();
    }
}
