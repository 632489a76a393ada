#include "ui/tcom_combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "link/port_names.h"
#include "ui/port_picker_accessible.h"

TComComboBox::TComComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    installPortPickerAccessibility();
}

TComComboBox::~TComComboBox()
{
    // The thread hands its list to this picker; it ends within one listing.
    if (!listing_) return;
    listing_->wait();
    delete listing_;
}

void TComComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (!listed_) listInBackground();
}

void TComComboBox::listInBackground()
{
    listed_ = true;
    if (!lister || listPending_) return;  // a list on its way is as fresh as a new one
    if (listing_) {
        // Its list has arrived, so the thread has ended or is about to.
        listing_->wait();
        delete listing_;
        listing_ = nullptr;
    }
    listPending_ = true;
    QPointer<TComComboBox> picker(this);
    listing_ = QThread::create([picker, list = lister] {
        QList<PortEntry> entries = list();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [picker, entries = std::move(entries)] {
                if (!picker) return;
                picker->listPending_ = false;
                picker->setEntries(entries);
                Q_EMIT picker->listed();
            },
            Qt::QueuedConnection);
    });
    listing_->start(QThread::LowPriority);
}

void TComComboBox::setEntries(QList<PortEntry> entries)
{
    sortPortEntries(entries);
    const QSignalBlocker quiet(this);
    // Rows are removed and inserted one by one, so the list's highlighted row and the selected
    // entry follow their ports.
    for (int row = count() - 1; row >= 0; --row) {
        const QString name = itemText(row);
        if (std::none_of(entries.begin(), entries.end(), [&](const PortEntry& e) { return e.name == name; }))
            removeItem(row);
    }
    for (int row = 0; row < entries.size(); ++row) {
        const PortEntry& entry = entries[row];
        if (row >= count() || itemText(row) != entry.name) insertItem(row, entry.name);
        // The adapter's name, where the system knows one; the port's own name is shown already.
        const QString& tip = entry.description;
        if (itemData(row, Qt::ToolTipRole).toString() != tip) setItemData(row, tip, Qt::ToolTipRole);
    }
    if (!view()->isVisible()) selectCurrentPort();
}

void TComComboBox::selectCurrentPort()
{
    const QSignalBlocker quiet(this);
    const std::string port = currentPort ? currentPort() : std::string();
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (samePortDevice(itemText(i).toStdString(), port)) found = i;
    setCurrentIndex(found);
    // A screen reader says the adapter's name with the port, as the entry's tooltip shows it.
    setAccessibleDescription(found < 0 ? QString() : itemData(found, Qt::ToolTipRole).toString());
}

void TComComboBox::showPopup()
{
    QComboBox::showPopup();
    tellOpenedEntry(this);
    listInBackground();
}
