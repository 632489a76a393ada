// What a screen reader learns of the window through Qt's accessibility interfaces, the same on
// every system: AT-SPI on Linux and UI Automation on Windows read these names, roles and
// descriptions.
#include <algorithm>
#include <set>

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "core/report_handling.h"
#include "core/tcom_data_packet.h"
#include "tests/ui/window_fixture.h"

using ::testing::ElementsAre;
using namespace std::string_literals;

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

std::string text(QObject* object, QAccessible::Text which)
{
    return accessible(object)->text(which).toStdString();
}

// A packet as the line's framing hands it on: the bytes of one answer, framed whole.
FramedPacket framed(const std::string& bytes)
{
    TComDataPacket framer;
    frameTrackerPackets(framer);
    FramedPacket last;
    framer.OnPacket = [&last](const FramedPacket& packet) { last = packet; };
    framer.handleChunk(bytes);
    framer.lineWentQuiet();
    return last;
}

const char* const kPathDescription = "Klicni znaki z neobveznim SSID od 0 do 15, ločeni s presledki.";
const char* const kFrequencyDescription = "Frekvenca, šest znakov.";
const char* const kTableDescription = "En znak: tabela simbola.";
const char* const kSymbolDescription = "En znak: simbol.";

}  // namespace

TEST_F(WindowTest, EveryControlTellsAScreenReaderWhatItIs)
{
    struct Row {
        QWidget* control;
        QAccessible::Role role;
        std::string name;
        std::string description;  // empty: none asked
        QLabel* caption;          // the caption that names it beside it, or none
    };
    std::vector<Row> rows;
    const std::vector<QLabel*> callCaptions = {ui().CallLabel1, ui().CallLabel2, ui().CallLabel3, ui().CallLabel4,
                                    ui().CallLabel5, ui().CallLabel6, ui().CallLabel7, ui().CallLabel8};
    const std::vector<QLabel*> frequencyCaptions = {ui().FrequencyLabel1, ui().FrequencyLabel2, ui().FrequencyLabel3,
                                         ui().FrequencyLabel4, ui().FrequencyLabel5, ui().FrequencyLabel6,
                                         ui().FrequencyLabel7, ui().FrequencyLabel8};
    const ConfigControls controls = config();
    for (int n = 0; n < kSlotCount; ++n) {
        const SlotControls& slot = controls.slots[static_cast<std::size_t>(n)];
        const std::string pot = "Pot " + std::to_string(n + 1) + " ";
        rows.push_back({slot.path, QAccessible::EditableText, pot + "Znak", kPathDescription,
                        callCaptions[static_cast<std::size_t>(n)]});
        rows.push_back({slot.frequency, QAccessible::EditableText, pot + "Frq", kFrequencyDescription,
                        frequencyCaptions[static_cast<std::size_t>(n)]});
        // The slot's box is passed over unnamed: its fields and buttons name the slot.
        rows.push_back({slot.path->parentWidget(), QAccessible::Grouping, "", {}, nullptr});
        rows.push_back({slot.afsk, QAccessible::RadioButton, pot + "AFSK 1k2", {}, nullptr});
        rows.push_back({slot.manchester, QAccessible::RadioButton, pot + "MAN 2k4", {}, nullptr});
    }
    rows.push_back({ui().Edit9, QAccessible::EditableText, "Oddaj vsakih",
                    "Sekunde med oddajami, od 15 do 765, shranjene v korakih po 3.", ui().Label9});
    rows.push_back({ui().Edit10, QAccessible::EditableText, "TxDelay", "Zakasnitev oddaje, celo število.", ui().TxDelay});
    const char* positions[] = {"00", "01", "10", "11"};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string position = std::string("SW7 SW8 ") + positions[i] + " ";
        rows.push_back({controls.symbols[i].table, QAccessible::EditableText, position + "Tabela", kTableDescription, nullptr});
        rows.push_back({controls.symbols[i].symbol, QAccessible::EditableText, position + "Simbol", kSymbolDescription, nullptr});
    }
    rows.push_back({ui().ComComboBox1, QAccessible::ComboBox, "Vrata", {}, nullptr});
    rows.push_back({ui().Button1, QAccessible::Button, "Beri", {}, nullptr});
    rows.push_back({ui().Button2, QAccessible::Button, "Pisi", {}, nullptr});
    rows.push_back({ui().Edit13, QAccessible::EditableText, "Ver.",
                    "Različica programa v sledilniku, kot jo pove branje.", ui().Label1});
    rows.push_back({ui().Edit28, QAccessible::EditableText, "Monitor", "Zadnje sporočilo, ki ga je poslal sledilnik.",
                    nullptr});
    rows.push_back({ui().ProgressBar1, QAccessible::ProgressBar, "Napredek", {}, nullptr});

    std::set<std::string> names;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        QAccessibleInterface* iface = accessible(row.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(text(row.control, QAccessible::Name), row.name);
        if (!row.description.empty()) {
            EXPECT_EQ(text(row.control, QAccessible::Description), row.description);
        }
        if (!row.name.empty()) {
            EXPECT_TRUE(names.insert(row.name).second) << "the name is not unique";
        }
        // A caption beside its field is not its label: Orca would say the caption ("Znak:") in
        // place of the field's name, which tells the slot.
        if (row.caption) {
            EXPECT_TRUE(iface->relations(QAccessible::Label).isEmpty());
        }
    }
    // Every control of the window is in the table.
    std::vector<QWidget*> everyControl;
    for (QWidget* w : form->findChildren<QLineEdit*>()) everyControl.push_back(w);
    for (QWidget* w : form->findChildren<QRadioButton*>()) everyControl.push_back(w);
    for (QWidget* w : form->findChildren<QPushButton*>()) everyControl.push_back(w);
    for (QWidget* w : form->findChildren<QComboBox*>()) everyControl.push_back(w);
    for (QWidget* control : everyControl) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& row) { return row.control == control; }));
    }
}

