#pragma once

class QDialog;

// Shows a dialog or box modally and, once it closes, gives the keyboard back to the window that
// had it. A window manager does that by itself; where there is none (a bare X display, some
// kiosk and remote sessions), the window stayed inactive after a file dialog or a box closed: a
// screen reader found no active window and said nothing of the keys pressed until another
// window took the focus. A box is named by its text, which a screen reader says as the box opens,
// once: Orca reads an alert's name, then those of its labels not already in the name, and Orca 48
// only labels of three words or more ("Invalid filename." went unheard). Returns the dialog's
// result.
int execModal(QDialog& dialog);
