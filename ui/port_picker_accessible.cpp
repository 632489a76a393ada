#include "ui/port_picker_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

// A drop-down list named by its accessible name on every system, its value the entry shown and
// its one child the list that opens, as Qt's own drop-down lists have it.
class PortPickerAccessible : public QAccessibleWidget {
public:
    explicit PortPickerAccessible(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return picker()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == picker()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == showMenuAction() || actionName == pressAction()) {
            picker()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    QComboBox* picker() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* portPickerInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("TComComboBox") || !object || !object->isWidgetType()) return nullptr;
    return new PortPickerAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

void installPortPickerAccessibility()
{
    static const bool installed = (QAccessible::installFactory(portPickerInterface), true);
    (void)installed;
}
