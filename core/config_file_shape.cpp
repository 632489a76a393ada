/*
 * Scans a file's bytes once and counts its lines in two ways, as a person sees them and as
 * readConfigLines splits them.
 */
#include "core/config_file_shape.h"

#include "core/config_file.h"

ConfigFileShape configFileShape(std::string_view bytes)
{
    ConfigFileShape shape;
    const std::string_view head = bytes.substr(0, kTextCheckBytes);
    // A NUL is tested first and wins over a missing line end; an empty file is reported as
    // neither.
    if (head.find('\0') != std::string_view::npos)
        shape.notText = ConfigFileShape::NotText::NulByte;
    else if (!head.empty() && head.find_first_of("\r\n") == std::string_view::npos)
        shape.notText = ConfigFileShape::NotText::NoLineEnd;

    const std::size_t endMark = bytes.find(kEndOfData);
    const std::string_view data = bytes.substr(0, endMark);
    bool personOpen = false;  // bytes since the last end a person sees
    bool readOpen = false;    // bytes since the last CR (and the LF a CR takes with it)
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r') {
            ++shape.lines;
            ++shape.readLines;
            if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
            personOpen = readOpen = false;
        } else if (data[i] == '\n') {
            ++shape.lines;
            ++shape.lfOnlyLines;
            personOpen = false;
            readOpen = true;
        } else {
            personOpen = readOpen = true;
        }
    }
    // Must come before the unfinished line is added: the mark stands on the line after those
    // already ended.
    if (endMark != std::string_view::npos) shape.endMarkLine = shape.lines + 1;
    if (personOpen) ++shape.lines;
    if (readOpen) ++shape.readLines;
    return shape;
}
