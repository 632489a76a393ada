#pragma once

#include <QString>

#include "ui/config_controls.h"

namespace Ui {
class TForm1;
}

// What a screen reader says for each control (over AT-SPI on Linux, UI Automation on Windows): a
// name unique in the window in the window's own words, its slot or switch position and its
// caption, and for each field one sentence on what it takes.
void nameControlsForScreenReaders(const Ui::TForm1& ui, const ConfigControls& config);

// A slot as the window names it to the user: "Pot 3" for slot index 2.
QString slotName(int slotIndex);
