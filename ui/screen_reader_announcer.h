#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;

// Says a short text to a screen reader without moving the focus, cutting off what the reader is
// saying. On Qt 6.8 and later it is Qt's accessibility announcement. Qt 6.4 has none, and there
// a changed description or name reaches AT-SPI without its new text; what Orca does speak as it
// comes is a notification that starts showing. So there the window gets an invisible
// notification (no size, no focus) named with the text, a new one for each text.
//
// Orca queues both behind whatever it is saying, and stops speaking only on a key, a mouse
// button or a change of the active window. So over AT-SPI the window first makes the reader stop
// (see the .cpp).
class ScreenReaderAnnouncer {
public:
    // Constructed before `window` builds its controls.
    explicit ScreenReaderAnnouncer(QWidget* window);

    void announce(const QString& text);
    // The text last announced, or none yet, and how many texts have been announced.
    const QString& lastAnnouncement() const { return last_; }
    int announcements() const { return announcements_; }

private:
    QWidget* window_;
    QString last_;
    int announcements_ = 0;
    QPointer<QWidget> notice_;  // the last notification shown, Qt 6.4 only
    QTimer* stepping_;          // while the window has stepped aside, Qt 6.8 only
};
