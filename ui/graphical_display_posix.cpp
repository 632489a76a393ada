#include "ui/graphical_display.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace {

// A message Qt gave while the window system started, kept whole to be passed on later.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// Qt calls its message handler from any thread, so what the handler reaches is guarded.
std::mutex heldGuard;
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
bool holding = false;
QByteArray unreachableLine;

QByteArray bytesOrEmpty(const char* text)
{
    return text ? QByteArray(text) : QByteArray();
}

const char* textOrNull(const QByteArray& bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt has found no window system it can start, and its own lines (held, dropped here) say
        // so in its words, before an abort. The user reads one line and the program ends.
        std::fputs(unreachableLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(heldGuard);
    held.push_back({type, bytesOrEmpty(context.file), bytesOrEmpty(context.function), bytesOrEmpty(context.category),
                    context.line, text});
}

// What chose the window system, as the user set it: "DISPLAY=:987", or "-platform xcb,
// DISPLAY=:987".
QString chosenDisplay(const ProgramArguments& arguments)
{
    QStringList named;
    if (arguments.platformChosen) named << QStringLiteral("-platform ") + arguments.platform;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(variable))
            named << QString::fromLatin1(variable) + QLatin1Char('=') + qEnvironmentVariable(variable);
    return named.join(QStringLiteral(", "));
}

}  // namespace

bool graphicalDisplayNamed(const ProgramArguments& arguments)
{
    return arguments.platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

WindowSystemStart::WindowSystemStart(const ProgramArguments& arguments)
{
    // Where Qt is told to abort on its warnings (a developer's setting), a held warning would be
    // lost in the abort: Qt keeps its own ways then.
    if (!qEnvironmentVariableIsEmpty("QT_FATAL_WARNINGS") || !qEnvironmentVariableIsEmpty("QT_FATAL_CRITICALS")) return;
    unreachableLine = ("orvallo: the window cannot reach the graphical display (" + chosenDisplay(arguments) +
                       "); orvallo-cli reads, writes and checks the tracker from a shell.\n")
                          .toLocal8Bit();
    previousHandler = qInstallMessageHandler(holdMessage);
    holding = true;
}

WindowSystemStart::~WindowSystemStart()
{
    if (!holding) return;
    holding = false;
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldGuard);
        messages.swap(held);
    }
    for (const HeldMessage& message : messages)
        qt_message_output(message.type,
                          QMessageLogContext(textOrNull(message.file), message.line, textOrNull(message.function),
                                             textOrNull(message.category)),
                          message.text);
}
