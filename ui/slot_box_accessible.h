#pragma once

// Keeps the slots' boxes (the boxes inside a box of TForm1) out of what a screen reader says:
// their fields and buttons name the slot themselves ("Pot 3 Frq", "Pot 3 AFSK 1k2"), and Orca
// says a named box before each of them, the slot twice. Such a box stays a grouping, without a
// name, which Orca passes over. Called before the window builds its controls.
void installSlotBoxAccessibility();
