// The window as a user meets it: its first view, typing rules, tab order, menus, About, Exit and
// the error boxes.
#include <climits>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "core/errors.h"
#include "core/report_handling.h"
#include "core/tracker_config.h"
#include "tests/support/tracker_emulator.h"
#include "tests/ui/window_fixture.h"
#include "ui/text_bytes.h"
#include "ui/window_file_dialogs.h"

using ::testing::ElementsAre;

namespace {


}  // namespace


TEST_F(WindowTest, FirstViewShowsTheDefaults)
{
    EXPECT_EQ(form->windowTitle(), "Orvallo V3");
    EXPECT_EQ(config().readConfig(), defaultTrackerConfig());
    EXPECT_EQ(ui().Edit13->text(), "Ver");
    EXPECT_EQ(ui().Edit28->text(), "Monitor");
    EXPECT_TRUE(ui().ProgressBar1->isHidden());
    EXPECT_EQ(ui().ProgressBar1->minimum(), 0);
    EXPECT_EQ(ui().ProgressBar1->maximum(), 7);
    EXPECT_TRUE(ui().Button1->isEnabled());
    EXPECT_TRUE(ui().Button2->isEnabled());
    EXPECT_TRUE(ui().Edit13->isReadOnly());
    EXPECT_TRUE(ui().Edit28->isReadOnly());
    EXPECT_EQ(session().readStep(), kIdleStep);
    EXPECT_EQ(session().writeStep(), kIdleStep);
    EXPECT_TRUE(timer1()->interval() == 300 && timer2()->interval() == 1000);

    const struct { QGroupBox* box; const char* caption; QRect geometry; } boxes[] = {
        {ui().GroupBox1, "Poti", {8, 24, 713, 313}},      {ui().GroupBox3, "Parametri", {8, 344, 353, 97}},
        {ui().GroupBox2, "Nastavitve", {368, 344, 353, 97}}, {ui().GroupBox4, "1", {8, 16, 345, 65}},
        {ui().GroupBox7, "4", {8, 232, 345, 65}},          {ui().GroupBox11, "8", {360, 232, 345, 65}},
    };
    for (const auto& row : boxes) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.box->title(), row.caption);
        EXPECT_EQ(row.box->geometry(), row.geometry);
    }
    EXPECT_EQ(ui().Edit28->geometry(), QRect(8, 448, 713, 21));
    EXPECT_EQ(ui().ProgressBar1->parentWidget(), ui().GroupBox1);
    EXPECT_EQ(ui().ProgressBar1->geometry(), QRect(200, 144, 316, 33));
}

TEST_F(WindowTest, FileDialogsAreBuiltOnlyWhenFirstNeeded)
{
    // A file dialog costs more to build than the rest of the window and watches its folder.
    EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty());
    WindowFileDialogs fileDialogs(form.get());
    QFileDialog* save = fileDialogs.SaveDialog1();
    EXPECT_EQ(fileDialogs.SaveDialog1(), save);  // then kept for the window's life
    EXPECT_EQ(save->parent(), form.get());
}

TEST_F(WindowTest, RadioPairsOfSlotsAreIndependent)
{
    ui().RadioButton2->setChecked(true);  // slot 2 to MAN 2k4
    EXPECT_FALSE(ui().RadioButton1->isChecked());
    EXPECT_TRUE(ui().RadioButton5->isChecked());  // slot 1 unchanged
    EXPECT_TRUE(ui().RadioButton3->isChecked());  // slot 3 unchanged
    config().setModulation(3, Modulation::Afsk1200);
    EXPECT_TRUE(ui().RadioButton7->isChecked());
    EXPECT_FALSE(ui().RadioButton8->isChecked());
}



TEST_F(WindowTest, TextsSetByTheProgramAreShownWholeAndUnchanged)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::string longText(40000, 'q');  // beyond QLineEdit's default 32767
    const PathSlot slot{everyByte, longText, Modulation::Manchester2400};
    config().setSlot(5, slot);
    EXPECT_EQ(config().readSlot(5), slot);

    TrackerParameters parameters = defaultTrackerConfig().parameters;
    parameters.symbols[0] = {"ab", everyByte};
    config().setParameters(parameters);
    EXPECT_EQ(config().readParameters(), parameters);

    ui().Edit28->setText(fromBytes(longText));
    EXPECT_EQ(ui().Edit28->text().size(), 40000);
}

