#pragma once

#include <QProxyStyle>

// The window's look over the system's own style (Fusion on a Linux desktop without a theme of its
// own): group boxes with a 1 px frame in the palette's mid colour whose top line runs 6 px below
// the box's top, the caption on that line 7 px from the left, and a progress bar drawn as a plain
// filled bar. Both are drawn with solid fills on the window's thread: the style sheet that drew
// the frames before ran every widget of the window through Qt's style-sheet style, and the base
// style's shaded progress bar had its repaints spread over Qt's worker threads.
class GroupFrameStyle : public QProxyStyle {
public:
    // Between the box's top and its frame's top line: the caption sits across that line.
    static constexpr int kFrameTop = 6;
    // From the box's left edge to the caption's place, and the space either side of its text.
    static constexpr int kCaptionLeft = 7;
    static constexpr int kCaptionPadding = 2;

    GroupFrameStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
};
