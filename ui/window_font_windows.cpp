#include "ui/window_font.h"

// The captions' own face, which Windows ships (and Wine a stand-in for): 8 points, 11 pixels at
// 96 dpi.
QFont windowFont()
{
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}
