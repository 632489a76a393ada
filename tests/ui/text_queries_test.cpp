// Every question a screen reader asks about a field's text is answered, at once and truly: the
// character, word, sentence, line or paragraph before, at and after every offset of every field,
// whatever the field holds. Orca asks for the word at the caret on Home, End and Ctrl+Left/Right
// and when it echoes typed words; one unanswered question stops the whole window.
#include <QAccessible>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "tests/ui/window_fixture.h"
#include "ui/line_edit_accessible.h"
#include "ui/text_items.h"

using namespace std::string_literals;

namespace {

const QAccessible::TextBoundaryType kBoundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
};

// Texts of every kind a field can hold: empty, blanks, punctuation alone, a path, control bytes,
// bytes above 127, sentences, a NUL, a long monitor line.
std::vector<QString> sampleTexts()
{
    std::vector<QString> texts;
    for (const char* text : {"", " ", "   ", "/", "..", "$", "-", "#$%&/", "APRS-0 MYCALL-9 RELAY-0 WIDE-0", "144800",
                             "brez_imena", "a  b ", " a", "Je. Ni! Morda? Da.", "<0F>", "\\x0F", "1.07", "$QVPAR107"})
        texts.push_back(QString::fromLatin1(text));
    for (const std::string& bytes : {"\x0f"s, "\r"s, "\x00"s, "A\x00-B"s, "$QVCR0APRS  0#144800\r"s, "\xe9\xff \xa0\x85"s,
                                     "\x7f\x1b[A"s, std::string(1023, '$'), std::string(300, ' ') + "x"})
        texts.push_back(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += char(byte);
    texts.push_back(QString::fromLatin1(every.data(), qsizetype(every.size())));
    return texts;
}

std::string shown(const QString& text)
{
    return text.size() > 40 ? text.left(40).toLatin1().toStdString() + "..." : text.toLatin1().toStdString();
}

// What must hold of every answer for `text`, given by `ask` (the text interface, or the function).
void expectSoundAnswers(const QString& text, int caret,
                        const std::function<TextItem(int offset, QAccessible::TextBoundaryType, TextItemPlace)>& ask)
{
    const int length = int(text.size());
    for (const auto boundary : kBoundaries) {
        SCOPED_TRACE(testing::Message() << "text \"" << shown(text) << "\", boundary " << int(boundary));
        QString joined;  // the items at the offsets where the one before ended: the whole text
        for (int offset = 0; offset <= length; ++offset) {
            SCOPED_TRACE(offset);
            const TextItem at = ask(offset, boundary, TextItemPlace::At);
            const TextItem before = ask(offset, boundary, TextItemPlace::Before);
            const TextItem after = ask(offset, boundary, TextItemPlace::After);
            for (const TextItem& item : {at, before, after}) {
                ASSERT_LE(0, item.start);
                ASSERT_LE(item.start, item.end);
                ASSERT_LE(item.end, length);
                EXPECT_EQ(item.text, text.mid(item.start, item.end - item.start));
            }
            // The item before ends where the one at the offset begins, the one after begins
            // where it ends.
            if (offset < length) {
                EXPECT_LE(at.start, offset);
                EXPECT_LT(offset, at.end);
            } else if (boundary == QAccessible::CharBoundary || length == 0) {
                EXPECT_EQ(at, (TextItem{QString(), length, length}));
            } else {
                EXPECT_EQ(at.end, length);  // the last item
                EXPECT_LT(at.start, at.end);
            }
            if (!before.text.isEmpty()) {
                EXPECT_EQ(before.end, at.text.isEmpty() ? length : at.start);
            }
            if (!after.text.isEmpty()) {
                EXPECT_EQ(after.start, at.end);
            }
            if (boundary >= QAccessible::ParagraphBoundary && length > 0) {
                EXPECT_EQ(at, (TextItem{text, 0, length}));
            }
            if (offset == joined.size() && offset < length) joined += at.text;
        }
        EXPECT_EQ(joined, text);
        // Qt's callers' stand-ins for the end and the caret; anything else outside gives nothing.
        EXPECT_EQ(ask(-1, boundary, TextItemPlace::At), ask(length, boundary, TextItemPlace::At));
        EXPECT_EQ(ask(-2, boundary, TextItemPlace::At), ask(caret, boundary, TextItemPlace::At));
        for (const int outside : {-3, length + 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
            for (const auto place : {TextItemPlace::Before, TextItemPlace::At, TextItemPlace::After})
                EXPECT_EQ(ask(outside, boundary, place), (TextItem{QString(), -1, -1}));
    }
}

// The three questions as a screen reader sends them, to an accessible text interface.
TextItem askInterface(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary,
                      TextItemPlace place)
{
    TextItem item;
    if (place == TextItemPlace::Before) item.text = text->textBeforeOffset(offset, boundary, &item.start, &item.end);
    if (place == TextItemPlace::At) item.text = text->textAtOffset(offset, boundary, &item.start, &item.end);
    if (place == TextItemPlace::After) item.text = text->textAfterOffset(offset, boundary, &item.start, &item.end);
    return item;
}

}  // namespace

TEST(TextItems, AnswerEveryBoundaryAtEveryOffsetOfEveryText)
{
    for (const QString& text : sampleTexts())
        for (const int caret : {0, int(text.size())})
            expectSoundAnswers(text, caret, [&](int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place) {
                return textItem(text, offset, caret, boundary, place);
            });
}

TEST(TextItems, AreTheWordsAndMarksAReaderSays)
{
    const QString path = QStringLiteral("APRS-0 MYCALL-9");
    const struct {
        int offset;
        QAccessible::TextBoundaryType boundary;
        TextItemPlace place;
        TextItem item;
    } rows[] = {
        {0, QAccessible::WordBoundary, TextItemPlace::At, {"APRS", 0, 4}},
        {4, QAccessible::WordBoundary, TextItemPlace::At, {"-", 4, 5}},
        {15, QAccessible::WordBoundary, TextItemPlace::At, {"9", 14, 15}},  // the caret at the end
        {15, QAccessible::WordBoundary, TextItemPlace::Before, {"-", 13, 14}},
        {7, QAccessible::WordBoundary, TextItemPlace::After, {"-", 13, 14}},
        {0, QAccessible::WordBoundary, TextItemPlace::Before, {"", 0, 0}},
        {15, QAccessible::WordBoundary, TextItemPlace::After, {"", 15, 15}},
        {15, QAccessible::CharBoundary, TextItemPlace::At, {"", 15, 15}},
        {15, QAccessible::CharBoundary, TextItemPlace::Before, {"9", 14, 15}},
        {3, QAccessible::CharBoundary, TextItemPlace::After, {"-", 4, 5}},
        {9, QAccessible::LineBoundary, TextItemPlace::At, {path, 0, 15}},
        {9, QAccessible::LineBoundary, TextItemPlace::Before, {"", 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << " " << int(row.boundary) << " " << int(row.place));
        EXPECT_EQ(textItem(path, row.offset, 0, row.boundary, row.place), row.item);
    }
    // A symbol field holding "/", where Qt's own answer never came.
    EXPECT_EQ(textItem("/", 0, 1, QAccessible::WordBoundary, TextItemPlace::At), (TextItem{"/", 0, 1}));
    EXPECT_EQ(textItem("/", 1, 1, QAccessible::WordBoundary, TextItemPlace::At), (TextItem{"/", 0, 1}));
}

// Every field of the window, read-only ones included, and the port picker, through their
// accessible interfaces as AT-SPI and UI Automation reach them.
TEST_F(WindowTest, EveryFieldAnswersEveryTextQuestion)
{
    const auto fields = form->findChildren<QLineEdit*>();
    ASSERT_GE(fields.size(), 28);
    const std::vector<QString> texts = sampleTexts();
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString());
        // Three texts a field: empty, a path, punctuation alone, and the next field the next three.
        for (const QString& text : {texts[0], texts[8], texts[7], texts[size_t(fields.indexOf(field)) % texts.size()]}) {
            field->setText(text);
            QAccessibleTextInterface* textInterface = QAccessible::queryAccessibleInterface(field)->textInterface();
            ASSERT_NE(textInterface, nullptr);
            // The text as the field shows it: a line edit shows a line feed as a blank.
            ASSERT_EQ(textInterface->characterCount(), field->displayText().size());
            expectSoundAnswers(field->displayText(), field->cursorPosition(),
                               [&](int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place) {
                                   return askInterface(textInterface, offset, boundary, place);
                               });
        }
    }
    ui().ComComboBox1->addItem(QStringLiteral("ttyUSB0"));
    ui().ComComboBox1->setCurrentIndex(ui().ComComboBox1->count() - 1);
    QAccessibleTextInterface* picker = QAccessible::queryAccessibleInterface(ui().ComComboBox1)->textInterface();
    ASSERT_NE(picker, nullptr);
    expectSoundAnswers(QStringLiteral("ttyUSB0"), 0, [&](int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place) {
        return askInterface(picker, offset, boundary, place);
    });
}

// A file dialog's name field is one of ours too: read whole, every question answered, and its
// label ("File name") kept as its name.
TEST_F(WindowTest, AFileDialogsNameFieldAnswersEveryTextQuestion)
{
    QFileDialog dialog(form.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(name);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    for (const QString& text : {QStringLiteral("brez_imena"), QStringLiteral("/"), QStringLiteral(".."), QString()}) {
        name->setText(text);
        int start = -1;
        int end = -1;
        accessible->textInterface()->attributes(0, &start, &end);
        EXPECT_EQ(end - start, text.size());  // one run over all of it: heard whole
        EXPECT_EQ(accessible->text(QAccessible::Value), text);
        expectSoundAnswers(text, name->cursorPosition(), [&](int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place) {
            return askInterface(accessible->textInterface(), offset, boundary, place);
        });
    }
}
