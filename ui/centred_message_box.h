#pragma once

#include <QMessageBox>

// A message box that stands centred on its screen. Qt places a box before it has its final
// size, which leaves it off centre; this one moves once it is shown at that size.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};
