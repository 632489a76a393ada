#include "ui/tform1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>

#include "core/config_comparison.h"
#include "core/config_file.h"
#include "core/missing_reports.h"
#include "core/transfer_steps.h"
#include "core/visible_bytes.h"
#include "storage/configuration_files.h"
#include "ui/accessible_names.h"
#include "ui/caption_layout.h"
#include "ui/centred_message_box.h"
#include "ui/file_dialogs.h"
#include "ui/field_names.h"
#include "ui/file_drop.h"
#include "ui/line_edit_accessible.h"
#include "ui/slot_box_accessible.h"
#include "ui/text_bytes.h"
#include "ui/transfer_outcome_text.h"
#include "ui/typing_rules.h"
#include "ui/window_controls.h"
#include "ui/window_file_dialogs.h"
#include "ui/window_transfer_host.h"
#include "ui/modal_dialog.h"
#include "ui_main_window.h"

TForm1::TForm1(std::string startPort, PortLister ports, ErrorReporter::Presenter presenter, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      startPort_(std::move(startPort)),
      reporter_(this, std::move(presenter)),
      session_({}, this),
      ComPort1(&session_.port())
{
    // Before any control exists: Qt keeps the first accessible interface it makes for each.
    installLineEditAccessibility();
    installSlotBoxAccessibility();
    ui->setupUi(this);
    fitCaptions(this);
    ui->ProgressBar1->raise();  // in front of the slot boxes
    config = windowConfigControls(*ui);
    nameControlsForScreenReaders(*ui, config);
    applyTypingRules();
    transferHost_ = std::make_unique<WindowTransferHost>(TransferWidgets{ui->ProgressBar1, ui->Edit9}, config);

    ui->ComComboBox1->lister = std::move(ports);
    ui->ComComboBox1->currentPort = [this] { return ComPort1->Port(); };

    // What the session tells of the line and the transfers, each to the handler named for it.
    connect(&session_, &TransferSession::reportArrived, this, &TForm1::ComDataPacket1Packet);
    connect(&session_, &TransferSession::readEnded, this, &TForm1::endRead);
    connect(&session_, &TransferSession::checkEnded, this, &TForm1::endCheck);
    connect(&session_, &TransferSession::writeEnded, this, &TForm1::endWrite);
    connect(&session_, &TransferSession::stepFailed, this,
            [this](std::exception_ptr failure) { reporter_.report(std::move(failure)); });
    connectHandlers();
    acceptFileDrops();

    // A default longer than its field shows its beginning too.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setCursorPosition(0);
    FormCreate();
    fileDialogs_ = std::make_unique<WindowFileDialogs>(this);
}

TForm1::~TForm1() = default;

void TForm1::applyTypingRules()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>()) allowAnyLength(edit);
    ::applyTypingRules(config);

    // Tab enters a slot's pair of radio buttons at its checked one only.
    for (const SlotControls& slot : config.slots) {
        for (QRadioButton* button : {slot.afsk, slot.manchester})
            connect(button, &QRadioButton::toggled, this, &TForm1::syncRadioFocus);
    }
    syncRadioFocus();
}

