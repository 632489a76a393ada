#pragma once

#include <exception>
#include <string>

// A failure that is not one of the program's own errors (EOrvalloError) is a fault in the
// program, never something the user did: it is told as an internal error naming the exception's
// type, not shown as if its text were a message for the user.

// The exception's type as the compiler names it in source: "std::out_of_range".
std::string exceptionTypeName(const std::exception& error);

// "Internal error (std::logic_error): <what>", or for an exception of no known type
// "Internal error (an exception of unknown type)".
std::string internalErrorText(const std::exception& error);
std::string internalErrorText();

// What the user reads for `failure`: a program error's own text, anything else as above.
std::string failureMessage(std::exception_ptr failure);
