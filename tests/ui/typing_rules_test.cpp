// What typing and pasting may put into each field: limits, capitals and Latin-1.
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "tests/ui/window_fixture.h"

namespace {

// Types each character as a key press with that text, as a keyboard or input method delivers it
// (QTest::keyClicks knows ASCII only).
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace

TEST_F(WindowTest, TypingRulesBindWhatIsTypedOnly)
{
    const struct { QLineEdit* edit; QString start, typed, shown; } rows[] = {
        {ui().Edit14, "", "1234567", "123456"},               // a seventh character has no effect
        {ui().Edit14, "14480", "09", "144800"},
        {ui().Edit11, "", "ab", "a"},                          // one character only
        {ui().Edit12, "x", "y", "x"},
        {ui().Edit22, "", "ab", "ab"},                         // the other symbol edits take more
        {ui().Edit1, "", "aprs mycall-9", "APRS MYCALL-9"},    // capitals
        {ui().Edit1, "wide", "x", "wideX"},                    // a set text keeps its case
        {ui().Edit15, "14480012", "5", "14480012"},            // a set text longer than the limit stays whole
        {ui().Edit9, "", QString::fromUtf8("4\u017E5"), "45"}, // outside Latin-1: refused
        {ui().Edit2, "", QString::fromUtf8("\u00e9"), QString::fromUtf8("\u00c9")},  // Latin-1 capital
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit->objectName().toStdString() + " " + row.typed.toStdString());
        row.edit->setText(row.start);
        row.edit->setFocus();
        row.edit->end(false);
        typeText(row.edit, row.typed);
        EXPECT_EQ(row.edit->text(), row.shown);
    }
}

TEST_F(WindowTest, PastedTextFollowsTheTypingRules)
{
    const struct { QLineEdit* edit; QString start, pasted, shown; } rows[] = {
        {ui().Edit14, "", "1234567890", "123456"},
        {ui().Edit14, "1448", "00000", "144800"},
        {ui().Edit3, "", "wide-1 relay", "WIDE-1 RELAY"},
        {ui().Edit11, "", QString::fromUtf8("\u017Eab"), "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit->objectName().toStdString());
        row.edit->setText(row.start);
        row.edit->end(false);
        QApplication::clipboard()->setText(row.pasted);
        row.edit->paste();
        EXPECT_EQ(row.edit->text(), row.shown);
    }
}
