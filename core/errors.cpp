/*
 * Punctuates error messages for display.
 */
#include "core/errors.h"

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    // Unsigned comparison puts bytes from 0x80 up after "."; back() needs non-empty text.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}