// Orca asks for the text attributes at each offset and reads the field up to the end of the
// runs it was given; Qt 6.4's own runs were empty, and a value lost its last character.
TEST_F(WindowTest, EveryFieldGivesOneAttributeRunOverItsWholeValue)
{
    for (QLineEdit* field : {ui().Edit1, ui().Edit14, ui().Edit9, ui().Edit11, ui().Edit28}) {
        SCOPED_TRACE(field->objectName().toStdString());
        QAccessibleTextInterface* textInterface = accessible(field)->textInterface();
        ASSERT_NE(textInterface, nullptr);
        const int length = static_cast<int>(field->text().size());
        ASSERT_GT(length, 0);
        EXPECT_EQ(textInterface->characterCount(), length);
        EXPECT_EQ(textInterface->text(0, length), field->text());
        EXPECT_EQ(accessible(field)->text(QAccessible::Value), field->text());
        for (int offset = 0; offset < length; ++offset) {
            int start = -1, end = -1;
            textInterface->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, length);
        }
        int start = -1, end = -1;
        EXPECT_EQ(textInterface->textAtOffset(0, QAccessible::LineBoundary, &start, &end), field->text());
        EXPECT_EQ(end, length);
    }
    // Typing goes through as before; a read-only line takes none.
    EXPECT_NE(accessible(ui().Edit1)->editableTextInterface(), nullptr);
    EXPECT_EQ(accessible(ui().Edit28)->editableTextInterface(), nullptr);
    EXPECT_TRUE(accessible(ui().Edit28)->state().readOnly);
    EXPECT_TRUE(accessible(ui().Edit1)->state().editable);
}

