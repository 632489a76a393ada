#include "link/tcom_port.h"

#include "link/port_names.h"
#include "link/serial_platform.h"

namespace {

serial_platform::Handle handleOf(const QSerialPort* serial)
{
    return serial_platform::handleOf(serial->handle());
}

}  // namespace

TComPort::TComPort(QObject* parent) : QObject(parent), serial_(new QSerialPort(this))
{
    connect(serial_, &QSerialPort::readyRead, this, &TComPort::readAvailable);
    connect(serial_, &QSerialPort::errorOccurred, this, &TComPort::handleError);
}

TComPort::~TComPort()
{
    closeSerial();
}

// Every close goes through here, so that the watch never outlives the descriptor it copies.
void TComPort::closeSerial()
{
    if (hangUpWatch_) {
        const auto watch = static_cast<serial_platform::Handle>(hangUpWatch_->socket());
        delete hangUpWatch_;
        hangUpWatch_ = nullptr;
        serial_platform::closeHangUpWatch(watch);
    }
    if (serial_->isOpen()) serial_->close();
}

bool TComPort::Connected() const
{
    return serial_->isOpen();
}

// Qt reports its own error kinds; the number the user reads is the system's. The system still
// holds it right after the failing call, and a kind stands in where it does not.
int TComPort::lastErrorCode() const
{
    if (const int code = serial_platform::lastSystemError()) return code;
    using serial_platform::Failure;
    switch (serial_->error()) {
    case QSerialPort::DeviceNotFoundError: return failureCode(Failure::NotFound);
    case QSerialPort::PermissionError: return failureCode(Failure::Permission);
    case QSerialPort::OpenError: return failureCode(Failure::Busy);
    case QSerialPort::NotOpenError: return failureCode(Failure::NotOpen);
    case QSerialPort::TimeoutError: return failureCode(Failure::TimedOut);
    default: return failureCode(Failure::Other);
    }
}

void TComPort::failAndClose(ComPortOperation operation, int errorCode)
{
    closeSerial();
    serial_->clearError();
    throw EComPort(operation, errorCode);
}

void TComPort::openPort()
{
    if (Connected()) return;
    const std::string device = portDevicePath(port_);
    serial_->setPortName(QString::fromLocal8Bit(device));
    serial_platform::clearSystemError();
    if (!serial_->open(QIODevice::ReadWrite)) {
        using serial_platform::OpenRefusal;
        const QSerialPort::SerialPortError kind = serial_->error();
        const OpenRefusal refusal = kind == QSerialPort::PermissionError       ? OpenRefusal::Permission
                                    : kind == QSerialPort::DeviceNotFoundError ? OpenRefusal::NotFound
                                                                               : OpenRefusal::Other;
        const int code = serial_platform::openFailureCode(refusal, device.c_str(), lastErrorCode());
        serial_->clearError();
        throw EComPort(ComPortOperation::Open, code);
    }
    lossPending_ = false;

    serial_platform::clearSystemError();
    if (!serial_->setBaudRate(kBaudRate) || !serial_->setDataBits(QSerialPort::Data8) ||
        !serial_->setParity(QSerialPort::NoParity) || !serial_->setStopBits(QSerialPort::OneStop) ||
        !serial_->setFlowControl(QSerialPort::NoFlowControl))
        failAndClose(ComPortOperation::SetCommState, lastErrorCode());

    // Linux raises DTR and RTS when a tty opens; the tracker's cable wants both low. A line that
    // has no modem lines at all (a pseudo-terminal, some USB adapters) refuses these two calls
    // and still carries data perfectly, so that refusal alone is passed over.
    auto lower = [this](bool done) {
        if (done) return;
        if (serial_->error() != QSerialPort::UnsupportedOperationError &&
            !serial_platform::lacksModemLines(serial_platform::lastSystemError()))
            failAndClose(ComPortOperation::SetCommState, lastErrorCode());
        serial_->clearError();
    };
    serial_platform::clearSystemError();
    lower(serial_->setDataTerminalReady(false));
    serial_platform::clearSystemError();
    lower(serial_->setRequestToSend(false));

    // Bytes the driver held from before the open are not the tracker's answers to us.
    serial_->clear(QSerialPort::Input);
    serial_->clearError();

    const serial_platform::Handle watch = serial_platform::openHangUpWatch(handleOf(serial_));
    if (watch >= 0) {
        hangUpWatch_ = new QSocketNotifier(static_cast<qintptr>(watch), QSocketNotifier::Read, this);
        connect(hangUpWatch_, &QSocketNotifier::activated, this, &TComPort::checkHangUp);
    }
}

void TComPort::closePort()
{
    if (!Connected()) return;
    // A line that has gone cannot be purged; it is closed all the same.
    if (!serial_platform::lineHungUp(handleOf(serial_))) {
        serial_platform::clearSystemError();
        if (!serial_->clear(QSerialPort::AllDirections)) {
            const int code = lastErrorCode();
            serial_->clearError();
            throw EComPort(ComPortOperation::Purge, code);
        }
    }
    closeSerial();
    serial_->clearError();
    lossPending_ = false;
}

int TComPort::sendText(std::string_view text)
{
    if (!Connected()) throw EComPort(ComPortOperation::Write, serial_platform::failureCode(serial_platform::Failure::NotOpen));
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(1000 + 100 * static_cast<long long>(text.size()));
    const int code = serial_platform::writeAndDrain(handleOf(serial_), text, deadline);
    if (code != 0) throw EComPort(ComPortOperation::Write, code);
    return static_cast<int>(text.size());
}

void TComPort::choosePort(const std::string& name)
{
    if (Connected() && samePortDevice(name, port_)) return;
    closePort();
    port_ = name;
    openPort();
}

void TComPort::readAvailable()
{
    const QByteArray chunk = serial_->readAll();
    if (chunk.isEmpty()) return;
    try {
        Q_EMIT received(chunk);
    } catch (...) {
        // Received bytes come from outside; a failure handling them must not stop the program.
    }
}

void TComPort::handleError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    // Qt 6.4 reports a zero-length read as a read error, and on a hung-up line it does so without
    // end. Only a descriptor that shows the hang-up means the line is lost; close once, after Qt
    // has left its reading code.
    if (lossPending_) return;
    if (error == QSerialPort::ResourceError || serial_platform::lineHungUp(handleOf(serial_))) {
        noticeLoss();
        return;
    }
    serial_->clearError();
}

// The watch wakes when bytes arrive (Qt reads them) and when the line hangs up, whether or not Qt
// reports anything then.
void TComPort::checkHangUp()
{
    if (lossPending_ || !serial_->isOpen()) return;
    if (serial_platform::lineHungUp(handleOf(serial_))) noticeLoss();
}

void TComPort::noticeLoss()
{
    lossPending_ = true;
    // A hung-up line stays ready; the watch is quiet from here until the close.
    if (hangUpWatch_) hangUpWatch_->setEnabled(false);
    QMetaObject::invokeMethod(this, &TComPort::loseLine, Qt::QueuedConnection);
}

void TComPort::loseLine()
{
    if (!lossPending_) return;
    lossPending_ = false;
    if (!serial_->isOpen()) return;
    closeSerial();
    serial_->clearError();
    Q_EMIT lineLost();
}
