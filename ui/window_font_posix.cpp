#include "ui/window_font.h"

// Metric-compatible with the captions' original face, 11 pixels high.
QFont windowFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}
