/*
 * Answers a screen reader's questions about a one-line field and carries out its edits.
 * QAccessible asks the factory at the end for an interface, then reaches the text and editing
 * parts through interface_cast(). Answers come from the displayed text and the widget's present
 * state, with nothing cached here. Offsets are brought into range by clamped() before they reach
 * the widget, and insertions and deletions both go through replaceText().
 */
#include "ui/line_edit_accessible.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/text_items.h"

namespace {

// A single-line field: its value is its text, its text attributes one run over all of it.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: each base class lies at its own address within the object, and the
        // caller turns the void pointer straight back into the interface it asked for.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        // Tested at each request, so a field that is read-only at that moment offers no editing
        // interface.
        if (type == QAccessible::EditableTextInterface && !field()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The displayed text, so a field in password mode gives its mask characters.
        if (t == QAccessible::Value) return shown();
        QString text = QAccessibleWidget::text(t);
        // The placeholder serves as description only where the base class has none.
        if (text.isEmpty() && t == QAccessible::Description) text = field()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!field()->isReadOnly()) field()->setText(text);
    }

    // Qt gives a field in a titled box that box as its label, and Orca says a label in place of
    // the field's name; a field of the main window has a name that tells its slot and what it
    // holds. A dialog's field keeps its label ("File name:").
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // inherits() compares class names as text, so renaming the window's class means changing
        // this string too.
        if (field()->window()->inherits("TForm1"))
            found.removeIf([](const auto& relation) { return relation.second & QAccessible::Label; });
        return found;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (field()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectableText = true;
        if (field()->hasSelectedText()) state.selected = true;
        return state;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Both offsets are already 0, so an unknown index or a missing selection reads as an empty
        // range.
        if (selectionIndex != 0 || !field()->hasSelectedText()) return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }

    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }

    // A line edit holds a single selection, so adding one replaces the one before.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) field()->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0) return;
        const int start = clamped(startOffset);
        // A negative length selects leftwards: offsets 5 and 2 give setSelection(5, -3), which
        // selects characters 2 to 4 and leaves the cursor at 2.
        field()->setSelection(start, clamped(endOffset) - start);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(clamped(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        const int start = clamped(startOffset);
        // mid() takes a negative length as "to the end", so reversed offsets such as 5 and 2 are
        // held to a length of 0 and give an empty text.
        return shown().mid(start, std::max(0, clamped(endOffset) - start));
    }

    int characterCount() const override { return static_cast<int>(shown().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        // The three item queries differ only in the place they pass; the search itself, and
        // filling in both offsets, is left to answerTextItem().
        return answerTextItem(shown(), offset, cursorPosition(), boundary, TextItemPlace::Before, startOffset,
                              endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return answerTextItem(shown(), offset, cursorPosition(), boundary, TextItemPlace::At, startOffset,
                              endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return answerTextItem(shown(), offset, cursorPosition(), boundary, TextItemPlace::After, startOffset,
                              endOffset);
    }

    QRect characterRect(int offset) const override
    {
        // The character's box from the text's start, as the field lays out an unscrolled text.
        QStyleOptionFrame option;
        option.initFrom(field());
        const QRect contents = field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
        const QFontMetrics metrics = field()->fontMetrics();
        const QString text = shown();
        const int at = clamped(offset);
        const int left = contents.left() + 2 + metrics.horizontalAdvance(text.left(at));
        // The offset just past the last character is allowed and gets a box of no width.
        const int width = at < text.size() ? metrics.horizontalAdvance(text.at(at)) : 0;
        // Centred vertically: a 14 px line in contents 20 px high starts 3 px down.
        const QRect box(left, contents.top() + (contents.height() - metrics.height()) / 2, width, metrics.height());
        return QRect(field()->mapToGlobal(box.topLeft()), box.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        // Outside the field there is no offset, which -1 tells the caller.
        if (!field()->rect().contains(local)) return -1;
        return field()->cursorPositionAt(local);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // A line edit keeps its cursor in view, so moving the cursor does the scrolling. The start
        // goes last, and the cursor stays there.
        field()->setCursorPosition(clamped(endIndex));
        field()->setCursorPosition(clamped(startIndex));
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // No formatting anywhere in the field: one run over the whole text.
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    // An insertion is the replacement of an empty range.
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (field()->isReadOnly()) return;
        const int start = clamped(startOffset);
        // Reversed offsets become an empty range at the start: 5 and 2 remove nothing and insert
        // at 5.
        const int end = std::max(start, clamped(endOffset));
        // setText() replaces the whole content, so the cursor goes to the end, the undo history is
        // cleared, and textChanged is emitted but not textEdited.
        field()->setText(field()->text().replace(start, end - start, text));
    }

private:
    // The cast holds because the factory constructs this class for line edits only.
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    // What the field shows: its text, or a password's stand-ins.
    QString shown() const { return field()->displayText(); }

    // The length itself is a valid offset, the place after the last character: with 7 characters,
    // -1 becomes 0 and 9 becomes 7.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* lineEditInterface(const QString& className, QObject* object)
{
    // QAccessible tries an object's own class name and then those of its base classes, so
    // subclasses of QLineEdit arrive here too unless another factory answers first. A null result
    // lets the search go on.
    if (className != QLatin1String("QLineEdit") || !object || !object->isWidgetType()) return nullptr;
    return new LineEditAccessible(static_cast<QLineEdit*>(object));
}

}  // namespace

void installLineEditAccessibility()
{
    // A local static is initialised once, so further calls do not install the factory again. The
    // comma expression gives the void call a value to initialise it with.
    static const bool installed = (QAccessible::installFactory(lineEditInterface), true);
    (void)installed;
}
