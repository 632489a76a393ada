#pragma once

// Called in main before QApplication, which connects to the display.
//
// On X11, Qt hands each repaint to the X server through shared memory and, before it paints the
// same place again, waits for the server to have read the last one: a round trip that wakes the
// window's thread and Qt's X reader thread once more at every tick of a read or a write, which
// repaints the progress bar in the same place each time. Sent over the connection instead, a
// repaint needs no answer, and a window this small costs the server nothing to receive. A user's
// own QT_XCB_NO_MITSHM is left as it is; elsewhere than X11 nothing reads it.
void sendRepaintsOverTheDisplayConnection();