TEST_F(WindowTest, TabEntersEachRadioPairAtItsCheckedButton)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    auto tabPath = [](QWidget* start, int steps) {
        std::vector<std::string> names;
        start->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return names;
    };
    EXPECT_THAT(tabPath(ui().Edit1, 3), ElementsAre("Edit14", "RadioButton5", "Edit2"));
    EXPECT_THAT(tabPath(ui().Edit4, 3), ElementsAre("Edit17", "RadioButton8", "Edit5"));
    EXPECT_THAT(tabPath(ui().Edit26, 5), ElementsAre("Edit27", "ComComboBox1", "Button1", "Button2", "Edit28"));

    // The pair follows its checked button, also when the program sets it.
    config().setModulation(0, Modulation::Manchester2400);
    EXPECT_THAT(tabPath(ui().Edit14, 2), ElementsAre("RadioButton6", "Edit2"));
}

TEST_F(WindowTest, MenusHaveTheirLettersAndNoShortcutKeys)
{
    const struct { QMenu* menu; const char* title; std::vector<std::string> items; } menus[] = {
        {ui().Datoteka1, "&Datoteka", {"&Odpri", "&Shrani kot...", "", "Iz&hod"}},
        {ui().U, "&Urejanje", {"&Beri", "P&isi", "&Preveri"}},
        {ui().Pomoc1, "&Pomoc", {"&Avtor"}},
    };
    for (const auto& row : menus) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.menu->title(), row.title);
        std::vector<std::string> items;
        for (QAction* action : row.menu->actions()) {
            items.push_back(action->text().toStdString());
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_TRUE(action->isEnabled());
        }
        EXPECT_EQ(items, row.items);
    }
}

// A transfer makes the menu items unavailable with the buttons (tests/ui/transfer_test.cpp).
TEST_F(WindowTest, MenuItemsRunTheButtonsHandlers)
{
    ui().Pisi1->trigger();
    EXPECT_EQ(session().writeStep(), kStartedStep);
    EXPECT_FALSE(ui().Button1->isEnabled());
    session().stop();
    form = std::make_unique<TForm1>(kNoPort);
    ui().Beri1->trigger();
    EXPECT_EQ(session().readStep(), kStartedStep);
    EXPECT_EQ(ui().Edit13->text(), "Ver");
    EXPECT_FALSE(ui().Pisi1->isEnabled());
    EXPECT_TRUE(errors.empty());
}

namespace {

// What the next modal message box showed; it is closed as soon as it is seen.
struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    QPoint centre;
    bool seen = false;
};

// Looks for the box every few milliseconds from inside its own event loop, however it was queued.
std::shared_ptr<SeenBox> closeNextBox()
{
    auto seen = std::make_shared<SeenBox>();
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [seen, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        *seen = {box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->frameGeometry().center(), true};
        box->accept();
        poll->deleteLater();
    });
    poll->start();
    return seen;
}

}  // namespace

TEST_F(WindowTest, AboutShowsItsTextCaptionedWithTheTitle)
{
    const auto box = closeNextBox();
    ui().Avtor1->trigger();
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->text, "Orvallo   Q1ABC - Velkor");
    EXPECT_EQ(box->caption, ErrorReporter::title());
    EXPECT_EQ(box->icon, QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons, 1);
    // Centred on the screen once it has its final size.
    const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((box->centre - screenCentre).manhattanLength(), 1);
}

TEST_F(WindowTest, ErrorBoxHasTheTitleAnErrorIconAndOneButton)
{
    presenter = [this](const QString& caption, const QString& text) {
        ErrorReporter::showErrorBox(form.get(), caption, text);
    };
    const auto box = closeNextBox();
    guarded([] { throw EConversionError("'abc' is not a valid integer value"); });
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->caption, "window_tests");
    EXPECT_EQ(box->text, "'abc' is not a valid integer value.");
    EXPECT_EQ(box->icon, QMessageBox::Critical);
    EXPECT_EQ(box->buttons, 1);
}

TEST_F(WindowTest, ExitEndsTheLoopWithoutTheCloseHandler)
{
    TrackerEmulator tracker;
    form->ComComboBox1Change(QString::fromStdString(tracker.portPath()));
    ASSERT_TRUE(port().Connected());

    QEventLoop loop;
    QTimer::singleShot(0, [&] { ui().Izhod1->trigger(); });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_TRUE(port().Connected());  // FormClose did not run; destruction closes it

    form->close();  // by the frame: FormClose closes the port
    EXPECT_FALSE(port().Connected());
}

