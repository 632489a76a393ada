// Save As and Open as a user meets them: the files they write, what the window shows after an
// Open or a drop, and their errors. The dialogs themselves: window_file_dialogs_test.cpp.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "core/config_file.h"
#include "core/errors.h"
#include "core/tracker_config.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_dialogs.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// In the files these tests write, a slot's modulation line reads TRUE for this value; another
// text, even an empty one, opens as kManchester.
constexpr auto kAfsk = Modulation::Afsk1200;
constexpr auto kManchester = Modulation::Manchester2400;

// Answers the file dialogs as a user would: with a path, or with a cancel.
class AnsweringDialogs : public FileDialogs {
public:
    std::optional<QString> askSavePath() override { return saveAnswer; }
    std::optional<QString> askOpenPath() override { return openAnswer; }

    // An empty optional stands for a cancelled dialog. An answer stays until it is overwritten, so
    // saveAs() and open() below set theirs before each trigger.
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
};

// The end goes after the last line too, so {"X", "Y"} gives "X\r\nY\r\n". Pass "\n" as the end to
// build a file without a single carriage return.
std::string joinLines(std::initializer_list<std::string> lines, std::string_view end = "\r\n")
{
    std::string bytes;
    for (const std::string& line : lines) bytes += line + std::string(end);
    return bytes;
}

// Every field unlike the defaults: frequencies of seven characters, symbols of several
// characters and Latin-1 bytes above 0x7F, modulations the other way round.
TrackerConfig editedConfig()
{
    TrackerConfig config;
    for (int n = 0; n < kSlotCount; ++n) {
        PathSlot& slot = config.slots[static_cast<std::size_t>(n)];
        // For n = 0 this is "APRS Q1ABC-2 WIDE2-2". The slot number is part of the text, so a
        // value that lands in the wrong slot shows up in a comparison.
        slot.path = "APRS Q" + std::to_string(n + 1) + "ABC-" + std::to_string(n + 2) + " WIDE2-2";
        slot.frequency = "14" + std::to_string(n) + "39000";
        slot.modulation = n == 3 || n == 7 ? kAfsk : kManchester;
    }
    // Replaces what the loop gave slot 3. The three bytes above 0x7F would not survive a round
    // trip that took the text for UTF-8.
    config.slots[2].path = "APRS \xC4\xD6\xDC-1";
    // The literal is split after \xB5 because a hex escape swallows every hex digit behind it, and
    // "30" would become part of the escape. The empty text and the one with a trailing space check
    // that neither a blank line nor a space at a line's end gets lost.
    config.parameters = {"600", "\xB5" "30", {{{"\\", "k>"}, {"\xE9\xFF", "R"}, {"", "[["}, {"/ ", "\x80"}}}};
    return config;
}

// The same shape with every value changed again, so an Open has to set every field.
TrackerConfig otherConfig(const TrackerConfig& config)
{
    // Appending changes a text even when it was empty: the third pair's "" becomes "t". The result
    // depends on the argument alone, so a test can call this once to write a file and again to
    // state what it expects.
    TrackerConfig other = config;
    for (PathSlot& slot : other.slots) {
        slot.path += "X";
        slot.frequency += "9";
        slot.modulation = slot.modulation == kAfsk ? kManchester : kAfsk;
    }
    other.parameters.beaconInterval += "1";
    other.parameters.txDelay += "1";
    for (SymbolPair& pair : other.parameters.symbols) {
        pair.tableChar += "t";
        pair.symbolChar += "s";
    }
    return other;
}

// What an Open of a file without any data shows: every text empty, every slot MAN 2k4.
TrackerConfig emptiedConfig()
{
    TrackerConfig config;
    // Set explicitly because a missing modulation line is read like an empty one, and an empty one
    // is not TRUE.
    for (PathSlot& slot : config.slots) slot.modulation = kManchester;
    return config;
}

