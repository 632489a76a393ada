/*
 * Moves the tracker configuration between its structs and the window's controls, keeping no copy.
 * The whole-configuration calls are built from the slot and parameter ones, and text passes
 * through toBytes and fromBytes without any range or format check here. The setters can be const
 * because they change only the widgets pointed to.
 */
#include "ui/config_controls.h"

#include <QLineEdit>
#include <QRadioButton>

#include "ui/text_bytes.h"

void setShownText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // setText leaves the cursor at the end, so it has to be moved after the text is set.
    edit->setCursorPosition(0);
}

PathSlot ConfigControls::readSlot(int slotIndex) const
{
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and is caught
    // too.
    const SlotControls& c = slots.at(static_cast<std::size_t>(slotIndex));
    // A slot's modulation is its "MAN 2k4" button alone.
    return {toBytes(c.path->text()), toBytes(c.frequency->text()),
            c.manchester->isChecked() ? Modulation::Manchester2400 : Modulation::Afsk1200};
}

void ConfigControls::setModulation(int slotIndex, Modulation modulation) const
{
    // Only the wanted button is checked; its partner goes off through the pair's exclusivity.
    const SlotControls& c = slots.at(static_cast<std::size_t>(slotIndex));
    (modulation == Modulation::Manchester2400 ? c.manchester : c.afsk)->setChecked(true);
}

void ConfigControls::setSlot(int slotIndex, const PathSlot& slot) const
{
    const SlotControls& c = slots.at(static_cast<std::size_t>(slotIndex));
    setModulation(slotIndex, slot.modulation);
    setShownText(c.path, fromBytes(slot.path));
    setShownText(c.frequency, fromBytes(slot.frequency));
}

TrackerParameters ConfigControls::readParameters() const
{
    TrackerParameters parameters;
    parameters.beaconInterval = toBytes(beaconInterval->text());
    parameters.txDelay = toBytes(txDelay->text());
    for (std::size_t i = 0; i < symbols.size(); ++i)
        parameters.symbols[i] = {toBytes(symbols[i].table->text()), toBytes(symbols[i].symbol->text())};
    return parameters;
}

void ConfigControls::setParameters(const TrackerParameters& parameters) const
{
    setShownText(beaconInterval, fromBytes(parameters.beaconInterval));
    setShownText(txDelay, fromBytes(parameters.txDelay));
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        setShownText(symbols[i].table, fromBytes(parameters.symbols[i].tableChar));
        setShownText(symbols[i].symbol, fromBytes(parameters.symbols[i].symbolChar));
    }
}

TrackerConfig ConfigControls::readConfig() const
{
    TrackerConfig config;
    for (int i = 0; i < kSlotCount; ++i) config.slots[static_cast<std::size_t>(i)] = readSlot(i);
    config.parameters = readParameters();
    return config;
}

void ConfigControls::setConfig(const TrackerConfig& config) const
{
    // Every field is overwritten, also by empty strings, so earlier typing is lost.
    for (int i = 0; i < kSlotCount; ++i) setSlot(i, config.slots[static_cast<std::size_t>(i)]);
    setParameters(config.parameters);
}
