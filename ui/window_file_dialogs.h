#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "ui/file_dialogs.h"

class QFileDialog;
class QWidget;

// A filter as the file commands give it, "description|pattern|description|pattern", in Qt's
// form: one "description (patterns)" entry a pair. The dialogs hide the part in parentheses, so
// the user sees each description exactly as given. Patterns are listed blank-separated; "*.*"
// becomes "*" because it means every file, names without a dot included.
QStringList qtNameFilters(const QString& filter);

// The file commands' dialogs: the window's own Save and Open dialogs, set up before every use.
// What a dialog remembers within a run (the Save dialog's filter, the Open dialog's last file)
// lives here, beside the dialogs themselves.
class WindowFileDialogs : public FileDialogs {
public:
    // The dialogs are children of `window`, built only when first needed: a file dialog costs
    // more to build than the rest of the window, and its folder view watches the folder from
    // then on. They live as long as the window.
    explicit WindowFileDialogs(QWidget* window);

    std::optional<QString> askSavePath() override;
    std::optional<QString> askOpenPath() override;

    // Set each dialog up as it is shown; askSavePath() and askOpenPath() call these first.
    void prepareSaveDialog();
    void prepareOpenDialog();

    // The dialogs under the names the tool has always given them, built and set up the first
    // time.
    QFileDialog* SaveDialog1();
    QFileDialog* OpenDialog1();

private:
    QWidget* window_;
    QFileDialog* saveDialog_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    qsizetype saveFilterIndex_ = 0;  // selected when the last confirmed Save As closed
    QString lastOpenPath_;     // chosen in the last confirmed Open
};
