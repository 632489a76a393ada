#include "startup/utf8_locale.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <langinfo.h>

namespace {

bool isUtf8(std::string codeset)
{
    std::string plain;
    for (const char c : codeset)
        if (c != '-' && c != '_') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return plain == "utf8";
}

// The categories that LC_ALL would otherwise set along with LC_CTYPE (glibc's whole list).
constexpr const char* kOtherCategories[] = {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC",
                                            "LC_TIME", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

}  // namespace

void chooseUtf8CharacterLocale()
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // What the environment asks for. If it names a locale that is not installed (a language
    // passed on by ssh to a minimal system), nothing changes and everything stays "C".
    const bool installed = std::setlocale(LC_ALL, "") != nullptr;
    const std::string asked = std::setlocale(LC_CTYPE, nullptr);
    const bool utf8 = isUtf8(nl_langinfo(CODESET));

    // The same language in UTF-8 where it is installed, as Qt would choose, or else C.UTF-8.
    std::string chosen;
    if (!utf8) {
        const std::string language = asked.substr(0, asked.find_first_of(".@"));
        for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8"), std::string("C.utf8")}) {
            if (std::setlocale(LC_CTYPE, candidate.c_str())) {
                chosen = candidate;
                break;
            }
        }
    }
    std::setlocale(LC_ALL, before.c_str());
    if (chosen.empty()) return;  // UTF-8 already, or none installed: then Qt's warning is right

    if (!installed) {
        // The system used "C" for every category; only the character set changes.
        ::setenv("LC_ALL", chosen.c_str(), 1);
        return;
    }
    // LC_ALL would override LC_CTYPE: it becomes each of the other categories instead.
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        const std::string value = all;
        for (const char* category : kOtherCategories) ::setenv(category, value.c_str(), 1);
        ::unsetenv("LC_ALL");
    }
    ::setenv("LC_CTYPE", chosen.c_str(), 1);
}
