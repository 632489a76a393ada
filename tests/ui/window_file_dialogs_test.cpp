// The Save As and Open dialogs as a user meets them: their captions, filters, the files they list
// and what each remembers from its last use.
#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "core/config_file.h"
#include "core/tracker_config.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/modal_dialog.h"
#include "ui/qt_translation.h"
#include "ui/window_file_dialogs.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Runs `whileShown` inside the dialog's own event loop, then cancels the dialog if it is still
// open, so a dialog that refuses the answer fails the test instead of waiting for a user.
void whenShown(QFileDialog* dialog, std::function<void()> whileShown)
{
    QTimer::singleShot(0, dialog, [dialog, whileShown] {
        whileShown();
        if (dialog->isVisible()) dialog->reject();
    });
}

// What the dialog's Save or Open button does.
void confirm(QFileDialog* dialog)
{
    static_cast<QDialog*>(dialog)->accept();
}

class WindowFileDialogsTest : public WindowTest, public TemporaryFolder {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Gives the window a fresh set of its own dialogs, for a test that runs Save As or Open
    // through them.
    WindowFileDialogs& freshWindowDialogs()
    {
        auto dialogs = std::make_unique<WindowFileDialogs>(form.get());
        WindowFileDialogs& given = *dialogs;
        form->setFileDialogs(std::move(dialogs));
        return given;
    }
};

TEST(DialogFilters, TranslateToQtNameFilters)
{
    const struct {
        QString filter;
        QStringList qt;
    } rows[] = {
        {"ORV (*.ORV)|*.ORV|ALL (*.*)|*.*", {"ORV (*.ORV) (*.ORV)", "ALL (*.*) (*)"}},
        {"orv (*.orv)|*.orv|ALL (*.*)|*.*", {"orv (*.orv) (*.orv)", "ALL (*.*) (*)"}},
        {"Texts|*.txt;*.log", {"Texts (*.txt *.log)"}},
        {"Everything|*.*;*.orv", {"Everything (* *.orv)"}},
        {"", {}},
        {"No pattern", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter.toStdString());
        EXPECT_EQ(qtNameFilters(row.filter), row.qt);
    }
}

// The filter the dialog shows as selected.
QString shownFilter(QFileDialog* dialog)
{
    const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return combo ? combo->currentText() : QString();
}

QStringList shownFilters(QFileDialog* dialog)
{
    const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    if (combo)
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
}

