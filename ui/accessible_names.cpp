/*
 * Fills in what assistive technology reads for the window's controls, joining captions already in
 * the form with fixed Slovenian texts. slotName gives the prefix that sets one slot's controls
 * apart from the next. Both the form and the ConfigControls pointers must be set up before the
 * call, since captions are read and widgets written through them.
 */
#include "ui/accessible_names.h"

#include <QLineEdit>
#include <QRadioButton>

#include "ui_main_window.h"

namespace {

void nameField(QWidget* field, const QString& name, const QString& description)
{
    field->setAccessibleName(name);
    field->setAccessibleDescription(description);
}

}  // namespace

QString slotName(int slotIndex)
{
    return QStringLiteral("Pot %1").arg(slotIndex + 1);
}

void nameControlsForScreenReaders(const Ui::TForm1& ui, const ConfigControls& config)
{
    for (int n = 0; n < kSlotCount; ++n) {
        const SlotControls& slot = config.slots[static_cast<std::size_t>(n)];
        // The trailing space is part of the prefix: n = 0 gives "Pot 1 ", so the path field is
        // named "Pot 1 Znak".
        const QString pot = slotName(n) + u' ';
        nameField(slot.path, pot + QStringLiteral("Znak"),
                  QStringLiteral("Klicni znaki z neobveznim SSID od 0 do 15, ločeni s presledki."));
        nameField(slot.frequency, pot + QStringLiteral("Frq"), QStringLiteral("Frekvenca, šest znakov."));
        slot.afsk->setAccessibleName(pot + slot.afsk->text());
        slot.manchester->setAccessibleName(pot + slot.manchester->text());
    }
    // Captions are copied at the time of the call; a label changed later does not rename its
    // field.
    nameField(config.beaconInterval, ui.Label9->text(),
              QStringLiteral("Sekunde med oddajami, od 15 do 765, shranjene v korakih po 3."));
    nameField(config.txDelay, ui.TxDelay->text(), QStringLiteral("Zakasnitev oddaje, celo število."));
    for (std::size_t i = 0; i < config.symbols.size(); ++i) {
        // One index serves both arrays, so kSwitchPositions must keep the order of config.symbols.
        const QString position = ui.Label24->text() + u' ' + QString::fromLatin1(kSwitchPositions[i]) + u' ';
        nameField(config.symbols[i].table, position + ui.Tabela->text(), QStringLiteral("En znak: tabela simbola."));
        nameField(config.symbols[i].symbol, position + ui.Simbol->text(), QStringLiteral("En znak: simbol."));
    }
    ui.ComComboBox1->setAccessibleName(QStringLiteral("Vrata"));
    nameField(ui.Edit13, ui.Label1->text(), QStringLiteral("Različica programa v sledilniku, kot jo pove branje."));
    nameField(ui.Edit28, QStringLiteral("Monitor"), QStringLiteral("Zadnje sporočilo, ki ga je poslal sledilnik."));
    ui.ProgressBar1->setAccessibleName(QStringLiteral("Napredek"));
}
