#include "ui/window_file_dialogs.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>

#include "ui/modal_dialog.h"

namespace {

const QString kSaveTitle = QStringLiteral("Shrani kot...");
const QString kSaveOfferedName = QStringLiteral("brez_imena");
const QString kSaveFilter = QStringLiteral("ORV (*.ORV)|*.ORV|ALL (*.*)|*.*");
const QString kOpenFilter = QStringLiteral("orv (*.orv)|*.orv|ALL (*.*)|*.*");
const QString kDefaultSuffix = QStringLiteral("orv");

QString qtPatterns(const QString& patterns)
{
    QStringList translated;
    // Several patterns of one entry are separated by ";".
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // Qt's "*.*" wants a dot in the name; here it means every file.
        translated << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return translated.join(QLatin1Char(' '));
}

// Options both dialogs share; set once, as the dialogs live as long as the window.
void setUpDialog(QFileDialog* dialog)
{
    // Qt's own dialog: the platform's native one may refuse a name that does not exist in open
    // mode and may match patterns by case.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The entries carry their descriptions with patterns already in them ("ORV (*.ORV)"); Qt's
    // own pattern part in parentheses would repeat them.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // "*.ORV" lists a.orv as well: names match regardless of letter case.
    QDir::Filters filters = dialog->filter();
    filters.setFlag(QDir::CaseSensitive, false);
    dialog->setFilter(filters);
    dialog->setFileMode(QFileDialog::AnyFile);
}

// Qt names the selected filter by the text it shows, which with hidden details is the
// description alone (later versions give the whole filter).
qsizetype selectedFilterIndex(const QFileDialog* dialog, const QString& filter)
{
    const QString selected = dialog->selectedNameFilter();
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] == selected) return i / 2;
    }
    return std::max<qsizetype>(0, dialog->nameFilters().indexOf(selected));
}

}  // namespace

QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + qtPatterns(parts[i + 1]) + QLatin1Char(')');
    return entries;
}

WindowFileDialogs::WindowFileDialogs(QWidget* window) : window_(window) {}

QFileDialog* WindowFileDialogs::SaveDialog1()
{
    if (saveDialog_) return saveDialog_;
    saveDialog_ = new QFileDialog(window_);
    setUpDialog(saveDialog_);
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    // An existing file is replaced without a question.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);
    saveDialog_->setDefaultSuffix(kDefaultSuffix);
    return saveDialog_;
}

QFileDialog* WindowFileDialogs::OpenDialog1()
{
    if (openDialog_) return openDialog_;
    openDialog_ = new QFileDialog(window_);
    setUpDialog(openDialog_);
    // AnyFile lets the user type the name of a missing file; the Open then reports it.
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    return openDialog_;
}

void WindowFileDialogs::prepareSaveDialog()
{
    SaveDialog1()->setWindowTitle(kSaveTitle);
    const QStringList filters = qtNameFilters(kSaveFilter);
    SaveDialog1()->setNameFilters(filters);  // selects the first
    SaveDialog1()->selectNameFilter(filters.value(saveFilterIndex_, filters.first()));
    SaveDialog1()->selectFile(kSaveOfferedName);
}

void WindowFileDialogs::prepareOpenDialog()
{
    const QStringList filters = qtNameFilters(kOpenFilter);
    OpenDialog1()->setNameFilters(filters);
    OpenDialog1()->selectNameFilter(filters.first());
    if (!lastOpenPath_.isEmpty()) OpenDialog1()->selectFile(lastOpenPath_);
}

std::optional<QString> WindowFileDialogs::askSavePath()
{
    prepareSaveDialog();
    if (execModal(*SaveDialog1()) != QDialog::Accepted) return std::nullopt;
    const QStringList files = SaveDialog1()->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    saveFilterIndex_ = selectedFilterIndex(SaveDialog1(), kSaveFilter);
    return files.first();
}

std::optional<QString> WindowFileDialogs::askOpenPath()
{
    prepareOpenDialog();
    if (execModal(*OpenDialog1()) != QDialog::Accepted) return std::nullopt;
    const QStringList files = OpenDialog1()->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    lastOpenPath_ = files.first();
    return lastOpenPath_;
}