// At close no sequence goes on: a failing close shows its box over the window still standing,
// and only then does the window go (and the program with its last window).
TEST_F(WindowTest, AFailingCloseShowsItsBoxBeforeTheWindowGoes)
{
    TrackerEmulator tracker;
    form->ComComboBox1Change(QString::fromStdString(tracker.portPath()));
    ASSERT_TRUE(port().Connected());
    // The port's descriptor now leads to something that is no terminal: the line looks well,
    // and the purge at close fails with ENOTTY.
    const auto* serial = port().findChild<QSerialPort*>();
    ASSERT_NE(serial, nullptr);
    const int notATerminal = ::open("/dev/null", O_RDWR);
    ASSERT_GE(::dup2(notATerminal, serial->handle()), 0);
    ::close(notATerminal);

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    std::vector<bool> windowShownAtBox;
    presenter = [&](const QString&, const QString& text) {
        windowShownAtBox.push_back(form->isVisible());
        errors.push_back(text.toLatin1().toStdString());
    };
    EXPECT_TRUE(form->close());
    EXPECT_THAT(errors, ElementsAre("PurgeComm function failed (win error code: 25)"));
    EXPECT_THAT(windowShownAtBox, ElementsAre(true));
    EXPECT_FALSE(form->isVisible());
    showQueuedBoxes();
    EXPECT_EQ(errors.size(), 1u);  // nothing waits to show after the window has gone
}

TEST_F(WindowTest, AFailingHandlerShowsItsErrorAndTheProgramGoesOn)
{
    form->Button1Click();
    for (int tick = 0; tick < 9; ++tick) guarded([this] { form->Timer1Timer(); });
    ASSERT_EQ(errors.size(), 9u);
    EXPECT_EQ(errors.front(), "WriteFile function failed (win error code: 9)");
    EXPECT_EQ(errorCaptions.front(), "window_tests");
    // The ninth tick ends the transfer although its request failed.
    EXPECT_TRUE(ui().Button1->isEnabled());
    EXPECT_TRUE(ui().ProgressBar1->isHidden());
    EXPECT_EQ(session().readStep(), kIdleStep);
}

// Only the program's own errors are messages for the user; anything else is a fault in the
// program and is told as one, with its type.
TEST_F(WindowTest, AFailureThatIsNotTheUsersIsToldAsAnInternalError)
{
    guarded([] { throw std::out_of_range("vector::_M_range_check"); });
    guarded([] { throw std::logic_error("compareWithTracker needs the parameter report"); });
    guarded([] { throw 42; });
    guarded([] { throw EValueError("Symbol text for switch position 00 (table) is empty"); });
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Internal error (std::out_of_range): vector::_M_range_check.",
                          "Internal error (std::logic_error): compareWithTracker needs the parameter report.",
                          "Internal error (an exception of unknown type)",
                          "Symbol text for switch position 00 (table) is empty.",
                      }));
}

// An idle program wakes for nothing: a sequence's timer runs from its click to its ninth tick,
// which stops it even when its own command fails.
TEST_F(WindowTest, TimersRunOnlyWhileTheirSequenceRuns)
{
    EXPECT_FALSE(timer1()->isActive());
    EXPECT_FALSE(timer2()->isActive());
    const struct {
        QAction* start;
        QTimer* timer;
        QTimer* other;
        std::function<void()> tick;
    } rows[] = {
        {ui().Beri1, timer1(), timer2(), [this] { form->Timer1Timer(); }},
        {ui().Pisi1, timer2(), timer1(), [this] { form->Timer2Timer(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start->text().toStdString());
        row.start->trigger();
        EXPECT_TRUE(row.timer->isActive());
        EXPECT_FALSE(row.other->isActive());
        for (int tick = 1; tick <= 8; ++tick) guarded(row.tick);
        EXPECT_TRUE(row.timer->isActive());
        guarded(row.tick);  // the ninth: its send fails on the closed port
        EXPECT_FALSE(row.timer->isActive());
    }
    EXPECT_EQ(errors.size(), 18u);
}

TEST_F(WindowTest, TextsTheProgramSetsShowTheirBeginning)
{
    EXPECT_EQ(ui().Edit1->cursorPosition(), 0);  // the default, wider than its field in some faces
    const std::string report = "$QVCR1APRS  0MYCALL:RELAY 0WIDE1 1WIDE2 2WIDE3 3#144800\r\n";
    form->ComDataPacket1Packet(handlePacket({report, PacketKind::SlotReport, 0}));
    EXPECT_EQ(ui().Edit2->text(), "APRS-0 MYCALL-10 RELAY-0 WIDE1-1 WIDE2-2 WIDE3-3");
    EXPECT_EQ(ui().Edit2->cursorPosition(), 0);
    EXPECT_EQ(ui().Edit28->cursorPosition(), 0);
}

// Qt passes the focus of a disabled button on as if by Tab, which would select the whole
// monitor line.
TEST_F(WindowTest, StartingATransferPassesTheFocusOnWithoutSelectingTheMonitor)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (QPushButton* button : {ui().Button1, ui().Button2}) {
        SCOPED_TRACE(button->text().toStdString());
        ui().Button1->setEnabled(true);
        ui().Button2->setEnabled(true);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(ui().Edit28->hasSelectedText());
        EXPECT_NE(QApplication::focusWidget(), nullptr);
    }
}