void TForm1::syncRadioFocus()
{
    for (const SlotControls& slot : config.slots) {
        for (QRadioButton* button : {slot.afsk, slot.manchester})
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm1::connectHandlers()
{
    ErrorReporter& reporter = reporter_;
    reporter.connectGuarded(ui->Button1, &QPushButton::clicked, [this] { Button1Click(); });
    reporter.connectGuarded(ui->Beri1, &QAction::triggered, [this] { Button1Click(); });
    reporter.connectGuarded(ui->Button2, &QPushButton::clicked, [this] { Button2Click(); });
    reporter.connectGuarded(ui->Pisi1, &QAction::triggered, [this] { Button2Click(); });
    reporter.connectGuarded(ui->Preveri1, &QAction::triggered, [this] { Preveri1Click(); });
    reporter.connectGuarded(ui->Avtor1, &QAction::triggered, [this] { Avtor1Click(); });
    reporter.connectGuarded(ui->Izhod1, &QAction::triggered, [this] { Izhod1Click(); });
    reporter.connectGuarded(ui->ShraniKot1, &QAction::triggered, [this] { ShraniKot1Click(); });
    reporter.connectGuarded(ui->Odpri1, &QAction::triggered, [this] { Odpri1Click(); });
    reporter.connectGuarded(ui->ComComboBox1, &QComboBox::activated,
                            [this](int index) { ComComboBox1Change(ui->ComComboBox1->itemText(index)); });
}

void TForm1::FormCreate()
{
    ComPort1->setPort(startPort_);
    try {
        ComPort1->openPort();
    } catch (const EComPort&) {
        // No tracker on the default port is normal at start; the user picks the port.
    }
    ui->ComComboBox1->selectCurrentPort();
}

void TForm1::FormClose()
{
    if (ComPort1->Connected()) ComPort1->closePort();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A failing close shows its box over the window; once it is dismissed the window goes and,
    // with it, the program.
    reporter_.runShowingAtOnce([this] { FormClose(); });
    event->accept();
}

void TForm1::startTransfer()
{
    ui->ProgressBar1->show();
    // Qt would pass the focus of a disabled button on as if by Tab, which selects the whole
    // monitor line; pass it on plainly instead.
    QWidget* focused = focusWidget();
    if (focused == ui->Button1 || focused == ui->Button2) {
        QWidget* next = focused->nextInFocusChain();
        while (next != focused && (next == ui->Button1 || next == ui->Button2 || !next->isEnabled() ||
                                   !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        next->setFocus(Qt::OtherFocusReason);
    }
    enableTransferCommands(false);
}

void TForm1::enableTransferCommands(bool enabled)
{
    // A read started during a write would fill the fields the write has yet to send with the
    // tracker's old values; so neither starts while the other runs.
    for (QWidget* button : {static_cast<QWidget*>(ui->Button1), static_cast<QWidget*>(ui->Button2)})
        button->setEnabled(enabled);
    for (QAction* item : {ui->Beri1, ui->Pisi1, ui->Preveri1}) item->setEnabled(enabled);
}

void TForm1::Button1Click()
{
    session_.startRead(*transferHost_);
    ui->Edit13->setText(QStringLiteral("Ver"));
    startTransfer();
}

void TForm1::endRead(const ReadEnd& end)
{
    enableTransferCommands(true);
    // The version field shows "Ver" from the read's start until a parameter report sets it.
    const QString version = end.reports.parameters ? ui->Edit13->text() : QString();
    // A read none of whose requests went out has said so step by step already.
    const QString outcome = end.failedSteps < kTransferSteps
                                ? readOutcomeText(end.missing, end.failedSteps, version)
                                : QString();
    // A box's text is spoken as the box opens; told once, there.
    if (!outcome.isEmpty())
        reporter_.tell(outcome, true);
    else
        announcer_.announce(transferEndText(TransferKind::Read, end.failedSteps, version));
}

void TForm1::Button2Click()
{
    session_.startWrite(*transferHost_);
    startTransfer();
}

void TForm1::endWrite(int failedSteps)
{
    enableTransferCommands(true);
    announcer_.announce(transferEndText(TransferKind::Write, failedSteps));
}

void TForm1::Preveri1Click()
{
    session_.startCheck(*transferHost_);
    startTransfer();
}

void TForm1::endCheck(const ReadEnd& end)
{
    enableTransferCommands(true);
    if (end.failedSteps == kTransferSteps) {
        // No request went out, and each step has said so in its box.
        announcer_.announce(transferEndText(TransferKind::Check, end.failedSteps));
        return;
    }
    // Against the fields as they are now: what a Pisi would send from here.
    const PartialComparison comparison = compareWhatCame(config.readConfig(), end.reports);
    const bool allMatch = comparison.differences.empty() && comparison.unwritable.empty() && comparison.missing.none();
    // A box's text is spoken as the box opens; told once, there.
    reporter_.tell(checkOutcomeText(comparison, end.failedSteps,
                                    [this](int lineIndex) { return fieldName(config, lineIndex); }),
                   !allMatch);
}

void TForm1::Timer1Timer()
{
    session_.readTick();
}

void TForm1::Timer2Timer()
{
    session_.writeTick();
}

void TForm1::ComDataPacket1Packet(const ReportEffect& effect)
{
    monitorReport_ = effect.reportText;
    // Control bytes shown as \x0f and the like, the same to the eye and to a screen reader.
    setShownText(ui->Edit28, fromBytes(visibleBytes(effect.reportText)));
    if (effect.parameters) {
        setShownText(ui->Edit13, fromBytes(effect.parameters->firmwareVersion));
        config.setParameters(effect.parameters->parameters);
    }
    if (effect.slot) config.setSlot(effect.slot->slotIndex, effect.slot->slot);
}

void TForm1::ComComboBox1Change(const QString& portName)
{
    try {
        ComPort1->choosePort(portName.toStdString());
    } catch (...) {
        ui->ComComboBox1->selectCurrentPort();
        throw;
    }
    ui->ComComboBox1->selectCurrentPort();
}

void TForm1::Avtor1Click()
{
    CentredMessageBox box(QMessageBox::NoIcon, ErrorReporter::title(), QStringLiteral("Orvallo   Q1ABC - Velkor"),
                          QMessageBox::Ok);
    execModal(box);
}

void TForm1::Izhod1Click()
{
    // Ends the event loop at once; quit() would close the window first and run FormClose.
    QCoreApplication::exit(0);
}

void TForm1::setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    fileDialogs_ = std::move(dialogs);
}

void TForm1::ShraniKot1Click()
{
    const std::optional<QString> path = fileDialogs_->askSavePath();
    if (!path) return;
    // One snapshot of the fields, taken after the dialog closed: timer steps and reports may
    // have changed them while it was open.
    saveConfiguration(*path, config.readConfig());
}

void TForm1::Odpri1Click()
{
    const std::optional<QString> path = fileDialogs_->askOpenPath();
    if (!path) return;
    openFile(*path);
}

void TForm1::openFile(const QString& path)
{
    // Every line is read before any field changes, so a failed read leaves the window as it was.
    config.setConfig(openConfiguration(path).config);
}

// Only a drag that carries exactly one local file is taken; anything else is refused at the
// window's edge, without a box, and the pointer shows it.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFile(event->mimeData()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = droppedFile(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    acceptAsCopy(*event);
    // A failure shows its box once the drop has ended, so the program the file came from is
    // not kept waiting for its answer.
    reporter_.run([this, &path] { openFile(*path); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Tab into the monitor line leaves its text unselected. Nobody types over it, and a selection
    // made as the focus comes is told to a screen reader before the line itself, which then says
    // the report a second time, "selected".
    if (watched == ui->Edit28 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(watched, &plain);
            return true;
        }
    }
    // A text field would take a dragged file as the text of its name; refused there, the drag
    // goes on to the window, which opens the file wherever on it it is dropped.
    if (event->type() == QEvent::DragEnter && static_cast<QDragEnterEvent*>(event)->mimeData()->hasUrls()) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::acceptFileDrops()
{
    setAcceptDrops(true);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
}
