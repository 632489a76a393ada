// The whole round without a mouse, as a blind user makes it with a screen reader: open a file,
// pick the port, read, edit every field, write, save and exit, each by the keys alone (Alt with a
// menu's letter, Tab, Space, the arrows in the port list and in a radio pair).
#include <QMenu>
#include <QTest>

#include "core/config_file.h"
#include "core/path_codec.h"
#include "core/write_plan.h"
#include "tests/support/file_bytes.h"
#include "tests/support/protocol_tables.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/tracker_emulator.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_dialogs.h"

namespace {

constexpr int kTransferDeadlineMs = 20000;

class AnsweringDialogs : public FileDialogs {
public:
    explicit AnsweringDialogs(QString path) : path_(std::move(path)) {}
    std::optional<QString> askSavePath() override { return path_ + ".saved"; }
    std::optional<QString> askOpenPath() override { return path_; }

private:
    QString path_;
};

class KeyboardRoundTest : public WindowTest, public TemporaryFolder {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        form->setFileDialogs(std::make_unique<AnsweringDialogs>(pathOf("club.orv")));
        ports = {{QString::fromStdString(tracker.portPath()), QStringLiteral("tracker")}};
        ui().ComComboBox1->setEntries(ports);
        form->show();
        reactivate(form.get());
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    static void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to an open menu or list, else to the control with the focus, else the window.
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = focused() ? focused() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, pressed, modifiers);
    }

    // Qt's offscreen platform at times hands the activation to the port picker's closed popup
    // (once it has read its list, or while a transfer runs), which no desktop does; the window
    // gets it back before the user's next keys.
    static void reactivate(QWidget* window)
    {
        if (QApplication::activeWindow() == window) return;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000));
    }

    // Tab until `target` has the focus, as a user listening to each stop does.
    static void tabTo(QWidget* target)
    {
        reactivate(target->window());
        for (int i = 0; i < 60 && focused() != target; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focused(), target);
    }

    // Alt and the menu's letter, then the item's letter.
    static void menuItem(Qt::Key menuLetter, Qt::Key itemLetter)
    {
        key(menuLetter, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000));
        key(itemLetter);
    }

    TrackerEmulator tracker;
};

// What the user types, unlike the file and the tracker in every field.
TrackerConfig typedConfig()
{
    TrackerConfig config;
    for (int n = 0; n < kSlotCount; ++n) {
        PathSlot& slot = config.slots[static_cast<std::size_t>(n)];
        slot.path = "APRS Q" + std::to_string(n + 1) + "ABC-" + std::to_string(n + 2);
        slot.frequency = "14" + std::to_string(n) + "390";
        slot.modulation = Modulation::Manchester2400;
    }
    config.parameters = {"120", "40", {{{"\\", "k"}, {"/", "R"}, {"\\", "O"}, {"/", "$"}}}};
    return config;
}

}  // namespace

TEST_F(KeyboardRoundTest, OpenPickReadEditWriteSaveAndExitByKeysAlone)
{
    TrackerConfig club = defaultTrackerConfig();
    club.slots[2] = {"WIDE1-1 WIDE2-2", "432500", Modulation::Manchester2400};
    writeBytes(pathOf("club.orv"), writeConfigFile(club));
    menuItem(Qt::Key_D, Qt::Key_O);  // Datoteka > Odpri
    EXPECT_EQ(config().readConfig(), club);

    // The port: the arrow keys choose it in the closed list (Alt+Down would open the list; Qt's
    // offscreen platform does not give the window its activation back when it closes).
    tabTo(ui().ComComboBox1);
    key(Qt::Key_Down);
    ASSERT_TRUE(port().Connected());
    EXPECT_EQ(ui().ComComboBox1->currentText().toStdString(), tracker.portPath());

    tracker.setSlot(0, {withManchesterFlag(encodePath("WIDE2-1")), "433775"});
    tabTo(ui().Button1);
    key(Qt::Key_Space);  // Beri
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().reading(); }, kTransferDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui().Edit13->text() == "1.07"; }, 3000));
    EXPECT_EQ(config().readSlot(0), (PathSlot{"WIDE2-1", "433775", Modulation::Manchester2400}));
    EXPECT_EQ(form->screenReader().lastAnnouncement().toStdString(), "Branje končano: vseh 9 korakov opravljenih. Različica 1.07.");

    // Every field typed over, every radio pair turned with an arrow.
    const TrackerConfig typed = typedConfig();
    const ConfigControls controls = config();
    tabTo(ui().Edit1);
    auto typeOver = [](QLineEdit* edit, const std::string& text) {
        ASSERT_EQ(focused(), edit);
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        key(Qt::Key_Tab);
    };
    for (int n = 0; n < kSlotCount; ++n) {
        SCOPED_TRACE(n + 1);
        const SlotControls& slot = controls.slots[static_cast<std::size_t>(n)];
        typeOver(slot.path, typed.slots[static_cast<std::size_t>(n)].path);
        typeOver(slot.frequency, typed.slots[static_cast<std::size_t>(n)].frequency);
        if (focused() == slot.afsk) key(Qt::Key_Down);
        ASSERT_EQ(focused(), slot.manchester);
        ASSERT_TRUE(slot.manchester->isChecked());
        key(Qt::Key_Tab);
    }
    typeOver(controls.beaconInterval, typed.parameters.beaconInterval);
    typeOver(controls.txDelay, typed.parameters.txDelay);
    for (std::size_t i = 0; i < controls.symbols.size(); ++i) {
        typeOver(controls.symbols[i].table, typed.parameters.symbols[i].tableChar);
        typeOver(controls.symbols[i].symbol, typed.parameters.symbols[i].symbolChar);
    }
    EXPECT_EQ(config().readConfig(), typed);

    tabTo(ui().Button2);
    key(Qt::Key_Space);  // Pisi
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().writing(); }, kTransferDeadlineMs));
    EXPECT_TRUE(errors.empty());
    for (int n = 0; n < kSlotCount; ++n) {
        const PathSlot& slot = typed.slots[static_cast<std::size_t>(n)];
        EXPECT_EQ(tracker.slot(n), (TrackerEmulator::Slot{withManchesterFlag(encodePath(slot.path)), slot.frequency}));
    }
    // The last command reaches the tracker as the write ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tracker.parameters().txDelay == 40; }, 3000));
    EXPECT_EQ(tracker.parameters().intervalByte, 40);
    EXPECT_EQ(tracker.parameters().txDelay, 40);
    EXPECT_EQ(tracker.parameters().symbols, "\\k/R\\O/$");
    EXPECT_EQ(form->screenReader().lastAnnouncement().toStdString(), "Pisanje končano: vseh 9 korakov opravljenih.");

    menuItem(Qt::Key_D, Qt::Key_S);  // Datoteka > Shrani kot...
    EXPECT_EQ(readBytes(pathOf("club.orv.saved")), writeConfigFile(typed));

    QEventLoop loop;
    QTimer::singleShot(0, [&] { menuItem(Qt::Key_D, Qt::Key_H); });  // Datoteka > Izhod
    EXPECT_EQ(loop.exec(), 0);
}

