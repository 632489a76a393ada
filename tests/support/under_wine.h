#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

// Whether this Windows test program runs under Wine rather than Windows: Wine's ntdll exports
// wine_get_version, Windows' does not. Used only to skip what Wine does not do as Windows does.
inline bool underWine()
{
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
