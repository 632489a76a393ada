#pragma once

#include <QFont>

// The face the window's captions were laid out for, or one with its metrics, so every caption
// fits its place. One implementation per system: window_font_posix.cpp and window_font_windows.cpp.
QFont windowFont();
