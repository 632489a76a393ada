// The captions in the face the window uses on this system (ui/window_font_*.cpp).
#include <QLabel>

#include "tests/ui/window_fixture.h"
#include "ui/window_font.h"

TEST_F(WindowTest, EveryCaptionFitsItsPlace)
{
    QApplication::setFont(windowFont());
    form->show();
    for (QLabel* label : form->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }
}
