#include "ui/slot_box_accessible.h"

#include <QAccessibleWidget>
#include <QGroupBox>

namespace {

// A grouping named by its accessible name alone: Qt would name it by its title, or by the
// title of the box it sits in ("Poti").
class UnnamedBoxAccessible : public QAccessibleWidget {
public:
    explicit UnnamedBoxAccessible(QWidget* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* slotBoxInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QGroupBox") || !object || !object->isWidgetType()) return nullptr;
    const auto* box = static_cast<QWidget*>(object);
    if (!qobject_cast<const QGroupBox*>(box->parentWidget()) || !box->window()->inherits("TForm1")) return nullptr;
    return new UnnamedBoxAccessible(static_cast<QWidget*>(object));
}

}  // namespace

void installSlotBoxAccessibility()
{
    static const bool installed = (QAccessible::installFactory(slotBoxInterface), true);
    (void)installed;
}
