#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Every failure the user can meet is one of these, carrying the exact text the user reads.
class EOrvalloError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field's text that the integer conversion does not accept.
class EConversionError : public EOrvalloError {
public:
    using EOrvalloError::EOrvalloError;
};

// A value that the tracker cannot take as the window shows it (an empty symbol, a path token
// that would not read back the same).
class EValueError : public EOrvalloError {
public:
    using EOrvalloError::EOrvalloError;
};

// A configuration file that could not be created, opened, read or written.
class EFileError : public EOrvalloError {
public:
    using EOrvalloError::EOrvalloError;
};

// The text an error box or the command line shows for a message: "." appended when its last
// byte sorts after "." (a letter or digit gets one, ")" does not).
std::string errorBoxText(std::string_view message);