// Drives Save As and Open through the window's own menu actions, with AnsweringDialogs in place of
// the real dialogs. A test puts a configuration into the fields with config().setConfig(), runs
// saveAs(), open() or a drop, and then compares shown(), the bytes on disk and the collected
// errors. Each of the three helpers shows the queued boxes before it returns, so errors can be
// checked straight afterwards.
class FileCommandsTest : public WindowTest, public TemporaryFolder {
protected:
    void SetUp() override
    {
        // The base goes first, because the form it provides is used a few lines below.
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        auto answers = std::make_unique<AnsweringDialogs>();
        // Keeps a plain pointer before the ownership moves to the window. It is good for as long
        // as the window holds these dialogs; a test that gives the window others must not use it
        // afterwards.
        dialogs = answers.get();
        form->setFileDialogs(std::move(answers));
    }

    void saveAs(const std::optional<QString>& path)
    {
        dialogs->saveAnswer = path;
        ui().ShraniKot1->trigger();
        // An error box is queued rather than shown within the trigger, so without this call a
        // check of errors could run too early.
        showQueuedBoxes();
    }

    void open(const std::optional<QString>& path)
    {
        dialogs->openAnswer = path;
        ui().Odpri1->trigger();
        showQueuedBoxes();
    }

    // Opens a file holding `bytes`; the window shows something else before.
    void openBytes(std::string_view bytes, const TrackerConfig& before = editedConfig())
    {
        writeBytes(pathOf("opened.orv"), bytes);
        // The former content should differ from what the file holds. Otherwise a field that Open
        // failed to set would already show the expected value and the test would pass for nothing.
        config().setConfig(before);
        open(pathOf("opened.orv"));
    }

    TrackerConfig shown() const { return config().readConfig(); }

