#include "ui/screen_reader_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void ScreenReaderAnnouncer::announce(const QString& text)
{
    last_ = text;
    QAccessibleAnnouncementEvent event(window_, text);
    // Assertive: said at once, cutting off what the reader is saying (the field it re-reads
    // as the menu that started the transfer closes), not queued behind it.
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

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

}  // namespace

void ScreenReaderAnnouncer::announce(const QString& text)
{
    last_ = text;
    // A notice already shown is not shown again: hiding it would be spoken too.
    delete notice_;
    notice_ = new ScreenReaderNotice(window_, text);
    notice_->show();  // Qt tells AT-SPI that it is showing
}

#endif
