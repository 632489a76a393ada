#pragma once

#include <string>
#include <vector>

#include <QAccessible>

// What a screen reader is told while this lives: on Qt 6.8 and later Qt's announcements, before
// that the name of each notification that starts showing, which is what Orca speaks there. Only
// one lives at a time.
class HeardAnnouncements {
public:
    HeardAnnouncements() : previous_(QAccessible::installUpdateHandler(&hear)) { current_ = this; }
    ~HeardAnnouncements()
    {
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }
    HeardAnnouncements(const HeardAnnouncements&) = delete;
    HeardAnnouncements& operator=(const HeardAnnouncements&) = delete;

    std::vector<std::string> texts;

private:
    static void hear(QAccessibleEvent* event)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            current_->texts.push_back(static_cast<QAccessibleAnnouncementEvent*>(event)->message().toStdString());
#else
        if (event->type() != QAccessible::ObjectShow) return;
        QAccessibleInterface* shown = event->accessibleInterface();
        if (shown && shown->role() == QAccessible::Notification)
            current_->texts.push_back(shown->text(QAccessible::Name).toStdString());
#endif
    }

    QAccessible::UpdateHandler previous_;
    static inline HeardAnnouncements* current_ = nullptr;
};
