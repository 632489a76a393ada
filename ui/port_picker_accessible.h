#pragma once

// Makes assistive technology see the port picker (TComComboBox) as "Vrata" whose value is the
// port: Qt names a drop-down list on Linux by the entry it shows, so a screen reader would say
// "ttyS0, combo box" and never what the list is for. Called by the picker; once is enough.
void installPortPickerAccessibility();
