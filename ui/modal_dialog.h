#pragma once

class QDialog;

// Shows a dialog or box modally and, once it closes, gives the keyboard back to the window that
// had it. A window manager does that by itself; where there is none (a bare X display, some
// kiosk and remote sessions), the window stayed inactive after a file dialog or a box closed: a
// screen reader found no active window and said nothing of the keys pressed until another
// window took the focus. A box's text is also its accessible description, which a screen reader
// reads as the box opens: Orca 48 reads an alert's description, and of its labels only those of
// three words or more ("Invalid filename." was not read). Returns the dialog's result.
int execModal(QDialog& dialog);
