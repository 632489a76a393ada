#pragma once

#include <QAccessible>
#include <QString>

// The word, sentence, character or line a screen reader asks for at an offset of a one-line
// text, with where it starts and ends. Every accessible text interface of the program answers
// through these: Qt's own answer loops for ever on a text whose last item is punctuation (a
// symbol field holding "/") or whose offset is its last word's end, and the window stops with it.
//
// The items are those of Unicode's rules (QTextBoundaryFinder): characters, words (a run of
// letters or digits, or each blank and mark between them), sentences; a line and a paragraph are
// the whole text, which never wraps. Offset -1 stands for the text's end and -2 for the caret, as
// Qt's callers use them; another offset outside 0 to the text's length gives no item (-1, -1).
// At the text's end the item is the last one, and no character.
struct TextItem {
    QString text;
    int start = 0;
    int end = 0;
    bool operator==(const TextItem&) const = default;
};

enum class TextItemPlace { Before, At, After };

TextItem textItem(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                  TextItemPlace place);

// The same as an accessible text interface answers it: the item's text, its bounds through the
// two pointers.
QString answerTextItem(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                       TextItemPlace place, int* startOffset, int* endOffset);
