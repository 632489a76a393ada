/*
 * Turns failures and plain messages into modal boxes. What a guarded handler throws is caught and
 * made into text; run() then queues it on queue_, so the box opens from the event loop after the
 * handler has returned, while runShowingAtOnce() calls present() directly. Both paths meet in
 * show(), which hands caption and text to the presenter if one was given and otherwise opens a
 * message box.
 */
#include "ui/error_reporter.h"

#include <exception>
#include <optional>

#include <QCoreApplication>
#include <QMessageBox>

#include "core/application_title.h"
#include "core/errors.h"
#include "diagnostics/internal_error.h"
#include "ui/text_bytes.h"
#include "ui/modal_dialog.h"

ErrorReporter::ErrorReporter(QWidget* boxParent, Presenter presenter)
    : boxParent_(boxParent), presenter_(std::move(presenter))
{
}

QString ErrorReporter::title()
{
    const QStringList arguments = QCoreApplication::arguments();
    const QString path = arguments.isEmpty() ? QCoreApplication::applicationFilePath() : arguments.first();
    return QString::fromStdString(applicationTitle(path.toStdString()));
}

void ErrorReporter::present(const QString& message)
{
    // Only error messages pass through errorBoxText(); a text given to tell() reaches show()
    // unchanged.
    show(fromBytes(errorBoxText(toBytes(message))), true);
}

void ErrorReporter::show(const QString& text, bool failure)
{
    if (presenter_) {
        presenter_(title(), text);
        return;
    }
    if (failure) {
        // data() is null once the window is destroyed, and the box then opens without a parent.
        showErrorBox(boxParent_.data(), title(), text);
        return;
    }
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, boxParent_.data());
    execModal(box);
}

void ErrorReporter::showErrorBox(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    execModal(box);
}

void ErrorReporter::report(const QString& message)
{
    // With queue_ as context, a call still pending when the reporter is destroyed is dropped, so
    // the captured this cannot dangle. The message is captured by copy because the caller's string
    // may be gone by then.
    QMetaObject::invokeMethod(&queue_, [this, message] { present(message); }, Qt::QueuedConnection);
}

void ErrorReporter::tell(const QString& text, bool failure)
{
    QMetaObject::invokeMethod(&queue_, [this, text, failure] { show(text, failure); }, Qt::QueuedConnection);
}

namespace {

// Runs the handler; the message of what it threw, if it threw.
std::optional<QString> failureOf(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        return fromBytes(failureMessage(std::current_exception()));
    }
    return std::nullopt;
}

}  // namespace

void ErrorReporter::report(std::exception_ptr failure)
{
    report(fromBytes(failureMessage(failure)));
}

void ErrorReporter::run(const std::function<void()>& handler) noexcept
{
    if (const std::optional<QString> message = failureOf(handler)) report(*message);
}

void ErrorReporter::runShowingAtOnce(const std::function<void()>& handler) noexcept
{
    if (const std::optional<QString> message = failureOf(handler)) present(*message);
}
