/*
 * Cuts a path down to a message box title.
 */
#include "core/application_title.h"

std::string applicationTitle(std::string_view executablePath)
{
    const std::size_t slash = executablePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Starts at 1, so the first character keeps its case and an empty title, as from "/bin/.x", is
    // left alone.
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}
