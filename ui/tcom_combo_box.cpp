#include "ui/tcom_combo_box.h"

#include "link/port_names.h"

TComComboBox::TComComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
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
    if (lister) setEntries(lister());
    QComboBox::showPopup();
}
