#pragma once

#include <array>

#include "core/tracker_config.h"

class QLineEdit;
class QRadioButton;
class QString;

// Sets a text the program fills in (a read, an Open, the monitor line) so that its beginning
// shows, as a user reads it; a long path would otherwise show only its tail.
void setShownText(QLineEdit* edit, const QString& text);

// The configuration lives in the window's controls and nowhere else: these read the controls at
// the moment they are called and set them at once.
struct SlotControls {
    QLineEdit* path;
    QLineEdit* frequency;
    QRadioButton* afsk;        // "AFSK 1k2"
    QRadioButton* manchester;  // "MAN 2k4"
};

struct SymbolControls {
    QLineEdit* table;
    QLineEdit* symbol;
};

struct ConfigControls {
    std::array<SlotControls, kSlotCount> slots;
    QLineEdit* beaconInterval;
    QLineEdit* txDelay;
    std::array<SymbolControls, 4> symbols;  // switch positions "00", "01", "10", "11"

    PathSlot readSlot(int slotIndex) const;
    void setSlot(int slotIndex, const PathSlot& slot) const;
    TrackerParameters readParameters() const;
    void setParameters(const TrackerParameters& parameters) const;
    TrackerConfig readConfig() const;
    void setConfig(const TrackerConfig& config) const;
    void setModulation(int slotIndex, Modulation modulation) const;
};
