#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "core/errors.h"
#include "core/file_errors.h"
#include "diagnostics/internal_error.h"
#include "startup/utf8_locale.h"
#include "storage/config_file_io.h"
#include "ui/graphical_display.h"
#include "ui/group_frame_style.h"
#include "ui/program_arguments.h"
#include "ui/qt_translation.h"
#include "ui/tform1.h"
#include "ui/window_font.h"
#include "ui/window_icon.h"
#include "ui/x11_repaints.h"

int main(int argc, char* argv[])
{
    chooseUtf8CharacterLocale();
    // Decided before Qt touches the window system, which may be missing (ssh, a console) or
    // have something to say of its own (QStandardPaths on a missing XDG_RUNTIME_DIR).
    QStringList given;
    for (int index = 1; index < argc; ++index) given << QString::fromLocal8Bit(argv[index]);
    const ProgramArguments early = parseProgramArguments(given);
    if (early.action == ProgramArguments::Action::Help) {
        std::fputs(programUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.action == ProgramArguments::Action::Wrong) {
        std::fputs(("orvallo: " + early.problem + "\n" + programUsage()).toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (!graphicalDisplayNamed(early)) {
        std::fputs("orvallo: the window needs a graphical display and none is set (DISPLAY, WAYLAND_DISPLAY); "
                   "orvallo-cli reads, writes and checks the tracker from a shell.\n",
                   stderr);
        return 1;
    }

    sendRepaintsOverTheDisplayConnection();
    std::optional<WindowSystemStart> windowSystemStart(std::in_place, early);
    QApplication application(argc, argv);
    windowSystemStart.reset();
    installQtTranslation(application);
    QApplication::setFont(windowFont());
    QApplication::setStyle(new GroupFrameStyle);  // the application owns it
    QApplication::setWindowIcon(windowIcon());
    // Read again as QApplication leaves them, whose text of a name is whole on every system
    // (on Windows it comes from the wide command line).
    const ProgramArguments arguments = parseProgramArguments(QApplication::arguments().mid(1));
    // The file is always a whole argument, so it is unreadable when an argument of that text is.
    const QStringList qtArguments = QApplication::arguments();
    const std::vector<int> unreadable = unreadableArguments(argc, argv);
    const bool fileNameReadable = !arguments.file || std::none_of(unreadable.begin(), unreadable.end(), [&](int index) {
        return qtArguments[index] == *arguments.file;
    });

    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>("COM1");
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Application Error"),
                              QString::fromStdString(exceptionTypeName(error)) + QStringLiteral(": ") + QString::fromLatin1(error.what()));
        return 1;
    }
    // Centred on the screen, as the window has always opened.
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    // A file named at start (a double click in the file manager) opens as Open's dialog would
    // open it; a failure shows its box over the window once the event loop runs.
    if (arguments.file)
        window->errorReporter().run([&] {
            if (!fileNameReadable) throw EFileError(fileFailureText(FileFailure::UnreadableName));
            window->openFile(*arguments.file);
        });
    return QApplication::exec();
}
