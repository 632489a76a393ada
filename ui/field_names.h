#pragma once

#include <QString>

#include "ui/config_controls.h"

// A configuration field (numbered as a configuration file's lines, core/config_fields.h) as the
// window names it to a screen reader: "Pot 3 Frq", "Oddaj vsakih", "SW7 SW8 01 Simbol"; a slot's
// modulation by its slot's box, "Pot 3", whose pair of buttons holds it.
QString fieldName(const ConfigControls& config, int lineIndex);
