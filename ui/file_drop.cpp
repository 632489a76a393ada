/*
 * Reads the one local path a drag may carry, and settles on a copy when the source allows it.
 */
#include "ui/file_drop.h"

#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>

std::optional<QString> droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void acceptAsCopy(QDropEvent& event)
{
    if (event.possibleActions() & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        // Without a copy on offer, the source's own proposal is taken as it is.
        event.acceptProposedAction();
    }
}
