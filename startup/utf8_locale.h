#pragma once

// Both programs call this first thing in main, before Qt starts.
//
// Qt works in UTF-8 and, finding a character set that is not (the C locale of a cron job, a
// script, a minimal system), switches LC_CTYPE to UTF-8 itself and says so on standard error.
// Making the same switch in the environment before Qt reads it leaves Qt nothing to say. The
// programs' own bytes stay Latin-1 in any locale; only Qt's message goes.
void chooseUtf8CharacterLocale();
