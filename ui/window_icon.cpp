#include "ui/window_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSide = 32;
constexpr QRgb kCyan = 0xff00ffff;
constexpr QRgb kRed = 0xffff0000;

// One row of text per pixel row, "#" red and "." cyan.
constexpr const char* kPixels[kSide] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...######...#######...##....##..",
    "..########..########..##....##..",
    "..##....##..##....##..##....##..",
    "..##....##..##....##..##....##..",
    "..##....##..##....##..##....##..",
    "..##....##..########...##..##...",
    "..##....##..#######....##..##...",
    "..##....##..##.###.....##..##...",
    "..##....##..##..###.....####....",
    "..##....##..##...###....####....",
    "..########..##....##.....##.....",
    "...######...##....##.....##.....",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

QImage iconImage()
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) line[x] = kPixels[y][x] == '#' ? kRed : kCyan;
    }
    return image;
}

// Builds each size the first time it is asked for: the window manager takes the 32 x 32 one when
// the window is shown, a task bar or a dialog may ask for others. Scaled without smoothing, so the
// letters keep their hard edges.
class WindowIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new WindowIconEngine; }
    QString key() const override { return QStringLiteral("orvallo-window-icon"); }
    QList<QSize> availableSizes(QIcon::Mode = QIcon::Normal, QIcon::State = QIcon::Off) override
    {
        return {QSize(kSide, kSide)};
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty()) return {};
        QImage image = iconImage();
        if (size != image.size()) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // A disabled icon in grey, as the styles show other disabled icons.
        if (mode == QIcon::Disabled) image = image.convertToFormat(QImage::Format_Grayscale8);
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
};

}  // namespace

QIcon windowIcon()
{
    return QIcon(new WindowIconEngine);
}
