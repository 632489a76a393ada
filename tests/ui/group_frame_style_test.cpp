// The window's own style: the group boxes' frame and caption, and a progress bar whose new
// position repaints the bar alone.
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QProgressBar>
#include <QStyleOption>
#include <QTest>

#include "tests/ui/window_fixture.h"
#include "ui/group_frame_style.h"

namespace {

// Tells the caption's dark text from the rest by splitting the grey scale in half. The frame has
// to come out as not dark, or its left line at x = 0 would be taken for the start of the text.
bool isDark(QRgb pixel) { return qGray(pixel) < 128; }

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* widget : widgets) {
            // The filter sees an event before the widget does. The widgets are not owned and must
            // outlive their use as keys.
            widget->installEventFilter(this);
            counts[widget] = 0;
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A missing entry starts at 0, so a test may clear the whole map to begin a new count.
        if (event->type() == QEvent::Paint) ++counts[watched];
        // Passes the event on; true would swallow it and the widget would never paint.
        return false;
    }
    std::map<QObject*, int> counts;
};

}  // namespace

TEST(GroupFrameStyle, DrawsTheFrameWithTheCaptionOnItsTopLine)
{
    // Declared before the box so that it is destroyed after it: setStyle() does not take
    // ownership.
    GroupFrameStyle style;
    QGroupBox box(QStringLiteral("Poti"));
    box.setStyle(&style);
    box.resize(200, 60);
    // A fixed format makes the pixels comparable with the palette's opaque colours.
    const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb mid = box.palette().color(QPalette::Mid).rgb();
    const QRgb background = box.palette().color(QPalette::Window).rgb();
    const QFontMetrics metrics = box.fontMetrics();
    // The caption's place: 7 px from the left, a space wider than the text, 2 px either side.
    const QRect label(7, 0, metrics.horizontalAdvance(box.title() + ' ') + 4, metrics.height());

    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The box is 60 high and its frame starts 6 down, which leaves 54. The contents lie 1 px
    // inside on every side: 200 - 2 = 198 and 54 - 2 = 52.
    const struct { QStyle::SubControl part; QRect rect; } rows[] = {
        {QStyle::SC_GroupBoxFrame, {0, 6, 200, 54}},
        {QStyle::SC_GroupBoxContents, {1, 7, 198, 52}},
        {QStyle::SC_GroupBoxLabel, label},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.part);
        EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &option, row.part, &box), row.rect);
    }

    // The frame: its top line 6 px down, broken for the caption; the corners left out.
    for (int x = 1; x < 7; ++x) EXPECT_EQ(image.pixel(x, 6), mid) << x;
    // right() of a QRect is its last column, not the one behind it, so the line resumes at right()
    // + 1.
    for (int x = label.right() + 1; x < 199; ++x) EXPECT_EQ(image.pixel(x, 6), mid) << x;
    // The outer two columns on either side of the caption's place stay free of both line and text.
    for (const int x : {7, 8, label.right() - 1, label.right()}) EXPECT_EQ(image.pixel(x, 6), background) << x;
    for (int y = 7; y < 59; ++y) EXPECT_TRUE(image.pixel(0, y) == mid && image.pixel(199, y) == mid) << y;
    for (int x = 1; x < 199; ++x) EXPECT_EQ(image.pixel(x, 59), mid) << x;
    for (const QPoint corner : {QPoint(0, 6), QPoint(199, 6), QPoint(0, 59), QPoint(199, 59)})
        EXPECT_EQ(image.pixel(corner), background);

    // The caption's text, in the box's own font (not bold), centred in its place.
    int darkLeft = image.width(), darkRight = -1, darkBottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image.pixel(x, y))) {
                darkLeft = std::min(darkLeft, x);
                darkRight = std::max(darkRight, x);
                darkBottom = std::max(darkBottom, y);
            }
    // The place is wider than the text by a space and 4 px, and half of that goes to the left.
    // With a space of 4 px the text would start at 7 + 4 = 11.
    const int textLeft = label.left() + (label.width() - metrics.horizontalAdvance(box.title())) / 2;
    EXPECT_GE(darkLeft, textLeft);
    // A glyph may begin a little to the right of its origin, hence the 2 px of leeway.
    EXPECT_LE(darkLeft, textLeft + 2);
    EXPECT_LT(darkRight, label.right() - 2);
    EXPECT_LT(darkBottom, metrics.height());
}

TEST(GroupFrameStyle, DrawsTheProgressBarAsAPlainFilledBar)
{
    GroupFrameStyle style;
    QProgressBar bar;
    bar.setStyle(&style);
    bar.setRange(0, 7);
    bar.setTextVisible(false);
    bar.resize(316, 33);
    const QRgb mid = bar.palette().color(QPalette::Mid).rgb();
    const QRgb base = bar.palette().color(QPalette::Base).rgb();
    const QRgb highlight = bar.palette().color(QPalette::Highlight).rgb();
    // A border and a gap of 1 px each side leave 316 - 4 = 312 px to fill. Value 3 gives 936 / 7 =
    // 133 in whole pixels, so columns 2 to 134 are filled.
    const struct { int value, filledWidth; } rows[] = {{0, 0}, {3, 312 * 3 / 7}, {7, 312}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        bar.setValue(row.value);
        const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // With this attribute Qt does not paint what lies beneath before the bar, so the style has
        // to cover every pixel itself.
        EXPECT_TRUE(bar.testAttribute(Qt::WA_OpaquePaintEvent));
        for (const QPoint edge : {QPoint(0, 0), QPoint(315, 16), QPoint(100, 32)}) EXPECT_EQ(image.pixel(edge), mid);
        EXPECT_EQ(image.pixel(1, 16), base);
        for (int x = 2; x < 314; ++x) EXPECT_EQ(image.pixel(x, 16), x < 2 + row.filledWidth ? highlight : base) << x;
    }
}

// The bar lies over the slot boxes "3" and "7": a new position must not repaint them or the
// box that holds them.
TEST_F(WindowTest, AProgressBarPositionRepaintsTheBarAlone)
{
    GroupFrameStyle style;
    ui().ProgressBar1->setStyle(&style);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ui().ProgressBar1->show();
    ui().ProgressBar1->setValue(1);
    PaintCounter paints({ui().ProgressBar1, ui().GroupBox1, ui().GroupBox6, ui().GroupBox10, ui().Edit3});
    // Waits for the first painting, whose events would otherwise mix with those of the new
    // position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.counts[ui().ProgressBar1] > 0; }));
    paints.counts.clear();
    ui().ProgressBar1->setValue(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.counts[ui().ProgressBar1] > 0; }));
    // Lets paint events that are still pending arrive, so a late repaint of the boxes is counted
    // too.
    QCoreApplication::processEvents();
    for (QWidget* under : std::initializer_list<QWidget*>{ui().GroupBox1, ui().GroupBox6, ui().GroupBox10, ui().Edit3}) {
        SCOPED_TRACE(under->objectName().toStdString());
        EXPECT_EQ(paints.counts[under], 0);
    }
}

TEST_F(WindowTest, NoStyleSheetAnywhereInTheWindow)
{
    // A style sheet makes Qt put a style of its own in front of the widget's, so the application,
    // the window and its children at every depth are checked.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(form->styleSheet().isEmpty());
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_TRUE(widget->styleSheet().isEmpty());
    }
}
