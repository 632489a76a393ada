#pragma once

#include <functional>

#include <QString>

#include "core/config_comparison.h"
#include "core/missing_reports.h"

// What the window tells, in its own words, in the box at the end of a read or a check of the
// tracker. The box's text is all a screen reader hears of that end: the window announces
// nothing more where a box follows. Each says what happened first.

// For a read where a report did not come: "Sledilnik ni poslal poročila za pot 3." and that those
// fields kept what they held; then how many of the read's steps failed, if any; the firmware
// version, where the parameter report came (`firmwareVersion` as the window shows it, blank for
// none); and what to check where the line failed or nothing answered. Empty when every report
// came: the read then has no box.
QString readOutcomeText(const MissingReports& missing, int failedSteps, const QString& firmwareVersion);

// For a check: first the reports that did not come, whose fields are not compared, and what to
// check where the line failed or nothing answered; then each field the tracker holds differently
// from what a write of the window's fields would leave ("Pot 3 Frq: v oknu 144390, v sledilniku
// 144800"), the first ten of them and how many more, or that the fields compared match; then each
// field the write refuses, with the write's own message. `name` names a field by its line index.
QString checkOutcomeText(const PartialComparison& comparison, int failedSteps,
                         const std::function<QString(int lineIndex)>& name);
