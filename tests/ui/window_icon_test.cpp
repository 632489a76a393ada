// The window's icon is drawn from a table in the program: it must stay the packaged picture.
#include <gmock/gmock.h>

#include <QIcon>
#include <QImage>

#include "ui/window_icon.h"

TEST(WindowIcon, IsThePackagedPictureAtEverySizeAskedFor)
{
    const QIcon icon = windowIcon();
    EXPECT_THAT(icon.availableSizes(), ::testing::ElementsAre(QSize(32, 32)));
    const QImage packaged = QImage(QStringLiteral(":/orvallo-32.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(packaged.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixmap(32).toImage().convertToFormat(QImage::Format_RGB32), packaged);
    // Larger sizes keep the hard edges: each pixel becomes a square of pixels.
    for (const int side : {16, 64}) {
        SCOPED_TRACE(side);
        const QImage scaled = icon.pixmap(side).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(scaled.size(), QSize(side, side));
        EXPECT_EQ(scaled, packaged.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}
