#pragma once

#include <memory>
#include <string>

#include <QMainWindow>

#include "link/port_list.h"
#include "link/tcom_data_packet.h"
#include "ui/config_controls.h"

class QFileDialog;
class QTimer;
class TComPort;
class FileDialogs;
class WindowTransferHost;

namespace Ui {
class TForm1;
}

// The tool's one window. It holds the configuration in its controls and wires them, the timers
// and the serial port to the protocol and sequences of core/; it keeps no logic of its own.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // `ports` lists the serial ports for the picker; the list is taken while the window is created.
    explicit TForm1(std::function<QList<PortEntry>()> ports = listSerialPorts, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers, in the order the tool has always declared them.
    void FormCreate();
    void Button1Click();  // Beri: read
    void ComDataPacket1Packet(const std::string& packet);
    void FormClose();
    void Button2Click();  // Pisi: write
    void Timer1Timer();
    void Avtor1Click();  // About
    void Timer2Timer();
    void ComComboBox1Change(const QString& portName);
    void Izhod1Click();      // Exit
    void ShraniKot1Click();  // Save As
    void Odpri1Click();      // Open

    // Tests answer the file dialogs through this seam.
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

    Ui::TForm1* ui;
    TComPort* ComPort1;
    TComDataPacket ComDataPacket1;
    QTimer* Timer1;
    QTimer* Timer2;
    // The file dialogs, owned by the window and built on first use.
    QFileDialog* OpenDialog1();
    QFileDialog* SaveDialog1();
    int readStep = kIdle;
    int writeStep = kIdle;
    ConfigControls config;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kIdle = 8;

    void buildControlTables();
    void applyTypingRules();
    void connectHandlers();
    void startTransfer();
    void syncRadioFocus();

    std::unique_ptr<WindowTransferHost> transferHost_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};
