#pragma once

#include <functional>

#include <QString>

#include "core/config_comparison.h"
#include "core/missing_reports.h"

// What the window tells, in its own words, at the end of a read or a check of the tracker; the
// same text goes into the box and to a screen reader.

// "Sledilnik ni poslal poročila za pot 3." and that those fields kept what they held; empty when
// every report came.
QString readOutcomeText(const MissingReports& missing);

// Each field the tracker holds differently from what a write of the window's fields would leave
// ("Pot 3 Frq: v oknu 144390, v sledilniku 144800"), the first ten of them and how many more, or
// that the fields compared match; then each field the write refuses, with the write's own
// message; then the reports that did not come. `name` names a field by its line index.
QString checkOutcomeText(const PartialComparison& comparison, const std::function<QString(int lineIndex)>& name);
