#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Qt's Slovenian translation names the standard buttons ("Cancel", "OK", "Save") where Qt 5
// asked for them, under the button box; Qt 6 asks under the platform theme. The same words,
// looked up where they stand.
class QtSlovenian : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
        return text;
    }
};

}  // namespace

bool installQtTranslation(QCoreApplication& application)
{
    auto* translator = new QtSlovenian(&application);
    if (translator->load(QStringLiteral("qt_sl"), QStringLiteral(":/translations")))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}
