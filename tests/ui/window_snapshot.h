#pragma once

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QRadioButton>

// What a user sees of the program at one moment: the texts of the main window's fields and the
// checked state of its radio buttons by their names, and every message box that is open. Both
// the probe inside a started program and the tests build it, so the two compare whole.
inline QJsonObject windowFields(const QWidget& window)
{
    QJsonObject fields;
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) fields[edit->objectName()] = edit->text();
    for (const QRadioButton* button : window.findChildren<QRadioButton*>())
        fields[button->objectName()] = button->isChecked();
    return fields;
}

inline QJsonObject applicationSnapshot()
{
    QJsonObject snapshot;
    QJsonArray boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (const auto* box = qobject_cast<QMessageBox*>(widget)) {
            boxes.append(QJsonObject{{"title", box->windowTitle()}, {"text", box->text()},
                                     {"critical", box->icon() == QMessageBox::Critical}});
        } else if (qobject_cast<QMainWindow*>(widget)) {
            snapshot["fields"] = windowFields(*widget);
        }
    }
    snapshot["boxes"] = boxes;
    return snapshot;
}
