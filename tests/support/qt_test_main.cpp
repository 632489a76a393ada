// Runs the tests inside a Qt application: a QApplication when the test links the widgets
// (window tests, offscreen), a QCoreApplication otherwise.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    // Window tests never need a display; test discovery runs them without CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
    return RUN_ALL_TESTS();
}
