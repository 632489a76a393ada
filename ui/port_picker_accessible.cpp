#include "ui/port_picker_accessible.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

#include "ui/text_items.h"

namespace {

// A drop-down list named by its accessible name on every system, its value the entry shown and
// its one child the list that opens, as Qt's own drop-down lists have it. The entry shown is also
// its read-only text: a screen reader over AT-SPI takes a drop-down list's value from the
// selection of its list, which Qt 6.4 does not offer there, or else from its text.
class PortPickerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PortPickerAccessible(QComboBox* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return picker()->currentText();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: the entry shown, with no caret, selection or formatting.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = picker()->currentText();
        const int start = std::clamp(startOffset, 0, int(shown.size()));
        return shown.mid(start, std::max(0, std::clamp(endOffset, 0, int(shown.size())) - start));
    }
    int characterCount() const override { return int(picker()->currentText().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        return answerTextItem(picker()->currentText(), offset, 0, boundary, TextItemPlace::Before, startOffset,
                              endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        return answerTextItem(picker()->currentText(), offset, 0, boundary, TextItemPlace::At, startOffset,
                              endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        return answerTextItem(picker()->currentText(), offset, 0, boundary, TextItemPlace::After, startOffset,
                              endOffset);
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        // One run over the whole text: a reader joins runs and would stop at an empty one.
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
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

void tellOpenedEntry(QComboBox* picker)
{
    QAbstractItemView* list = picker->view();
    const QModelIndex entry = list->currentIndex();
    if (!QAccessible::isActive() || !entry.isValid() || !list->isVisible()) return;
    // A list's entries are its accessible children, one a row.
    QAccessibleEvent event(list, QAccessible::Focus);
    event.setChild(entry.row());
    QAccessible::updateAccessibility(&event);
}
