#pragma once

class QDialog;

// Shows a dialog or box modally and, once it closes, gives the keyboard back to the window that
// had it. A window manager does that by itself; where there is none (a bare X display, some
// kiosk and remote sessions), the window stayed inactive after a file dialog or a box closed: a
// screen reader found no active window and said nothing of the keys pressed until another
// window took the focus. Returns the dialog's result.
int execModal(QDialog& dialog);
