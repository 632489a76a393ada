/*
 * Draws group boxes and progress bars with solid fills and leaves the rest to the base style.
 * subControlRect() sets the geometry of a group box, and drawComplexControl() asks it for the same
 * rectangles, so the gap in the frame's top line matches the caption's place. drawControl() paints
 * a progress bar whole or in its separate parts. It has to cover the full rectangle, because
 * polish() tells Qt not to clear the background first.
 */
#include "ui/group_frame_style.h"

#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>

namespace {

// A 1 px frame with its four corner pixels left out, which rounds it slightly. Four solid fills:
// no path, no antialiasing.
void drawFrame(QPainter* painter, const QRect& frame, const QColor& colour, int gapLeft = 0, int gapRight = -1)
{
    // QRect's right() and bottom() are the last pixels inside it, and a QRect made from two points
    // includes both. A frame 100 px wide at 0 has right = 99, so its top line covers 1 to 98.
    const int left = frame.left(), top = frame.top(), right = frame.right(), bottom = frame.bottom();
    // The default gap, 0 to -1, is empty and means an unbroken top line.
    if (gapRight < gapLeft) {
        painter->fillRect(QRect(QPoint(left + 1, top), QPoint(right - 1, top)), colour);
    } else {
        // The top line stops either side of the caption.
        if (gapLeft > left + 1) painter->fillRect(QRect(QPoint(left + 1, top), QPoint(gapLeft - 1, top)), colour);
        // The gap includes both its ends: with left = 0 and a gap from 7 to 50, the line covers 1
        // to 6 and goes on at 51. A caption that reaches the right corner leaves no piece here.
        if (gapRight < right - 1) painter->fillRect(QRect(QPoint(gapRight + 1, top), QPoint(right - 1, top)), colour);
    }
    painter->fillRect(QRect(QPoint(left + 1, bottom), QPoint(right - 1, bottom)), colour);
    painter->fillRect(QRect(QPoint(left, top + 1), QPoint(left, bottom - 1)), colour);
    painter->fillRect(QRect(QPoint(right, top + 1), QPoint(right, bottom - 1)), colour);
}

}  // namespace

GroupFrameStyle::GroupFrameStyle() = default;

QRect GroupFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl subControl, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // A group box with a check box is left to the base style. drawComplexControl() makes the same
    // test, and the two must agree, or the base style would draw with this geometry.
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect frame = option->rect.adjusted(0, kFrameTop, 0, 0);
    switch (subControl) {
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents:
        return frame.adjusted(1, 1, -1, -1);
    case SC_GroupBoxLabel: {
        if (box->text.isEmpty()) return {};
        // The caption's place is a space wider than its text, the text centred in it.
        const QFontMetrics& metrics = option->fontMetrics;
        // Text and space measuring 40 px give a width of 44, so the caption's place covers x = 7
        // to 50 in a box that starts at 0.
        const int width = metrics.horizontalAdvance(box->text + QLatin1Char(' ')) + 2 * kCaptionPadding;
        // Mirrors the place for right-to-left layouts: in a box 200 px wide, a 44 px caption at 7
        // moves to 149.
        return visualRect(option->direction, option->rect,
                          QRect(option->rect.left() + kCaptionLeft, option->rect.top(), width, metrics.height()));
    }
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void GroupFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Needed before the frame, whose gap it gives. A box without a title returns an empty
    // rectangle, which is not valid, so its frame is closed and no text is drawn.
    const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
        const QColor colour = option->palette.color(QPalette::Mid);
        if (box->features & QStyleOptionFrame::Flat)
            painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), colour);
        else if (label.isValid() && (box->subControls & SC_GroupBoxLabel))
            drawFrame(painter, frame, colour, label.left(), label.right());
        else
            drawFrame(painter, frame, colour);
    }
    if (label.isValid() && (box->subControls & SC_GroupBoxLabel)) {
        proxy()->drawItemText(painter, label.adjusted(kCaptionPadding, 0, -kCaptionPadding, 0),
                              Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, option->palette,
                              option->state.testFlag(State_Enabled), box->text, QPalette::WindowText);
    }
}

void GroupFrameStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    // CE_ProgressBar stands for the whole bar, the other three for its parts; each block below
    // serves the whole and its own part.
    if (!bar || (element != CE_ProgressBar && element != CE_ProgressBarGroove && element != CE_ProgressBarContents &&
                 element != CE_ProgressBarLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Every pixel of the bar is painted (polish() marks it opaque), so a new position repaints the
    // bar alone and not the slot boxes under it.
    const QRect all = option->rect;
    if (element == CE_ProgressBar || element == CE_ProgressBarGroove) {
        painter->fillRect(all, option->palette.color(QPalette::Mid));
        // Inset by 1 px, so the first fill stays visible as the border.
        painter->fillRect(all.adjusted(1, 1, -1, -1), option->palette.color(QPalette::Base));
    }
    if (element == CE_ProgressBar || element == CE_ProgressBarContents) {
        const QRect inside = all.adjusted(2, 2, -2, -2);
        // 64-bit, since the difference of two ints can overflow an int. Equal limits give a range
        // of 0, and the test below then avoids a division by zero.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        // A progress below the minimum, as after QProgressBar::reset(), counts as nothing done.
        const qint64 done = qBound<qint64>(0, qint64(bar->progress) - bar->minimum, range);
        if (range > 0 && done > 0) {
            QRect filled = inside;
            if (bar->state.testFlag(State_Horizontal)) {
                // Multiplied before dividing, to keep the fraction: 196 px at 25 of 100 gives 49
                // px.
                filled.setWidth(int(inside.width() * done / range));
                // Right-to-left layout and inverted appearance each start the fill at the right;
                // together they cancel out.
                if ((bar->direction == Qt::RightToLeft) != bar->invertedAppearance) filled.moveRight(inside.right());
            } else {
                // A vertical bar fills from the bottom up.
                filled.setHeight(int(inside.height() * done / range));
                if (!bar->invertedAppearance) filled.moveBottom(inside.bottom());
            }
            painter->fillRect(filled, option->palette.color(QPalette::Highlight));
        }
    }
    // Drawn last, so that the filled part does not cover the text.
    if ((element == CE_ProgressBar || element == CE_ProgressBarLabel) && bar->textVisible && !bar->text.isEmpty()) {
        proxy()->drawItemText(painter, all, Qt::AlignCenter, option->palette, option->state.testFlag(State_Enabled),
                              bar->text, QPalette::Text);
    }
}

void GroupFrameStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QProgressBar*>(widget)) widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

void GroupFrameStyle::unpolish(QWidget* widget)
{
    // Another style may not paint every pixel, so the background has to be cleared for it again.
    if (qobject_cast<QProgressBar*>(widget)) widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QProxyStyle::unpolish(widget);
}
