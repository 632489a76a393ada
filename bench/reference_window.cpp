// The floor for start-up and memory: a plain Qt window of the same weight as ours, built the same
// way. It is made from the same form, so it has the same number and kinds of controls at the same
// places and the same menu bar, with the same application font so its text costs the same.
// Nothing else: no port, no port list, no icon, no styling, no handlers, no timers.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QScreen>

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

    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    return QApplication::exec();
}
