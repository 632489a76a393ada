#pragma once

#include <functional>
#include <string>

#include <QComboBox>

#include "link/port_list.h"

class QThread;

// The port picker: a drop-down list of the system's serial ports, without an edit field. It
// never changes the port itself; the window does on `activated`. The list is read again each
// time it opens, so an adapter plugged in after start shows up.
//
// Listing the ports opens every tty device on the machine, which costs more than building the
// whole window; so every list is read on a thread of low priority: the first once the picker has
// first been painted, the next ones when it opens. An open list is never rebuilt under the mouse:
// an equal list changes nothing, a different one is merged in place, and the highlighted port
// stays highlighted while it is there.
class TComComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComComboBox(QWidget* parent = nullptr);
    ~TComComboBox() override;

    // Where the entries come from; the window sets it.
    std::function<QList<PortEntry>()> lister;
    // The port in use, whose entry is selected; the window sets it.
    std::function<std::string()> currentPort;

    // Shows these entries, sorted by name: entries already shown stay where they are in the
    // list, the others are removed or put in their places. While the list is closed the entry
    // naming the port in use is selected, or none; its tooltip is the picker's accessible
    // description.
    void setEntries(QList<PortEntry> entries);
    void selectCurrentPort();

    void showPopup() override;

Q_SIGNALS:
    // A list read in the background has been shown.
    void listed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void listInBackground();

    bool listed_ = false;         // a list has been shown, or is being read
    QThread* listing_ = nullptr;  // reading a list, or done with it
    bool listPending_ = false;    // a list is being read and has not arrived yet
};
