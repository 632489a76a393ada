/*
 * Forwards a transfer's progress to the bar and its field reads to the configuration controls,
 * which are held by reference and must outlive the host.
 */
#include "ui/window_transfer_host.h"

#include <algorithm>

#include <QLineEdit>
#include <QProgressBar>

#include "ui/config_controls.h"
#include "ui/text_bytes.h"

void WindowTransferHost::setProgress(int position)
{
    // The last step is one past the bar's range; it shows full.
    widgets_.progressBar->setValue(std::clamp(position, 0, widgets_.progressBar->maximum()));
}

void WindowTransferHost::finishTransfer()
{
    // Hidden before the reset, so the bar is not seen dropping to zero.
    widgets_.progressBar->hide();
    widgets_.progressBar->setValue(0);
}

std::string WindowTransferHost::beaconIntervalText()
{
    return toBytes(widgets_.beaconInterval->text());
}

void WindowTransferHost::setBeaconIntervalText(const std::string& text)
{
    // Set by the program, so the typing rules leave it unchanged.
    widgets_.beaconInterval->setText(fromBytes(text));
}

PathSlot WindowTransferHost::readSlot(int slotIndex)
{
    return config_.readSlot(slotIndex);
}

TrackerParameters WindowTransferHost::readParameters()
{
    return config_.readParameters();
}
