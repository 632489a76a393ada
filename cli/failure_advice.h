#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/invocation.h"
#include "core/errors.h"
#include "core/write_plan.h"

// What a user reads when a command fails: the message (as the window's error box words it) and
// lines of advice, from the failure and how far the command had gone.

// How far a write has gone, for what its failure says about the tracker.
enum class WriteStage { None, Before, Writing, ReadingBack };

// A failure in a stage of a write, carried with the stage it happened in. Thrown only to reach
// describeFailure, which tells the failure and what that stage has left on the tracker.
struct WriteStageFailure {
    WriteStage stage;
    std::exception_ptr failure;
};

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
};

struct FailureText {
    std::string message;              // "." not yet applied
    std::vector<std::string> advice;  // one line each
};

FailureText describeFailure(std::exception_ptr failure, const FailureContext& context);

// Why a configuration file that a write cannot send is refused: the file as a whole when it is
// no text, has too few lines or a stray Ctrl-Z, else the line and field at fault; with a hint
// where LF-only line ends are the cause. `file` is the name as the user gave it.
ERefusedFile refusedFile(const std::string& file, std::string_view bytes, const EConfigFieldError& fieldError);
