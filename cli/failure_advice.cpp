#include "cli/failure_advice.h"

#include <string_view>

#include "cli/command_loop.h"
#include "cli/link_help.h"
#include "cli/report_collector.h"
#include "cli/tracker_commands.h"
#include "cli/visible_bytes.h"
#include "core/internal_error.h"
#include "link/ecom_port.h"
#include "link/port_names.h"

namespace {

// After a write that stopped part of the way.
constexpr const char* kPartlyWritten = "The tracker may hold part of the new configuration: write it again.";

std::string echoAdvice(LineEcho echo, const std::string& port)
{
    const std::string device = portDevicePath(port);
    switch (echo) {
    case LineEcho::Nothing: return "Nothing came back on " + device + ": is the tracker switched on and connected there?";
    case LineEcho::NoReport:
        return "Bytes came back on " + device +
               ", but not one report: is another device on that port, or is it set to other line settings than "
               "4800 baud 8N1?";
    case LineEcho::SomeReports: return {};
    }
    return {};
}

// What a write that failed has left on the tracker, by the stage it failed in.
std::string writeStageAdvice(WriteStage stage)
{
    switch (stage) {
    case WriteStage::None: return {};
    case WriteStage::Before: return "Nothing was written.";
    case WriteStage::Writing: return kPartlyWritten;
    case WriteStage::ReadingBack:
        return "The new configuration was sent, but could not be read back to check it: check it with "
               "orvallo-cli verify once the tracker answers.";
    }
    return {};
}

}  // namespace

EWrittenDifferently::EWrittenDifferently(std::size_t differences, int fields)
    : EOrvalloError("After the write the tracker holds " + std::to_string(differences) + " of " +
                    std::to_string(fields) + " fields differently from the file")
{
}

FailureText describeFailure(std::exception_ptr failure, const FailureContext& context)
{
    FailureText text;
    const auto advise = [&](std::string line) {
        if (!line.empty()) text.advice.push_back(std::move(line));
    };
    try {
        std::rethrow_exception(failure);
    } catch (const EComPort& error) {
        text.message = error.what();
        advise(linkErrorHelp(error.errorCode(), portDevicePath(context.port)));
        if (error.operation() == ComPortOperation::Write) advise(writeStageAdvice(context.writeStage));
    } catch (const ENoAnswer& error) {
        text.message = "No tracker answered on " + context.port + ": nothing was written";
        advise(echoAdvice(error.echo(), context.port));
    } catch (const EMissingReports& error) {
        text.message = error.what();
        advise(echoAdvice(error.echo(), context.port));
        advise(writeStageAdvice(context.writeStage));
    } catch (const EWrittenDifferently& error) {
        text.message = error.what();
        advise(kPartlyWritten);
    } catch (const ERefusedFile& error) {
        text.message = error.what();
        advise(error.hint());
        if (context.command == Command::Write) advise("Nothing was sent.");
    } catch (const EConversionError& error) {
        text.message = visibleBytes(error.what());  // a field's text may hold any byte
    } catch (const EValueError& error) {
        text.message = visibleBytes(error.what());
    } catch (const EOrvalloError& error) {
        // The line lost, an interruption, a file: the message says it all, the stage the rest.
        text.message = error.what();
        advise(writeStageAdvice(context.writeStage));
    } catch (...) {
        text.message = failureMessage(std::current_exception());
    }
    return text;
}
