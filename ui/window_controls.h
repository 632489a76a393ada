#pragma once

#include "ui/config_controls.h"

namespace Ui {
class TForm1;
}

// The window's configuration controls as one table: each slot's path, frequency and pair of
// modulation buttons (the form numbers them out of slot order), the interval, TxDelay and the
// four symbols.
ConfigControls windowConfigControls(const Ui::TForm1& ui);
