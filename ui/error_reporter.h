#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The one place where errors end: every handler runs through it, so no exception ever crosses
// Qt's event loop. A failure ends its handler; its modal error box is shown once the handler has
// returned, so the timer or signal that ran it goes on while the box is open (Qt never fires a
// timer again while its own slot is still on the stack). Every failure gets a box of its own.
class ErrorReporter {
public:
    // Shows one error: the application's title as caption, the text with the "." rule applied.
    // The window's presenter is a modal box; tests pass one that records, or runs an event loop
    // as a box does.
    using Presenter = std::function<void(const QString& caption, const QString& text)>;

    // `boxParent` is the window the boxes stand over; a presenter replaces the box.
    explicit ErrorReporter(QWidget* boxParent, Presenter presenter = {});
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // Runs the handler; an exception it throws is reported, never passed on.
    void run(const std::function<void()>& handler) noexcept;

    // The same, with the box shown before this returns: for the window's close, where no
    // sequence goes on and the box must stand over the window before the window goes.
    void runShowingAtOnce(const std::function<void()>& handler) noexcept;

    // Connects a signal to a handler that runs guarded.
    template <typename Sender, typename Signal, typename Handler>
    QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Handler handler)
    {
        return QObject::connect(sender, signal, sender, [this, handler](auto&&... args) {
            run([&] {
                // A handler may ignore the signal's arguments (a click's checked flag).
                if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            });
        });
    }

    // The title every box carries, from the executable's name.
    static QString title();

    // Queues the box for `message`; it shows as soon as the event loop runs again.
    void report(const QString& message);
    // Queues a box for a text the window has put in its own words, shown as written: with the
    // error icon when it tells of a failure, else with the information icon.
    void tell(const QString& text, bool failure);
    // The same for a failure caught elsewhere (a transfer's tick): its message as run() shows it.
    void report(std::exception_ptr failure);

    // The window's presenter: a modal box with an error icon and one OK button over `parent`.
    static void showErrorBox(QWidget* parent, const QString& caption, const QString& text);

private:
    void present(const QString& message);
    void show(const QString& text, bool failure);

    QPointer<QWidget> boxParent_;  // the window may be gone before a queued box shows
    Presenter presenter_;
    QObject queue_;  // queued boxes go with the reporter
};
