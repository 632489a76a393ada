#include "ui/window_transfer_host.h"

#include <algorithm>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "link/tcom_port.h"
#include "ui/text_bytes.h"
#include "ui/tform1.h"
#include "ui_main_window.h"

void WindowTransferHost::setProgress(int position)
{
    // The last step is one past the bar's range; it shows full.
    form_.ui->ProgressBar1->setValue(std::clamp(position, 0, form_.ui->ProgressBar1->maximum()));
}

void WindowTransferHost::finishTransfer()
{
    form_.ui->Button1->setEnabled(true);
    form_.ui->Button2->setEnabled(true);
    form_.ui->ProgressBar1->hide();
    form_.ui->ProgressBar1->setValue(0);
}

void WindowTransferHost::sendText(const std::string& command)
{
    form_.ComPort1->sendText(command);
}

std::string WindowTransferHost::beaconIntervalText()
{
    return toBytes(form_.config.beaconInterval->text());
}

void WindowTransferHost::setBeaconIntervalText(const std::string& text)
{
    form_.config.beaconInterval->setText(fromBytes(text));
}

PathSlot WindowTransferHost::readSlot(int slotIndex)
{
    return form_.config.readSlot(slotIndex);
}

TrackerParameters WindowTransferHost::readParameters()
{
    return form_.config.readParameters();
}