// The monitor line shows a report's control bytes and bytes above 126 as \x0f and the like, so
// the eye and a screen reader get the same printable text and the speech engine no raw byte;
// the report itself is kept as it came, and its values reach the fields as they came.
TEST_F(WindowTest, TheMonitorShowsAndSaysControlBytesVisiblyAndKeepsTheReport)
{
    const struct {
        std::string report;  // the packet, its line feed included
        QString shown;
    } rows[] = {
        {"$QVPAR107\x0f\x32/>/R/[/b\r\n", "$QVPAR107\\x0f2/>/R/[/b\\r"},
        {"$QVCR0APRS  0MYCALL9#144800\r\n", "$QVCR0APRS  0MYCALL9#144800\\r"},
        {"$QVPAR107\n\n/>/R/[/b\r\n", "$QVPAR107\\n\\n/>/R/[/b\\r"},
        {"$QVXX\xe9\xff\x7f\x00\x1b\t\\R\r\n"s, "$QVXX\\xe9\\xff\\x7f\\x00\\x1b\\t\\\\R\\r"},
        {"$\n", "$"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        const ReportEffect effect = handlePacket(framed(row.report));
        form->ComDataPacket1Packet(effect);
        EXPECT_EQ(ui().Edit28->text(), row.shown);
        EXPECT_EQ(accessible(ui().Edit28)->text(QAccessible::Value), row.shown);
        QAccessibleTextInterface* shown = accessible(ui().Edit28)->textInterface();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(0, shown->characterCount()), row.shown);
        EXPECT_EQ(form->monitorReport(), effect.reportText);
        EXPECT_EQ(form->monitorReport(), row.report.substr(0, row.report.size() - 1));
        if (effect.parameters) {
            EXPECT_EQ(config().readParameters(), effect.parameters->parameters);
        }
    }
    EXPECT_EQ(ui().Edit9->text(), "30");  // the interval byte 10 of the third row, a line feed
}

// Tab into the monitor line leaves it unselected: Orca says a selection made as the focus comes
// before it says the line, and so said the report twice. A field one types in is still selected
// whole by Tab, to be typed over.
TEST_F(WindowTest, TabIntoTheMonitorSelectsNothingSoItIsSaidOnce)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->ComDataPacket1Packet(handlePacket(framed("$QVPAR107\x0f\x32/>/R/[/b\r\n")));
    const struct {
        const char* how;
        QWidget* from;
        Qt::KeyboardModifiers modifiers;
        QLineEdit* to;
        bool selected;
    } rows[] = {
        {"Tab from Pisi", ui().Button2, Qt::NoModifier, ui().Edit28, false},
        {"Shift+Tab from slot 1's path", ui().Edit1, Qt::ShiftModifier, ui().Edit28, false},
        {"Tab from the monitor", ui().Edit28, Qt::NoModifier, ui().Edit1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        row.from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(row.from, Qt::Key_Tab, row.modifiers);
        ASSERT_EQ(QApplication::focusWidget(), row.to);
        EXPECT_EQ(row.to->hasSelectedText(), row.selected);
        EXPECT_EQ(accessible(row.to)->textInterface()->selectionCount(), row.selected ? 1 : 0);
    }
    EXPECT_EQ(ui().Edit28->cursorPosition(), 0);  // the report is read from its beginning
}

TEST_F(WindowTest, ThePortPickerIsNamedAsThePortWithThePortAsItsValue)
{
    TComComboBox& picker = *ui().ComComboBox1;
    picker.currentPort = [] { return std::string("ttyUSB0"); };
    picker.setEntries({{"ttyS0", ""}, {"ttyUSB0", "FT232R USB UART - FTDI (0403:6001)"}});
    EXPECT_EQ(accessible(&picker)->role(), QAccessible::ComboBox);
    EXPECT_EQ(text(&picker, QAccessible::Name), "Vrata");
    EXPECT_EQ(text(&picker, QAccessible::Value), "ttyUSB0");
    EXPECT_EQ(text(&picker, QAccessible::Description), "FT232R USB UART - FTDI (0403:6001)");
    EXPECT_EQ(picker.itemData(picker.currentIndex(), Qt::ToolTipRole).toString().toStdString(),
              text(&picker, QAccessible::Description));
    // Its one child is the list that opens, as with any drop-down list.
    ASSERT_EQ(accessible(&picker)->childCount(), 1);
    EXPECT_EQ(accessible(&picker)->child(0)->object(), static_cast<QObject*>(picker.view()));

    // A port the system knows no adapter name for has no tooltip and no description: a screen
    // reader would say the port twice.
    picker.currentPort = [] { return std::string("ttyS0"); };
    picker.selectCurrentPort();
    EXPECT_EQ(text(&picker, QAccessible::Value), "ttyS0");
    EXPECT_EQ(text(&picker, QAccessible::Description), "");
    // The port is its text too, which is where a screen reader over AT-SPI finds it on Qt 6.4.
    QAccessibleTextInterface* shown = accessible(&picker)->textInterface();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(0, shown->characterCount()), "ttyS0");
    int start = -1, end = -1;
    (void)shown->attributes(2, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    EXPECT_TRUE(picker.itemData(picker.currentIndex(), Qt::ToolTipRole).toString().isEmpty());
}