TEST_F(WindowFileDialogsTest, DialogsAreSetUpBeforeEveryUse)
{
    WindowFileDialogs fileDialogs(form.get());
    QFileDialog* save = fileDialogs.SaveDialog1();
    QFileDialog* openDialog = fileDialogs.OpenDialog1();
    save->setDirectory(folder.path());
    fileDialogs.prepareSaveDialog();
    openDialog->setDirectory(folder.path());
    fileDialogs.prepareOpenDialog();

    EXPECT_EQ(save->windowTitle(), "Shrani kot...");
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(save->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(save->defaultSuffix(), "orv");
    EXPECT_THAT(shownFilters(save), ElementsAre("ORV (*.ORV)", "ALL (*.*)"));
    EXPECT_EQ(shownFilter(save), "ORV (*.ORV)");
    // The offered name, confirmed as it is, gets the default extension.
    EXPECT_THAT(save->selectedFiles(), ElementsAre(pathOf("brez_imena.orv")));

    QFileDialog plainOpen;
    plainOpen.setOption(QFileDialog::DontUseNativeDialog);
    plainOpen.setAcceptMode(QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog->windowTitle(), plainOpen.windowTitle());
    EXPECT_EQ(openDialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog->fileMode(), QFileDialog::AnyFile);  // a missing file's name is accepted
    EXPECT_TRUE(openDialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(openDialog->defaultSuffix(), "");
    EXPECT_THAT(shownFilters(openDialog), ElementsAre("orv (*.orv)", "ALL (*.*)"));
    EXPECT_EQ(shownFilter(openDialog), "orv (*.orv)");
}

TEST_F(WindowFileDialogsTest, DialogsListFilesRegardlessOfCaseAndAllMeansEveryFile)
{
    for (const char* name : {"a.orv", "B.ORV", "c.Orv", "noext", "d.txt"}) writeBytes(pathOf(name), "");
    WindowFileDialogs fileDialogs(form.get());
    fileDialogs.prepareSaveDialog();
    fileDialogs.prepareOpenDialog();

    const QStringList orvFiles{"B.ORV", "a.orv", "c.Orv"};
    const QStringList everyFile{"B.ORV", "a.orv", "c.Orv", "d.txt", "noext"};
    const struct {
        const char* name;
        QFileDialog* dialog;
        int filter;
        QStringList listed;
    } rows[] = {
        {"Save ORV", fileDialogs.SaveDialog1(), 0, orvFiles},
        {"Save ALL", fileDialogs.SaveDialog1(), 1, everyFile},
        {"Open orv", fileDialogs.OpenDialog1(), 0, orvFiles},
        {"Open ALL", fileDialogs.OpenDialog1(), 1, everyFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* model = row.dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        row.dialog->selectNameFilter(row.dialog->nameFilters().value(row.filter));
        row.dialog->setDirectory(folder.path());
        const auto listed = [&] {
            const QModelIndex root = model->index(folder.path());
            QStringList names;
            for (int i = 0; i < model->rowCount(root); ++i) names << model->fileName(model->index(i, 0, root));
            names.sort();
            return names;
        };
        // The model lists the folder in the background.
        (void)QTest::qWaitFor([&] { return listed() == row.listed; }, 5000);
        EXPECT_EQ(listed(), row.listed);
    }
}

TEST_F(WindowFileDialogsTest, SaveDialogAddsTheExtensionAndKeepsTheFilterOfTheLastConfirmedSave)
{
    QFileDialog* save = freshWindowDialogs().SaveDialog1();
    const QStringList filters = qtNameFilters("ORV (*.ORV)|*.ORV|ALL (*.*)|*.*");

    QStringList filterShown;
    QStringList nameShown;
    const auto show = [&](const std::function<void()>& answer) {
        whenShown(save, [&, answer] {
            filterShown << shownFilter(save);
            const auto* nameEdit = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            nameShown << (nameEdit ? nameEdit->text() : QStringLiteral("<no name edit>"));
            answer();
        });
        ui().ShraniKot1->trigger();
    };
    show([&] {
        save->selectNameFilter(filters[1]);
        save->selectFile(pathOf("typed"));
        confirm(save);
    });
    show([&] {
        save->selectNameFilter(filters[0]);
        save->reject();
    });
    show([&] { save->reject(); });

    EXPECT_THAT(filterShown, ElementsAre("ORV (*.ORV)", "ALL (*.*)", "ALL (*.*)"));
    EXPECT_THAT(nameShown, ElementsAre("brez_imena", "brez_imena", "brez_imena"));
    EXPECT_EQ(save->windowTitle(), "Shrani kot...");
    EXPECT_THAT(folderEntries(folder.path()), ElementsAre("typed.orv"));
    EXPECT_EQ(readBytes(pathOf("typed.orv")), writeConfigFile(defaultTrackerConfig()));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(WindowFileDialogsTest, OpenDialogAcceptsAMissingNameAndOffersTheLastChosenFile)
{
    QFileDialog* openDialog = freshWindowDialogs().OpenDialog1();
    const QStringList filters = qtNameFilters("orv (*.orv)|*.orv|ALL (*.*)|*.*");

    QStringList filterShown;
    QStringList fileShown;
    const auto show = [&](const std::function<void()>& answer) {
        whenShown(openDialog, [&, answer] {
            filterShown << shownFilter(openDialog);
            fileShown << openDialog->selectedFiles().value(0);
            answer();
        });
        ui().Odpri1->trigger();
        showQueuedBoxes();
    };
    show([&] {
        openDialog->selectNameFilter(filters[1]);
        openDialog->selectFile(pathOf("missing.orv"));
        confirm(openDialog);
    });
    EXPECT_THAT(errors, ElementsAre("File not found."));
    show([&] { openDialog->reject(); });

    EXPECT_THAT(filterShown, ElementsAre("orv (*.orv)", "orv (*.orv)"));
    EXPECT_EQ(fileShown.value(1), pathOf("missing.orv"));
    EXPECT_THAT(errors, ElementsAre("File not found."));
}

}  // namespace

// Qt's own texts of the dialogs, and of a box's buttons, in the window's language: a listener
// hears "Ime datoteke" and "Prekliči", never "File name" and "Cancel" beside "Shrani kot...".
TEST_F(WindowFileDialogsTest, DialogsSpeakSlovenian)
{
    ASSERT_TRUE(installQtTranslation(*QCoreApplication::instance()));
    WindowFileDialogs dialogs(form.get());
    dialogs.prepareOpenDialog();
    dialogs.prepareSaveDialog();
    for (QFileDialog* dialog : {dialogs.OpenDialog1(), dialogs.SaveDialog1()}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();  // Qt sets its texts as it shows the dialog
        QStringList texts;
        for (const auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
        for (const auto* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text() << button->toolTip() << button->accessibleName();
        const QStringList english = {"File &name:", "Files of type:", "Look in:", "Cancel", "&Open", "&Save",
                                     "Back", "Forward", "Parent Directory", "Create New Folder", "List View",
                                     "Detail View"};
        for (const QString& word : english) EXPECT_FALSE(texts.contains(word)) << word.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Prekliči"))) << texts.join(" | ").toStdString();
        dialog->hide();
    }
    EXPECT_EQ(dialogs.OpenDialog1()->windowTitle(), QStringLiteral("Odpri"));  // Qt's own title, in Slovenian
    EXPECT_EQ(dialogs.SaveDialog1()->windowTitle(), QStringLiteral("Shrani kot..."));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Napaka"), QStringLiteral("Besedilo"), QMessageBox::Ok);
    EXPECT_NE(box.button(QMessageBox::Ok)->text(), QStringLiteral("&OK"));
}

// Once a file dialog or a box closes, the window has the keyboard again, with or without a
// window manager to hand it back: a screen reader finds the active window and speaks the keys.
// A box is named by its text, which a screen reader says as the box opens, however short.
TEST_F(WindowFileDialogsTest, TheWindowHasTheKeyboardBackWhenADialogCloses)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QFileDialog* openDialog = freshWindowDialogs().OpenDialog1();
    const struct {
        const char* what;
        std::function<void()> close;
    } rows[] = {
        {"Open cancelled", [&] { openDialog->reject(); }},
        {"Open of a file", [&] { openDialog->selectFile(pathOf("club.orv")); confirm(openDialog); }},
    };
    writeBytes(pathOf("club.orv"), writeConfigFile(defaultTrackerConfig()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        bool dialogHadIt = false;
        whenShown(openDialog, [&] {
            dialogHadIt = QTest::qWaitFor([&] { return openDialog->isActiveWindow(); }, 5000);
            row.close();
        });
        ui().Odpri1->trigger();
        EXPECT_TRUE(dialogHadIt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000));
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("orvallo"), QStringLiteral("Invalid filename."),
                    QMessageBox::Ok, form.get());
    bool boxHadIt = false;
    QString described;  // the box's text as a screen reader reads it when the box opens
    QTimer::singleShot(0, &box, [&] {
        boxHadIt = QTest::qWaitFor([&] { return box.isActiveWindow(); }, 5000);
        described = QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name);
        box.accept();
    });
    execModal(box);
    EXPECT_TRUE(boxHadIt);
    EXPECT_EQ(described, QStringLiteral("Invalid filename."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000));
}
