#include "ui/screen_reader_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

// A widget of no size that assistive technology sees as a notification bearing its name.
class ScreenReaderNotice : public QWidget {
public:
    ScreenReaderNotice(QWidget* window, const QString& text) : QWidget(window)
    {
        static const bool installed = (QAccessible::installFactory(&noticeInterface), true);
        (void)installed;
        setObjectName(QStringLiteral("ScreenReaderNotice"));
        setAccessibleName(text);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }

private:
    static QAccessibleInterface* noticeInterface(const QString& className, QObject* object)
    {
        // Asked first for the class Qt knows it by, which is QWidget's.
        if (className != QLatin1String("QWidget") || !object || object->objectName() != QLatin1String("ScreenReaderNotice"))
            return nullptr;
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
};

#endif

#ifndef Q_OS_WIN

// The window as assistive technology sees it, which can say for a moment that it is not active
// while it still is.
class AnnouncingWindow : public QAccessibleWidget {
public:
    explicit AnnouncingWindow(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kSteppingAside).toBool()) state.active = false;
        return state;
    }

    static constexpr const char* kSteppingAside = "orvalloSteppingAside";
};

QAccessibleInterface* announcingWindowInterface(const QString& className, QObject* object)
{
    // Asked first for the window's own class; TForm1's is the only window that announces.
    if (className != QLatin1String("TForm1") || !object || !object->isWidgetType()) return nullptr;
    return new AnnouncingWindow(static_cast<QWidget*>(object));
}

// Orca stops what it is saying only on a key, a mouse button, a change of the active descendant
// (which Qt 6.4 does not send) or the active window changing. So the window says that it went
// inactive, and then that it is active again: Orca cuts its speech short. Orca 43 takes both at
// once, keeps its place in the window and says nothing of the window coming back. Orca 48 drops a
// deactivation that an activation of the same window follows in its queue, so there the window
// comes back a moment later, once Orca has taken the first; Orca then says the window's title
// ("Orvallo V3 frame") before what is announced.
void stepAside(QWidget* window, bool aside)
{
    QAccessible::State changed;
    changed.active = true;
    window->setProperty(AnnouncingWindow::kSteppingAside, aside);
    QAccessibleStateChangeEvent event(window, changed);
    QAccessible::updateAccessibility(&event);
}

#endif

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Long enough for Orca to have taken the window's deactivation from its queue, also while it is
// busy with a long text (the monitor line's) on a loaded machine.
constexpr int kReaderCatchesUpMs = 400;

void sendAnnouncement(QWidget* window, const QString& text)
{
    QAccessibleAnnouncementEvent event(window, text);
    // Assertive: for readers that cut off what they are saying for it.
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
}

#endif

}  // namespace

ScreenReaderAnnouncer::ScreenReaderAnnouncer(QWidget* window) : window_(window), stepping_(new QTimer(window))
{
#ifndef Q_OS_WIN
    // Before the window has an accessible interface: Qt keeps the first it makes.
    static const bool installed = (QAccessible::installFactory(&announcingWindowInterface), true);
    (void)installed;
#endif
    stepping_->setSingleShot(true);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && !defined(Q_OS_WIN)
    QObject::connect(stepping_, &QTimer::timeout, window, [this] {
        stepAside(window_, false);
        sendAnnouncement(window_, last_);
    });
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void ScreenReaderAnnouncer::announce(const QString& text)
{
    last_ = text;
    ++announcements_;
#ifndef Q_OS_WIN
    // Over AT-SPI only: UI Automation would tell a screen reader of the window opening again.
    if (window_->isActiveWindow() || stepping_->isActive()) {
        if (!stepping_->isActive()) {
            stepAside(window_, true);
            stepping_->start(kReaderCatchesUpMs);
        }
        return;  // announced when the window is back
    }
#endif
    sendAnnouncement(window_, text);
}

#else

void ScreenReaderAnnouncer::announce(const QString& text)
{
    last_ = text;
    ++announcements_;
#ifndef Q_OS_WIN
    // Over AT-SPI only: UI Automation would tell a screen reader of the window opening again.
    if (window_->isActiveWindow()) {
        stepAside(window_, true);
        stepAside(window_, false);
    }
#endif
    // A notice already shown is not shown again: hiding it would be spoken too.
    delete notice_;
    notice_ = new ScreenReaderNotice(window_, text);
    notice_->show();  // Qt tells AT-SPI that it is showing
}

#endif
