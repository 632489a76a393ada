#pragma once

// Gives every one-line field of the program (the window's, and the file dialogs' file name) an
// accessible text interface of our own, so that a screen reader reads its value whole and every
// question about its words is answered. Qt's own interface of a line edit answers a request for
// the text attributes at an offset with an empty run at that offset alone (Qt 6.4); Orca joins
// those runs into one that ends at the last offset it asked about and so reads every value one
// character short, a one-character field as nothing. Ours answers with one run over the whole
// text. Called before the window builds its controls: an interface Qt made first would stay.
void installLineEditAccessibility();
