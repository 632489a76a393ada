#pragma once

#include <QComboBox>

// The reference window's port picker: the form names our picker class, and here it is a plain
// drop-down list, with no port list behind it. Only the reference program has this folder on its
// include path, ahead of the sources.
class TComComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
};
