#pragma once

#include <functional>
#include <type_traits>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

// The one place where errors end: every handler runs through it, so no exception ever crosses
// Qt's event loop. A failure ends its handler and shows a modal error box; the program goes on.
class ErrorReporter {
public:
    using Presenter = std::function<void(const QString& caption, const QString& text)>;

    static ErrorReporter& instance();

    // Runs the handler; an exception it throws is shown, never passed on.
    void run(const std::function<void()>& handler) noexcept;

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

    // Tests replace the box with a recorder; nullptr restores the box.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void setBoxParent(QWidget* parent) { boxParent_ = parent; }

    void show(const QString& message);

private:
    Presenter presenter_;
    QPointer<QWidget> boxParent_;  // the window may be gone before the reporter
};