// One transfer at a time, with the real window's menus and timers: "Beri" chosen by its keys
// while a write runs starts nothing, so the tracker ends with the file's values.
TEST_F(KeyboardRoundTest, AReadChosenDuringAWriteStartsNothing)
{
    TrackerConfig club = defaultTrackerConfig();
    club.slots[6] = {"WIDE1-1 WIDE2-2", "432500", Modulation::Manchester2400};
    club.parameters.beaconInterval = "120";
    writeBytes(pathOf("club.orv"), writeConfigFile(club));
    menuItem(Qt::Key_D, Qt::Key_O);  // Datoteka > Odpri
    tabTo(ui().ComComboBox1);
    key(Qt::Key_Down);
    ASSERT_TRUE(port().Connected());

    menuItem(Qt::Key_U, Qt::Key_I);  // Urejanje > Pisi
    // The window's own timer sends them; the emulator's wait would block its event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker.commands().size() >= 2; }, kTransferDeadlineMs));
    EXPECT_FALSE(ui().Beri1->isEnabled());
    reactivate(form.get());
    menuItem(Qt::Key_U, Qt::Key_B);  // Urejanje > Beri, unavailable: the menu stays open
    if (QApplication::activePopupWidget()) key(Qt::Key_Escape);
    EXPECT_FALSE(session().reading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().writing(); }, kTransferDeadlineMs));
    EXPECT_TRUE(ui().Beri1->isEnabled());
    ASSERT_TRUE(tracker.waitForCommands(9, 3000));
    EXPECT_EQ(tracker.commands(), plannedWriteCommands(club));
    EXPECT_EQ(tracker.slot(6), (TrackerEmulator::Slot{withManchesterFlag(encodePath("WIDE1-1 WIDE2-2")), "432500"}));
    EXPECT_EQ(tracker.parameters().intervalByte, 40);
    EXPECT_EQ(config().readConfig(), club);
    EXPECT_TRUE(errors.empty());
}

// "Preveri" by its keys after Open: the nine requests and nothing written, one box naming what
// the tracker holds differently, the fields as the file left them.
TEST_F(KeyboardRoundTest, CheckAfterOpenSaysWhatTheTrackerHoldsInstead)
{
    TrackerConfig club = defaultTrackerConfig();
    club.slots[2] = {"WIDE1-1 WIDE2-2", "432500", Modulation::Manchester2400};
    writeBytes(pathOf("club.orv"), writeConfigFile(club));
    menuItem(Qt::Key_D, Qt::Key_O);  // Datoteka > Odpri
    tabTo(ui().ComComboBox1);
    key(Qt::Key_Down);
    ASSERT_TRUE(port().Connected());

    const int announced = form->screenReader().announcements();
    menuItem(Qt::Key_U, Qt::Key_P);  // Urejanje > Preveri
    ASSERT_TRUE(session().reading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session().readOpen(); }, kTransferDeadlineMs));
    showQueuedBoxes();
    const QString box = QStringLiteral(
        "Sledilnik hrani drugače kot okno 3 od 34 polj:\n"
        "Pot 3 Znak: v oknu WIDE1-1 WIDE2-2, v sledilniku APRS-0 MYCALL-9 RELAY-0\n"
        "Pot 3 Frq: v oknu 432500, v sledilniku 144800\n"
        "Pot 3: v oknu MAN 2k4, v sledilniku AFSK 1k2");
    EXPECT_THAT(boxTexts, ::testing::ElementsAre(box));
    EXPECT_EQ(form->screenReader().announcements(), announced);  // the box is what is heard
    EXPECT_EQ(tracker.commands(), kReadCommands);
    EXPECT_EQ(config().readConfig(), club);
    EXPECT_EQ(ui().Edit13->text(), "Ver");
}
