#include "ui/error_reporter.h"

#include <exception>

#include <QCoreApplication>
#include <QMessageBox>

#include "core/application_title.h"

ErrorReporter& ErrorReporter::instance()
{
    static ErrorReporter reporter;
    return reporter;
}

QString ErrorReporter::title()
{
    const QStringList arguments = QCoreApplication::arguments();
    const QString path = arguments.isEmpty() ? QCoreApplication::applicationFilePath() : arguments.first();
    return QString::fromStdString(applicationTitle(path.toStdString()));
}

void ErrorReporter::show(const QString& message)
{
    const QString text = QString::fromLatin1(errorBoxText(message.toLatin1().toStdString()));
    if (presenter_) {
        presenter_(title(), text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, boxParent_.data());
    box.exec();
}

void ErrorReporter::run(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        show(QString::fromLatin1(error.what()));
    } catch (...) {
        show(QStringLiteral("Unknown error"));
    }
}
