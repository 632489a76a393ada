/*
 * Recentres the box in its screen's available area on each show event, after the base class's
 * handling.
 */
#include "ui/centred_message_box.h"

#include <QScreen>

void CentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    QRect frame = frameGeometry();
    frame.moveCenter(shownOn->availableGeometry().center());
    move(frame.topLeft());
}
