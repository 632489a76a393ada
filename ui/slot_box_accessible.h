#pragma once

class QGroupBox;

// Keeps a slot's box out of what a screen reader says: its fields and buttons name the slot
// themselves ("Pot 3 Frq", "Pot 3 AFSK 1k2"), and Orca says a named box before each of them, the
// slot twice. The box stays a grouping, without a name, which Orca passes over. Call before the
// box is first seen by assistive technology.
void leaveSlotBoxUnnamed(QGroupBox* box);
