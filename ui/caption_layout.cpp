#include "ui/caption_layout.h"

#include <algorithm>
#include <optional>

#include <QLabel>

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

}  // namespace

void fitCaptions(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        label->adjustSize();
        const std::optional<int> edge = rightNeighbourEdge(label);
        if (!edge) continue;
        const int overrun = label->geometry().right() + 1 + kCaptionGapPx - *edge;
        if (overrun > 0) label->move(std::max(0, label->x() - overrun), label->y());
    }
}
