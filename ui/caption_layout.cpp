#include "ui/caption_layout.h"

#include <algorithm>
#include <optional>

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

namespace {

// The form leaves at least this much between a caption and the control it names.
constexpr int kCaptionGapPx = 4;

// The left edge of the nearest sibling that starts right of the label's left edge on its row.
std::optional<int> rightNeighbourEdge(const QLabel* label)
{
    std::optional<int> edge;
    const QRect own = label->geometry();
    for (QObject* object : label->parentWidget()->children()) {
        const auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == label || sibling->isWindow()) continue;
        const QRect other = sibling->geometry();
        const bool sameRow = other.top() <= own.bottom() && own.top() <= other.bottom();
        if (sameRow && other.left() > own.left()) edge = std::min(edge.value_or(other.left()), other.left());
    }
    return edge;
}

// A caption of plain text on one line, with no frame, margin, indent or mnemonic: every caption
// of the form. A caption that names its field (a buddy) draws the same while its text has no
// "&". QLabel lays such a text out three times for its size hints, once is enough.
bool isPlainCaption(const QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return !text.isEmpty() && !rich && !label->wordWrap() && label->margin() == 0 && label->indent() <= 0 &&
           label->frameWidth() == 0 && !text.contains(u'&');
}

// The size QWidget::adjustSize() gives such a caption: its text's bounding box in the caption's
// face, with room of 2000 px, plus the contents margins.
void sizeToText(QLabel* label)
{
    if (!isPlainCaption(label)) {
        label->adjustSize();
        return;
    }
    label->ensurePolished();  // the face it is measured in is the one it is drawn in
    const QMargins margins = label->contentsMargins();
    const int marginsWidth = margins.left() + margins.right();
    const Qt::Alignment align =
        QStyle::visualAlignment(label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label->alignment()) &
        ~Qt::Alignment(Qt::AlignVCenter | Qt::AlignHCenter);
    const QRect box = label->fontMetrics().boundingRect(0, 0, 2000 - marginsWidth, 2000, static_cast<int>(align.toInt()),
                                                        label->text());
    label->resize(QSize(box.width() + marginsWidth, box.height() + margins.top() + margins.bottom())
                      .expandedTo(label->minimumSize()));
}

}  // namespace

void fitCaptions(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        sizeToText(label);
        const std::optional<int> edge = rightNeighbourEdge(label);
        if (!edge) continue;
        const int overrun = label->geometry().right() + 1 + kCaptionGapPx - *edge;
        if (overrun > 0) label->move(std::max(0, label->x() - overrun), label->y());
    }
}
