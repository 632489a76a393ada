#pragma once

class QWidget;

// Sizes every caption (QLabel) below `window` to its text in the face it has now, from the corner
// the form gives it. A caption that would then run into the control to its right on the same row
// (a face wider than the one the form was drawn with, such as a stand-in for "MS Sans Serif")
// moves left to end a few pixels before that control, as far as its box allows.
void fitCaptions(QWidget* window);
