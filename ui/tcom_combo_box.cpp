#include "ui/tcom_combo_box.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "link/port_names.h"

TComComboBox::TComComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

TComComboBox::~TComComboBox()
{
    // The thread hands its list to this picker; it ends within one listing.
    if (!firstList_) return;
    firstList_->wait();
    delete firstList_;
}

void TComComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (!listed_) listInBackground();
}

void TComComboBox::listInBackground()
{
    listed_ = true;
    if (!lister) return;
    QPointer<TComComboBox> picker(this);
    firstList_ = QThread::create([picker, list = lister] {
        QList<PortEntry> entries = list();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [picker, entries = std::move(entries)] {
                if (picker) picker->setEntries(entries);
            },
            Qt::QueuedConnection);
    });
    connect(firstList_, &QThread::finished, this, [this] {
        firstList_->deleteLater();
        firstList_ = nullptr;
    });
    firstList_->start(QThread::LowPriority);
}

void TComComboBox::setEntries(QList<PortEntry> entries)
{
    sortPortEntries(entries);
    const QSignalBlocker quiet(this);
    clear();
    for (const PortEntry& entry : entries) {
        addItem(entry.name);
        setItemData(count() - 1, entry.description.isEmpty() ? entry.name : entry.description, Qt::ToolTipRole);
    }
    selectCurrentPort();
}

void TComComboBox::selectCurrentPort()
{
    const QSignalBlocker quiet(this);
    const std::string port = currentPort ? currentPort() : std::string();
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (samePortDevice(itemText(i).toStdString(), port)) found = i;
    setCurrentIndex(found);
}

void TComComboBox::showPopup()
{
    listed_ = true;
    if (lister) setEntries(lister());
    QComboBox::showPopup();
}
