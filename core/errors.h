#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Every failure the user can meet is one of these, carrying the exact text the user reads.
class EOrvalloError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // The configuration field (numbered as in core/config_fields.h) whose text failed, where the
    // failure came from one; the innermost field named is kept.
    std::optional<int> field() const { return field_; }
    void nameField(int field)
    {
        if (!field_) field_ = field;
    }

private:
    std::optional<int> field_;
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
