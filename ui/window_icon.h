#pragma once

#include <QIcon>

// The window's and the application's icon: ORV in red capitals across a cyan square, 32 x 32
// pixels, the same picture as packaging/orvallo-32.png. It is drawn from a table in the program
// when a size is first asked for, so starting the program decodes no image file.
QIcon windowIcon();