// With no line open every step fails; the end says how many.
TEST_F(WindowTest, TheEndOfAReadOrAWriteIsAnnouncedWithItsFailedSteps)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ui().Edit3->setFocus(Qt::OtherFocusReason);

    const struct {
        const char* name;
        std::function<void()> start;
        std::function<void()> tick;
        std::string told;
    } rows[] = {
        {"read", [this] { form->Button1Click(); }, [this] { form->Timer1Timer(); },
         "Branje končano: neuspelih korakov 9 od 9."},
        {"write", [this] { form->Button2Click(); }, [this] { form->Timer2Timer(); },
         "Pisanje končano: neuspelih korakov 9 od 9."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.start();
        timer1()->stop();
        timer2()->stop();
        const QString before = form->screenReader().lastAnnouncement();
        for (int i = 0; i < 8; ++i) guarded(row.tick);
        EXPECT_EQ(form->screenReader().lastAnnouncement(), before);  // nothing while it runs
        guarded(row.tick);
        EXPECT_EQ(form->screenReader().lastAnnouncement().toStdString(), row.told);
        EXPECT_EQ(errors.size(), 9u);
        errors.clear();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Before Qt 6.8 the window shows a notification, which a screen reader speaks as it
        // starts showing: one, of no size, named with the text.
        std::vector<std::string> notices;
        for (QWidget* child : form->findChildren<QWidget*>()) {
            QAccessibleInterface* iface = accessible(child);
            if (iface && iface->role() == QAccessible::Notification && child->isVisible()) {
                notices.push_back(iface->text(QAccessible::Name).toStdString());
                EXPECT_TRUE(child->size().isEmpty());
                EXPECT_EQ(child->focusPolicy(), Qt::NoFocus);
            }
        }
        EXPECT_THAT(notices, ElementsAre(row.told));
        // To make Orca stop what it is saying the window says for a moment that it is not active
        // (the test with the real Orca hears that); it is active again once the end is told.
        EXPECT_EQ(accessible(form.get())->role(), QAccessible::Window);
        EXPECT_TRUE(accessible(form.get())->state().active);
#else
        // On Qt 6.8 the window stays aside a moment, as Orca 48 takes a deactivation that an
        // activation follows at once for none; then it is back and announces.
        EXPECT_FALSE(accessible(form.get())->state().active);
        EXPECT_TRUE(QTest::qWaitFor([&] { return accessible(form.get())->state().active; }, 5000));
#endif
    }
    // The focus stayed where it was, and nothing a screen reader reads changed on the way.
    EXPECT_EQ(QApplication::focusWidget(), ui().Edit3);
    EXPECT_EQ(text(ui().Edit3, QAccessible::Description), kPathDescription);
}

TEST_F(WindowTest, ErrorBoxesGiveTheirTextToScreenReaders)
{
    presenter = [this](const QString& caption, const QString& message) {
        ErrorReporter::showErrorBox(form.get(), caption, message);
    };
    std::string role, exposed;
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QAccessibleInterface* iface = accessible(box);
        role = iface->role() == QAccessible::AlertMessage ? "alert" : std::to_string(iface->role());
        exposed = (iface->text(QAccessible::Name) + u'\n' + iface->text(QAccessible::Value) + u'\n' +
                   iface->text(QAccessible::Description))
                      .toStdString();
        box->accept();
        poll->deleteLater();
    });
    poll->start();
    guarded([] { throw EConversionError("'abc' is not a valid integer value"); });
    EXPECT_EQ(role, "alert");
    EXPECT_NE(exposed.find("'abc' is not a valid integer value."), std::string::npos) << exposed;
}
