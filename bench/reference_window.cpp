// The floor for start-up and memory: a plain Qt window of the same weight as ours, built the same
// way. It is made from the same form, so it has the same number and kinds of controls at the same
// places and the same menu bar, with the same application font so its text costs the same; two
// timers tick at the window's periods and do nothing. Nothing else: no port, no port list, no
// icon, no style sheet, no handlers.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "ui_main_window.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    QMainWindow window;
    Ui::TForm1 form;
    form.setupUi(&window);

    QTimer fast;
    QTimer slow;
    QObject::connect(&fast, &QTimer::timeout, [] {});
    QObject::connect(&slow, &QTimer::timeout, [] {});
    fast.start(300);
    slow.start(1000);

    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return QApplication::exec();
}
