#include "ui/text_items.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace {

// Where the items of `text` begin, and its end: 0 first, the length last, each one further on.
QList<int> itemBounds(const QString& text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    QList<int> bounds{0};
    if (length == 0) return bounds;
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (boundary) {
    case QAccessible::CharBoundary: type = QTextBoundaryFinder::Grapheme; break;
    case QAccessible::WordBoundary: type = QTextBoundaryFinder::Word; break;
    case QAccessible::SentenceBoundary: type = QTextBoundaryFinder::Sentence; break;
    default:  // a line, a paragraph or no boundary: the whole text
        bounds.append(length);
        return bounds;
    }
    QTextBoundaryFinder finder(type, text);
    // Each step moves on or gives -1 at the end; the count bounds it even if one did not.
    for (int steps = 0; steps <= length; ++steps) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= bounds.last() || next > length) break;
        bounds.append(int(next));
    }
    if (bounds.last() != length) bounds.append(length);
    return bounds;
}

TextItem item(const QString& text, const QList<int>& bounds, qsizetype index)
{
    const int start = bounds[index];
    const int end = bounds[index + 1];
    return {text.mid(start, end - start), start, end};
}

}  // namespace

TextItem textItem(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                  TextItemPlace place)
{
    const int length = int(text.size());
    if (offset == -1) offset = length;
    if (offset == -2) offset = caret;
    if (offset < 0 || offset > length) return {QString(), -1, -1};

    const QList<int> bounds = itemBounds(text, boundary);
    const qsizetype items = bounds.size() - 1;
    // The item holding the offset; at the end, the last item, or for characters none (index
    // `items`, an empty item after the last).
    qsizetype at = 0;
    while (at < items && bounds[at + 1] <= offset) ++at;
    if (at == items && boundary != QAccessible::CharBoundary && items > 0) at = items - 1;

    switch (place) {
    case TextItemPlace::At:
        return at < items ? item(text, bounds, at) : TextItem{QString(), length, length};
    case TextItemPlace::Before:
        return at > 0 ? item(text, bounds, at - 1) : TextItem{QString(), 0, 0};
    case TextItemPlace::After:
        return at + 1 < items ? item(text, bounds, at + 1) : TextItem{QString(), length, length};
    }
    return {QString(), -1, -1};
}

QString answerTextItem(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                       TextItemPlace place, int* startOffset, int* endOffset)
{
    const TextItem found = textItem(text, offset, caret, boundary, place);
    *startOffset = found.start;
    *endOffset = found.end;
    return found.text;
}
