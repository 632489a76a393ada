// Runs the tests inside a Qt application: a QApplication for window tests (built with
// ORVALLO_WINDOW_TESTS, offscreen, in the program's window font), a QCoreApplication for the
// rest, which link no widgets. The tests open pseudo-terminals, and Qt leaves a lock file for
// every port it opens; they go to lock folders of the test's own, so the machine's /var/lock (and
// a developer's tracker on its ports) is never touched.
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "startup/utf8_locale.h"
#include "tests/support/own_lock_folders.h"

#ifdef ORVALLO_WINDOW_TESTS
#include <QApplication>

#include "ui/window_font.h"
#endif

int main(int argc, char** argv)
{
    useOwnLockFolders();  // before Qt or the tests start a thread
    chooseUtf8CharacterLocale();  // as the programs do: Qt quiet in the C locale of a minimal system
    ::testing::InitGoogleMock(&argc, argv);
#ifdef ORVALLO_WINDOW_TESTS
    // Window tests never need a display; test discovery runs them without CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(windowFont());  // as the program sets it
#else
    QCoreApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
