#pragma once

// Makes assistive technology see the port picker (TComComboBox) as "Vrata" whose value is the
// port: Qt names a drop-down list on Linux by the entry it shows, so a screen reader would say
// "ttyS0, combo box" and never what the list is for. Called by the picker; once is enough.
void installPortPickerAccessibility();

class QComboBox;

// Tells assistive technology which entry the picker's list has opened on. Qt tells it only when
// the entry changes, and a screen reader would say "List with 1 item" and not which. Called once
// the list has opened.
void tellOpenedEntry(QComboBox* picker);
