#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>

#include "link/port_list.h"
#include "link/transfer_session.h"
#include "ui/config_controls.h"
#include "ui/error_reporter.h"
#include "ui/screen_reader_announcer.h"
#include "ui/transfer_end_announcement.h"

class FileDialogs;
class WindowTransferHost;

namespace Ui {
class TForm1;
}

// The tool's one window. It holds the configuration in its controls and wires them to the
// transfer session (the serial line and the sequences with their timers, "Timer1" and "Timer2")
// and to the file commands; it keeps no logic of its own. Tests reach the controls through `ui`,
// and the session, its port and timers through findChild, as tools that look into a running
// program would.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    using PortLister = std::function<QList<PortEntry>()>;

    // `startPort` is opened once at start, silently ("COM1" for the program; tests give a line
    // of their own). `ports` lists the serial ports for the picker. `presenter` shows error
    // boxes in place of the modal box.
    explicit TForm1(std::string startPort, PortLister ports = listSerialPorts,
                    ErrorReporter::Presenter presenter = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers, in the order the tool has always declared them.
    void FormCreate();
    void Button1Click();  // Beri: read
    void ComDataPacket1Packet(const ReportEffect& effect);
    void FormClose();
    void Button2Click();  // Pisi: write
    // The session's timer "Timer1" ticks the read (TransferSession::readTick); this is the same
    // tick, for whoever drives a read by hand.
    void Timer1Timer();
    void Avtor1Click();  // About
    void Timer2Timer();  // one tick of the write now
    void ComComboBox1Change(const QString& portName);
    void Izhod1Click();      // Exit
    void ShraniKot1Click();  // Save As
    void Odpri1Click();      // Open
    void Preveri1Click();    // Verify: reads the tracker and compares it with the fields

    // What Open does once its dialog has given a path; a file named on the command line or
    // dropped on the window opens the same way.
    void openFile(const QString& path);

    // Tests answer the file dialogs through this seam.
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

    // The controls as the form lays them out.
    const std::unique_ptr<Ui::TForm1> ui;

    // The report the monitor line shows, as the tracker sent it: the line itself shows its
    // control bytes and bytes above 126 as \x0f and the like.
    const std::string& monitorReport() const { return monitorReport_; }

    ErrorReporter& errorReporter() { return reporter_; }
    const ScreenReaderAnnouncer& screenReader() const { return announcer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A file dragged onto the window opens as if chosen in Open's dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTypingRules();
    void connectHandlers();
    void startTransfer();
    // Beri, Pisi and Preveri, as buttons and menu items: one transfer at a time.
    void enableTransferCommands(bool enabled);
    void endRead(const ReadEnd& end);
    void endCheck(const ReadEnd& end);
    void endWrite(int failedSteps);
    void syncRadioFocus();
    void acceptFileDrops();

    std::string startPort_;
    ErrorReporter reporter_;
    TransferSession session_;
    // The serial line under the name the tool has always used.
    TComPort* ComPort1;
    ConfigControls config;
    std::unique_ptr<WindowTransferHost> transferHost_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    // The last report the tracker sent, bytes exact; the monitor line shows it visibly.
    std::string monitorReport_;
    // The end of a read or a write, told to a screen reader.
    ScreenReaderAnnouncer announcer_{this};
};
