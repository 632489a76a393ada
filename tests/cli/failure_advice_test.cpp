// What orvallo-cli prints for a failure: the program's own errors in their words, anything else
// as the internal error it is.
#include "cli/failure_advice.h"

#include <new>
#include <stdexcept>

#include <gmock/gmock.h>

#include "core/errors.h"
#include "link/ecom_port.h"

namespace {

// Hands describeFailure one exception after another and compares the message and the advice it
// returns. A failure comes either bare or wrapped in a WriteStageFailure: the inner exception
// settles the message, the stage settles the advice. Bare failures expect no advice, although the
// context names the write command throughout. The last row is the counterpart: an EFileError keeps
// its own text, without the internal-error prefix, and still gets the advice of its stage.
TEST(FailureAdvice, AFailureThatIsNotTheUsersIsToldAsAnInternalError)
{
    const FailureContext writing{Command::Write, "ttyUSB0"};
    const auto inStage = [](WriteStage stage, std::exception_ptr failure) {
        // The failure stays an exception_ptr inside the wrapper, so even a thrown int keeps its
        // type on the way to describeFailure.
        return std::make_exception_ptr(WriteStageFailure{stage, failure});
    };
    const auto whileWriting = [&](std::exception_ptr failure) { return inStage(WriteStage::Writing, failure); };
    // The message joins the type name and what(), hence the doubled std::bad_alloc; that what()
    // text is the standard library's choice. The thrown 42 has no what() to quote.
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string message;
        std::vector<std::string> advice;
    } rows[] = {
        {"logic error", std::make_exception_ptr(std::logic_error("compareWithTracker needs every slot report")),
         "Internal error (std::logic_error): compareWithTracker needs every slot report", {}},
        {"out of range", std::make_exception_ptr(std::out_of_range("basic_string::substr")),
         "Internal error (std::out_of_range): basic_string::substr", {}},
        {"no exception class", std::make_exception_ptr(42), "Internal error (an exception of unknown type)", {}},
        // A fault of the program's own still says what the tracker may now hold.
        {"logic error while writing", whileWriting(std::make_exception_ptr(std::logic_error("x"))),
         "Internal error (std::logic_error): x",
         {"The tracker may hold part of the new configuration: write it again."}},
        {"no exception class before the write", inStage(WriteStage::Before, std::make_exception_ptr(42)),
         "Internal error (an exception of unknown type)", {"Nothing was written."}},
        {"bad_alloc while reading back", inStage(WriteStage::ReadingBack, std::make_exception_ptr(std::bad_alloc())),
         "Internal error (std::bad_alloc): std::bad_alloc",
         {"The new configuration was sent, but could not be read back to check it: check it with orvallo-cli "
          "verify once the tracker answers."}},
        {"the program's own while writing", whileWriting(std::make_exception_ptr(EFileError("club.orv: File not found"))),
         "club.orv: File not found",
         {"The tracker may hold part of the new configuration: write it again."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FailureText text = describeFailure(row.failure, writing);
        EXPECT_EQ(text.message, row.message);
        // Compares the whole list, so a surplus line of advice fails the row as a missing one
        // does.
        EXPECT_EQ(text.advice, row.advice);
    }
}

}  // namespace
