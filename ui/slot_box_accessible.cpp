#include "ui/slot_box_accessible.h"

#include <QAccessibleWidget>
#include <QGroupBox>

namespace {

const char* const kUnnamedProperty = "orvalloUnnamedSlotBox";

QAccessibleInterface* slotBoxInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QGroupBox") || !object || !object->property(kUnnamedProperty).toBool())
        return nullptr;
    // A plain widget's interface names it by its accessible name alone, never by its title.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

}  // namespace

void leaveSlotBoxUnnamed(QGroupBox* box)
{
    static const bool installed = (QAccessible::installFactory(slotBoxInterface), true);
    (void)installed;
    box->setProperty(kUnnamedProperty, true);
}