    // Drags `data` onto `target` (the window, or one of its controls) and drops it there, as a
    // file manager does, then shows the boxes the drop queued. Says whether the drag was taken
    // and the drop accepted.
    struct DropOutcome {
        bool entered = false;
        bool dropped = false;
    };
    DropOutcome drop(QMimeData* data, QWidget* target = nullptr)
    {
        if (!target) target = form.get();
        // Drag and drop positions are in the receiving widget's own coordinates, hence rect() and
        // not geometry().
        const QPoint at = target->rect().center();
        // Move and link are offered along with copy, so the check of the drop action below proves
        // that the window chose copy itself.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        DropOutcome outcome;
        outcome.entered = enter.isAccepted();
        // Qt hands the drop to the widget that took the drag; one refused there is not even
        // delivered, so it goes to the window's handler directly, as if a system delivered it.
        QDropEvent release(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        // The direct call goes through QObject because event() is public there and protected in
        // QWidget; being virtual, it still reaches the window's own override. This way a test
        // learns that the drop handler refuses by itself and does not lean on the refused drag.
        if (outcome.entered)
            QCoreApplication::sendEvent(target, &release);
        else
            static_cast<QObject*>(form.get())->event(&release);
        outcome.dropped = release.isAccepted();
        if (outcome.dropped) {
            EXPECT_EQ(release.dropAction(), Qt::CopyAction);  // never a move
        }
        showQueuedBoxes();
        return outcome;
    }

    DropOutcome dropFiles(const QList<QUrl>& urls, QWidget* target = nullptr)
    {
        // The events hold just a pointer to the data. It can live on the stack because drop()
        // delivers both events and shows the boxes before it returns.
        QMimeData data;
        data.setUrls(urls);
        return drop(&data, target);
    }

    AnsweringDialogs* dialogs = nullptr;
};

TEST_F(FileCommandsTest, SaveAsRightAfterStartWritesTheDefaultFile)
{
    saveAs(pathOf("start.orv"));

    EXPECT_THAT(errors, IsEmpty());
    const std::string bytes = readBytes(pathOf("start.orv"));
    EXPECT_EQ(bytes.size(), 338u);
    EXPECT_EQ(bytes, writeConfigFile(defaultTrackerConfig()));
    // Spelled out as bytes, because a comparison with writeConfigFile() alone would also pass if
    // the writer itself changed its format. The path has 30 characters and the frequency 6; with
    // two line ends of 2 bytes each that makes 40.
    EXPECT_EQ(bytes.substr(0, 40), "APRS-0 MYCALL-9 RELAY-0 WIDE-0\r\n144800\r\n");
    // The last two of the 34 lines, the table character and symbol of the fourth pair: 3 bytes
    // each with their line end.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "/\r\nb\r\n");
}

TEST_F(FileCommandsTest, SaveThenOpenRestoresEveryField)
{
    const TrackerConfig edited = editedConfig();
    config().setConfig(edited);
    // An existing longer file is replaced without a question and leaves nothing behind.
    writeBytes(pathOf("edited.orv"), std::string(5000, 'z'));

    saveAs(pathOf("edited.orv"));
    // The old file held 5000 bytes, far more than the new one, so an overwrite that did not cut
    // the file would leave a tail of "z" and fail here.
    EXPECT_EQ(readBytes(pathOf("edited.orv")), writeConfigFile(edited));
    // The folder may hold nothing but the target, so a helper file left by the save would be
    // noticed.
    EXPECT_THAT(folderEntries(folder.path()), ElementsAre("edited.orv"));

    // Without this the window would still show the edited values, and an Open that did nothing
    // would pass.
    config().setConfig(otherConfig(edited));
    open(pathOf("edited.orv"));
    EXPECT_EQ(shown(), edited);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FileCommandsTest, SlotFourSwitchedToAfskIsSavedAsTrueInLineTwelve)
{
    ui().RadioButton7->setChecked(true);  // slot 4 "AFSK 1k2"
    saveAs(pathOf("slot4.orv"));
    const std::string bytes = readBytes(pathOf("slot4.orv"));
    EXPECT_EQ(bytes, writeConfigFile([] {
                  TrackerConfig config = defaultTrackerConfig();
                  config.slots[3].modulation = kAfsk;
                  return config;
              }()));
}

TEST_F(FileCommandsTest, OpenTakesTheModulationFromTheWholeLineInAnyCase)
{
    // The line counts as a whole: "true" matches in any case, but a space before or after it, or
    // one more letter, already makes it MAN 2k4.
    const struct {
        std::string line;
        Modulation modulation;
    } rows[] = {
        {"TRUE", kAfsk},       {"true", kAfsk},        {"True", kAfsk},  {"FALSE", kManchester},
        {"", kManchester},     {"TRUE ", kManchester}, {" TRUE", kManchester},
        {"1", kManchester},    {"T", kManchester},     {"TRUEX", kManchester},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ConfigLines lines = linesFromConfig(defaultTrackerConfig());
        // Index 2 is the third line, the modulation of slot 1 after its path and frequency.
        lines[2] = row.line;  // slot 1
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        TrackerConfig before = defaultTrackerConfig();
        // Starts from the opposite modulation, so the radio buttons have to change for the row to
        // pass.
        before.slots[0].modulation = row.modulation == kAfsk ? kManchester : kAfsk;

        openBytes(bytes, before);
        EXPECT_EQ(shown().slots[0].modulation, row.modulation);
        // Both buttons of the pair are checked, so a state with neither or both of them set fails
        // as well.
        EXPECT_EQ(ui().RadioButton5->isChecked(), row.modulation == kAfsk);
        EXPECT_EQ(ui().RadioButton6->isChecked(), row.modulation == kManchester);
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FileCommandsTest, OpenReadsShortLongAndOddFilesWithoutAReport)
{
    const std::string defaults = writeConfigFile(defaultTrackerConfig());
    const ConfigLines defaultLines = linesFromConfig(defaultTrackerConfig());

    TrackerConfig thirtyLines = defaultTrackerConfig();
    thirtyLines.parameters.symbols[2] = {"", ""};  // lines 31 to 34
    thirtyLines.parameters.symbols[3] = {"", ""};
    std::string firstThirty;
    for (int i = 0; i < 30; ++i) firstThirty += defaultLines[static_cast<std::size_t>(i)] + "\r\n";

    // A line ends at a carriage return, and this file has none. It is one single line, which goes
    // into slot 1's path with its line feeds, and the other fields stay empty.
    const std::string lfOnly = joinLines({"APRS MYCALL-9", "144800", "TRUE"}, "\n");
    TrackerConfig wholeFileInPath = emptiedConfig();
    wholeFileInPath.slots[0].path = lfOnly;

    // Line 5, slot 2's frequency, ends at the 0x1A; its modulation line and all after are empty.
    ConfigLines markedLines = defaultLines;
    // Split so that the hex escape ends after 1A and "00" stays text. What follows the mark must
    // not show, so "1448" is all that is left of the frequency.
    markedLines[4] = "1448\x1A" "00";
    std::string endMark;
    for (const std::string& line : markedLines) endMark += line + "\r\n";
    TrackerConfig cutAtLineFive = emptiedConfig();
    cutAtLineFive.slots[0] = defaultTrackerConfig().slots[0];
    cutAtLineFive.slots[1].path = defaultTrackerConfig().slots[1].path;
    cutAtLineFive.slots[1].frequency = "1448";

    std::string loneCr = defaults;
    // Removes the line feed of one pair per round and ends when no pair is left. Every line then
    // ends in a carriage return alone, which must read like the full line end.
    for (std::size_t at; (at = loneCr.find("\r\n")) != std::string::npos;) loneCr.erase(at + 1, 1);

    // Longer than 255 bytes and without a line end, with one byte above 0x7F in the middle, so a
    // cut or a changed byte would show in the comparison.
    std::string longLine(700, 'A');
    longLine[350] = '\xE8';
    TrackerConfig longPath = emptiedConfig();
    longPath.slots[0].path = longLine;

    // Rows with too few lines expect empty fields, not the former values. The one with 40 lines
    // has six more than are read, and those must have no effect.
    const struct {
        const char* name;
        std::string bytes;
        TrackerConfig shown;
    } rows[] = {
        {"empty file", "", emptiedConfig()},
        {"30 lines", firstThirty, thirtyLines},
        {"40 lines", defaults + joinLines({"X", "Y", "Z", "TRUE", "5", "6"}), defaultTrackerConfig()},
        {"no line end after line 34", defaults.substr(0, defaults.size() - 2), defaultTrackerConfig()},
        {"lone CR line ends", loneCr, defaultTrackerConfig()},
        {"LF-only line ends", lfOnly, wholeFileInPath},
        {"0x1A in line 5", endMark, cutAtLineFive},
        {"line of 700 bytes", longLine, longPath},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        openBytes(row.bytes);
        EXPECT_EQ(shown(), row.shown);
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FileCommandsTest, CancellingChangesNothingAndTouchesNoFile)
{
    const TrackerConfig edited = editedConfig();
    config().setConfig(edited);
    saveAs(std::nullopt);
    open(std::nullopt);
    EXPECT_EQ(shown(), edited);
    // The folder starts empty, so this shows that the cancelled save created no file.
    EXPECT_THAT(folderEntries(folder.path()), IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

// A file that cannot be opened gets the same box whether it was chosen in Open's dialog or
// dropped on the window, and no field changes.
TEST_F(FileCommandsTest, FailedOpenOrDropReportsAndChangesNoField)
{
    writeBytes(pathOf("plain.orv"), writeConfigFile(defaultTrackerConfig()));
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    // Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does
    // here, so an Open that did not guard against it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("fifo.orv")).constData(), 0600), 0);

    const struct {
        const char* name;
        QString path;
        std::string error;
    } rows[] = {
        {"missing file", pathOf("missing.orv"), "File not found."},
        {"missing folder", pathOf("nowhere/x.orv"), "Invalid filename."},
        {"file as folder", pathOf("plain.orv/x.orv"), "Invalid filename."},
        {"folder", pathOf("sub"), "File access denied."},
        {"FIFO without a writer", pathOf("fifo.orv"), "File access denied."},  // must not block
    };
    // Both ways run through the same rows. The drop itself counts as accepted even though the file
    // then fails to open: whether it is taken depends on the address, and the failure is told by
    // the box.
    const struct {
        const char* name;
        std::function<void(const QString&)> open;
    } ways[] = {
        {"Open", [this](const QString& path) { open(path); }},
        {"drop", [this](const QString& path) { EXPECT_TRUE(dropFiles({QUrl::fromLocalFile(path)}).dropped); }},
    };
    for (const auto& way : ways) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(way.name) + ": " + row.name);
            // Errors pile up over the rows, and the check below wants exactly one.
            errors.clear();
            const TrackerConfig edited = editedConfig();
            config().setConfig(edited);
            way.open(row.path);
            EXPECT_THAT(errors, ElementsAre(row.error));
            EXPECT_EQ(shown(), edited);
        }
    }
}

TEST_F(FileCommandsTest, FailedSaveReportsAndCreatesNothing)
{
    writeBytes(pathOf("plain.orv"), "former");
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("fifo.orv")).constData(), 0600), 0);

    const struct {
        const char* name;
        QString path;
        std::string error;
    } rows[] = {
        {"missing folder", pathOf("nowhere/x.orv"), "Invalid filename."},
        {"file as folder", pathOf("plain.orv/x.orv"), "Invalid filename."},
        {"folder", pathOf("sub"), "File access denied."},
        {"FIFO", pathOf("fifo.orv"), "File access denied."},  // would be replaced by a file
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        saveAs(row.path);
        EXPECT_THAT(errors, ElementsAre(row.error));
        // The names are compared in this order, and a new entry of any name, such as a partly
        // written file, fails the row.
        EXPECT_THAT(folderEntries(folder.path()), ElementsAre("fifo.orv", "plain.orv", "sub"));
    }
    // The listing shows the name alone, so it could not tell the FIFO from a regular file that had
    // taken its place.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(pathOf("fifo.orv")).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_THAT(folderEntries(pathOf("sub")), IsEmpty());
    EXPECT_EQ(readBytes(pathOf("plain.orv")), "former");
}

