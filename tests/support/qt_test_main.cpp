// Runs the tests inside a Qt application: a QApplication when the test links the widgets
// (window tests, offscreen), a QCoreApplication otherwise. The tests open pseudo-terminals, and
// Qt leaves a lock file for every port it opens; they go to lock folders of the test's own, so
// the machine's /var/lock (and a developer's tracker on its ports) is never touched.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCoreApplication>

#include "startup/utf8_locale.h"
#include "tests/support/own_lock_folders.h"
#include "ui/window_font.h"

int main(int argc, char** argv)
{
    useOwnLockFolders();  // before Qt or the tests start a thread
    chooseUtf8CharacterLocale();  // as the programs do: Qt quiet in the C locale of a minimal system
    ::testing::InitGoogleMock(&argc, argv);
    // Window tests never need a display; test discovery runs them without CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(windowFont());  // as the program sets it
    return RUN_ALL_TESTS();
}
