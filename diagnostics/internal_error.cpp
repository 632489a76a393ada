/*
 * Turns a caught exception into text for the user, keeping a program error's own message and
 * labelling anything else as internal.
 */
#include "diagnostics/internal_error.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "core/errors.h"

std::string exceptionTypeName(const std::exception& error)
{
    int status = 0;
    // Given no buffer, __cxa_demangle allocates one with malloc, hence std::free as the deleter;
    // on failure the raw type name is returned.
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(error).name();
}

std::string internalErrorText(const std::exception& error)
{
    return "Internal error (" + exceptionTypeName(error) + "): " + error.what();
}

std::string internalErrorText()
{
    return "Internal error (an exception of unknown type)";
}

std::string failureMessage(std::exception_ptr failure)
{
    try {
        // Needs a non-null pointer. Handlers are tried in order, so the specific one stands first.
        std::rethrow_exception(failure);
    } catch (const EOrvalloError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return internalErrorText(error);
    } catch (...) {
        return internalErrorText();
    }
}
