#pragma once

class QCoreApplication;

// Qt's own texts in the window's language, Slovenian: the file dialogs' labels, buttons and
// titles ("Vrsta datotek", "Prekliči", "Odpri"), a box's standard buttons, a field's context
// menu. Qt's translation (qt_sl.qm) is built into the program, on every system, so it never
// depends on what else is installed. Returns whether it was installed.
bool installQtTranslation(QCoreApplication& application);