TEST_F(FileCommandsTest, FieldThatWouldOpenDifferentlyIsRefusedAndTheFormerFileStays)
{
    // Saved as it stands, "APRS\rWIDE" would read back as the path "APRS" and the frequency
    // "WIDE", with every later line one place down. A 0x1A would end the file there. The save is
    // refused and the message names the field.
    const struct {
        QLineEdit* edit;
        std::string text;
        std::string error;
    } rows[] = {
        {ui().Edit3, "APRS\rWIDE", "Field slot 3 path holds a line break or end-of-file byte and cannot be saved."},
        {ui().Edit21, "1448\x1A", "Field slot 8 frequency holds a line break or end-of-file byte and cannot be saved."},
        {ui().Edit27, "\r", "Field switch position 11 symbol holds a line break or end-of-file byte and cannot be saved."},
    };
    const std::string former = writeConfigFile(editedConfig());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit->objectName().toStdString());
        errors.clear();
        writeBytes(pathOf("kept.orv"), former);
        // The window shows the defaults while the file holds the edited configuration, so a save
        // that went through in spite of the error would change the file's bytes.
        config().setConfig(defaultTrackerConfig());
        // Latin-1 maps each byte to one character, which brings the control bytes into the field
        // unchanged.
        row.edit->setText(QString::fromLatin1(row.text.data(), static_cast<qsizetype>(row.text.size())));

        saveAs(pathOf("kept.orv"));
        saveAs(pathOf("new.orv"));
        // Two saves, one over an existing file and one to a new name, give one box each.
        EXPECT_THAT(errors, ElementsAre(row.error, row.error));
        EXPECT_EQ(readBytes(pathOf("kept.orv")), former);
        EXPECT_THAT(folderEntries(folder.path()), ElementsAre("kept.orv"));
    }
    // A line feed alone reads back unchanged, so it is saved.
    errors.clear();
    config().setConfig(defaultTrackerConfig());
    ui().Edit3->setText(QStringLiteral("APRS\nWIDE"));
    saveAs(pathOf("kept.orv"));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FileCommandsTest, DroppedFileOpensAsOpenDoes)
{
    const TrackerConfig edited = editedConfig();
    writeBytes(pathOf("club.orv"), writeConfigFile(edited));
    // The spaces in the name are there to pass through the URL and back into a path.
    writeBytes(pathOf("dropped on a field.orv"), writeConfigFile(otherConfig(edited)));

    // The window itself, and a text field, which would otherwise take the file's name as text.
    const DropOutcome onWindow = dropFiles({QUrl::fromLocalFile(pathOf("club.orv"))});
    EXPECT_TRUE(onWindow.entered);
    EXPECT_TRUE(onWindow.dropped);
    EXPECT_EQ(shown(), edited);

    const DropOutcome onField = dropFiles({QUrl::fromLocalFile(pathOf("dropped on a field.orv"))}, ui().Edit1);
    EXPECT_TRUE(onField.dropped);
    EXPECT_EQ(shown(), otherConfig(edited));
    EXPECT_THAT(errors, IsEmpty());

    // Text dragged between the fields still lands in the field.
    QMimeData text;
    text.setText("WIDE");
    // The window does not take a drag without file addresses. drop() then hands it the drop
    // directly, and the next line shows that this changes no field either.
    EXPECT_FALSE(drop(&text).entered);
    EXPECT_EQ(shown(), otherConfig(edited));
}

