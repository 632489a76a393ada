#pragma once

#include <exception>
#include <string>
#include <vector>

#include "cli/invocation.h"
#include "core/errors.h"

// What a user reads when a command fails: the message (as the window's error box words it) and
// lines of advice, from the failure and how far the command had gone.

// How far a write has gone, for what its failure says about the tracker.
enum class WriteStage { None, Before, Writing, ReadingBack };

// A configuration file that a write cannot send as it stands; the message names the file (and
// the line and field where one is at fault), and `hint` says more where the cause is plain.
class ERefusedFile : public EOrvalloError {
public:
    ERefusedFile(const std::string& message, std::string hint) : EOrvalloError(message), hint_(std::move(hint)) {}
    const std::string& hint() const { return hint_; }

private:
    std::string hint_;
};

// The tracker read back differently from what the write sent.
class EWrittenDifferently : public EOrvalloError {
public:
    EWrittenDifferently(std::size_t differences, int fields);
};

struct FailureContext {
    Command command = Command::Help;
    std::string port;  // as given
    WriteStage writeStage = WriteStage::None;
};

struct FailureText {
    std::string message;              // "." not yet applied
    std::vector<std::string> advice;  // one line each
};

FailureText describeFailure(std::exception_ptr failure, const FailureContext& context);
