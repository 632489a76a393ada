#pragma once

#include <optional>

#include <QString>

class QDropEvent;
class QMimeData;

// What a drag onto the window carries that it may open: the path of exactly one local file.
// Several files, a web address, or text without a file give nothing.
std::optional<QString> droppedFile(const QMimeData* data);

// Takes a drag or a drop as a copy, where the source offers one: a file manager that was
// offered a move would remove the file it dragged.
void acceptAsCopy(QDropEvent& event);
