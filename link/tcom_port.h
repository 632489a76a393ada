#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>

#include "link/ecom_port.h"

// The serial port to the tracker: 4800 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, DTR and RTS held low, exclusive access, every byte (0 included) kept. Received bytes
// are read on the window thread, all that wait in one read, and handed on by `received`.
// Every failure throws EComPort.
class TComPort : public QObject {
    Q_OBJECT

public:
    static constexpr qint32 kBaudRate = 4800;

    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    const std::string& Port() const { return port_; }
    // Names the port that the next openPort opens; an open port stays open.
    void setPort(std::string name) { port_ = std::move(name); }
    bool Connected() const;

    void openPort();
    void closePort();

    // Writes the whole text and returns once the bytes have left the driver, or fails with
    // "WriteFile function failed" after 1000 ms plus 100 ms per byte. Blocks the caller.
    int sendText(std::string_view text);

    // The user picked a port: an entry naming the open device changes nothing; otherwise the
    // open port (if any) is closed, the name stored and the new port opened. A failed close
    // keeps the old port and name; a failed open leaves the port closed with the new name.
    void choosePort(const std::string& name);

Q_SIGNALS:
    // Each chunk of received bytes. A failure in a receiver is never shown: it would otherwise
    // interrupt the user for noise on the line.
    void received(const QByteArray& chunk);

    // The device went away while open (adapter unplugged); the port is now closed.
    void lineLost();

private:
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);
    void checkHangUp();
    void noticeLoss();
    void loseLine();
    void closeSerial();
    [[noreturn]] void failAndClose(ComPortOperation operation, int errorCode);
    int lastErrorCode() const;

    QSerialPort* serial_;
    std::string port_ = "COM1";
    bool lossPending_ = false;
    // Watches the open line for its hang-up (see serial_platform::openHangUpWatch); none while
    // closed or where the system offers no such watch.
    QSocketNotifier* hangUpWatch_ = nullptr;
};
