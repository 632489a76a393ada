#pragma once

#include <optional>

#include <QString>

// How the file commands ask for a path: the window's own dialogs, or a test's answers.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> askSavePath() = 0;
    virtual std::optional<QString> askOpenPath() = 0;
};
