#include "startup/utf8_locale.h"

// Qt on Windows takes its character set from the system, not from a locale setting, and says
// nothing about it.
void chooseUtf8CharacterLocale() {}
