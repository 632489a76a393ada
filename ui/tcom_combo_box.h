#pragma once

#include <functional>
#include <string>

#include <QComboBox>

#include "link/port_list.h"

class QThread;

// The port picker: a drop-down list of the system's serial ports, without an edit field. It
// never changes the port itself; the window does on `activated`. The list is filled again each
// time it opens, so an adapter plugged in after start shows up.
//
// Listing the ports opens every tty device on the machine, which costs more than building the
// whole window; so the first list is read on a thread of low priority once the picker has first
// been painted, and the picker shows the port in use as soon as the list is there.
class TComComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComComboBox(QWidget* parent = nullptr);
    ~TComComboBox() override;

    // Where the entries come from; the window sets it.
    std::function<QList<PortEntry>()> lister;
    // The port in use, whose entry is selected; the window sets it.
    std::function<std::string()> currentPort;

    // Shows these entries, sorted by name, and selects the one naming the port in use, or none.
    void setEntries(QList<PortEntry> entries);
    void selectCurrentPort();

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void listInBackground();

    bool listed_ = false;          // a list has been shown, or is being read
    QThread* firstList_ = nullptr;  // reading the first list
};
