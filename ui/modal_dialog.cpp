/*
 * Runs the dialog's own event loop, then reactivates the window remembered beforehand if it still
 * exists.
 */
#include "ui/modal_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

int execModal(QDialog& dialog)
{
    // A QPointer, because the window may be deleted while exec() handles events.
    QPointer<QWidget> back = QApplication::activeWindow();
    if (!back && dialog.parentWidget()) back = dialog.parentWidget()->window();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) box->setAccessibleName(box->text());
    const int result = dialog.exec();
    if (back && back != &dialog && back->isVisible() && !back->isActiveWindow()) back->activateWindow();
    return result;
}