TEST_F(FileCommandsTest, DropOfAnythingButOneLocalFileIsRefusedWithoutABox)
{
    writeBytes(pathOf("a.orv"), writeConfigFile(defaultTrackerConfig()));
    writeBytes(pathOf("b.orv"), writeConfigFile(defaultTrackerConfig()));
    const struct {
        const char* name;
        QList<QUrl> urls;
    } rows[] = {
        {"two files", {QUrl::fromLocalFile(pathOf("a.orv")), QUrl::fromLocalFile(pathOf("b.orv"))}},
        {"a web address", {QUrl("https://example.org/club.orv")}},
        {"a file on another computer", {QUrl("sftp://host/club.orv")}},
        {"no address at all", {}},
    };
    const TrackerConfig edited = editedConfig();
    config().setConfig(edited);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The field is tried too, since it could take an address as text. The casts give both
        // pointers one type, which the braced list needs.
        for (QWidget* target : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(ui().Edit9)}) {
            const DropOutcome outcome = dropFiles(row.urls, target);
            EXPECT_FALSE(outcome.entered);
            EXPECT_FALSE(outcome.dropped);
        }
    }
    EXPECT_EQ(shown(), edited);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(FileCommandsTest, DropDuringATransferOpensAndTheTransferGoesOn)
{
    const TrackerConfig edited = editedConfig();
    writeBytes(pathOf("club.orv"), writeConfigFile(edited));
    const struct {
        const char* name;
        std::function<void()> start;
        QTimer* timer;
        std::function<int()> step;
    } rows[] = {
        {"read", [this] { form->Button1Click(); }, timer1(), [this] { return session().readStep(); }},
        {"write", [this] { form->Button2Click(); }, timer2(), [this] { return session().writeStep(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row left the dropped file's values in the window; without a reset the
        // second row could not tell whether its drop did anything.
        config().setConfig(defaultTrackerConfig());
        row.start();
        // Taken right after the start and compared after the drop, so an Open that restarted or
        // advanced the transfer would show.
        const int step = row.step();
        ASSERT_TRUE(row.timer->isActive());

        EXPECT_TRUE(dropFiles({QUrl::fromLocalFile(pathOf("club.orv"))}).dropped);
        EXPECT_EQ(shown(), edited);
        EXPECT_EQ(row.step(), step);
        EXPECT_TRUE(row.timer->isActive());
        EXPECT_FALSE(ui().Button1->isEnabled());
        // Ends the transfer by hand, so that the next row can start its own.
        session().stop();  // the timer stopped, the sequence idle
    }
    EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
