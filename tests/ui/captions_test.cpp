// The captions in the face the window uses on this system (ui/window_font_*.cpp): the window is
// built in that face, as the program builds it, and then every caption must fit its place.
#include <QFontDatabase>
#include <QLabel>

#include "tests/ui/window_fixture.h"
#include "ui/window_font.h"

TEST_F(WindowTest, EveryCaptionFitsItsPlaceInTheWindowsFace)
{
    // Qt's offscreen platform on Windows knows no face at all and measures every letter as a box.
    if (!QFontDatabase::families().contains(windowFont().family()))
        GTEST_SKIP() << "the face \"" << windowFont().family().toStdString() << "\" is not installed here";
    const QFont before = QApplication::font();
    QApplication::setFont(windowFont());
    form.reset();
    SetUp();
    form->show();
    for (QLabel* label : form->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
        EXPECT_EQ(label->font().family(), windowFont().family());
        EXPECT_EQ(label->font().pointSizeF(), windowFont().pointSizeF());
        // Sized to its text exactly as the caption itself would size it.
        EXPECT_EQ(label->size(), label->sizeHint());
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
        // No caption runs into a control or another caption beside it.
        for (QObject* object : label->parentWidget()->children()) {
            const auto* sibling = qobject_cast<QWidget*>(object);
            if (!sibling || sibling == label || !sibling->isVisible()) continue;
            EXPECT_FALSE(label->geometry().intersects(sibling->geometry()))
                << "overlaps " << sibling->objectName().toStdString() << ": the caption at " << label->x() << ","
                << label->y() << ", " << label->width() << " wide, the text wanting " << label->sizeHint().width()
                << "; " << sibling->objectName().toStdString() << " at " << sibling->x() << "," << sibling->y();
        }
    }
    QApplication::setFont(before);
}
