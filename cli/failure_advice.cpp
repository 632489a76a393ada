#include "cli/failure_advice.h"

#include <string_view>

#include "cli/command_loop.h"
#include "cli/link_help.h"
#include "cli/tracker_commands.h"
#include "core/visible_bytes.h"
#include "core/config_file.h"
#include "core/config_file_shape.h"
#include "diagnostics/internal_error.h"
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
    WriteStage stage = WriteStage::None;
    try {
        std::rethrow_exception(failure);
    } catch (const WriteStageFailure& inStage) {
        stage = inStage.stage;
        failure = inStage.failure;
    } catch (...) {
    }
    FailureText text;
    const auto advise = [&](std::string line) {
        if (!line.empty()) text.advice.push_back(std::move(line));
    };
    try {
        std::rethrow_exception(failure);
    } catch (const EComPort& error) {
        text.message = error.what();
        advise(linkErrorHelp(error.errorCode(), portDevicePath(context.port)));
        if (error.operation() == ComPortOperation::Write) advise(writeStageAdvice(stage));
    } catch (const ENoAnswer& error) {
        text.message = "No tracker answered on " + context.port + ": nothing was written";
        advise(echoAdvice(error.echo(), context.port));
    } catch (const EMissingReports& error) {
        text.message = error.what();
        advise(echoAdvice(error.echo(), context.port));
        advise(writeStageAdvice(stage));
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
        advise(writeStageAdvice(stage));
    } catch (...) {
        // A fault of the program's own still leaves the tracker as the stage left it.
        text.message = failureMessage(std::current_exception());
        advise(writeStageAdvice(stage));
    }
    return text;
}

ERefusedFile refusedFile(const std::string& file, std::string_view bytes, const EConfigFieldError& fieldError)
{
    const ConfigFileShape shape = configFileShape(bytes);
    const std::string question = " (is it an .orv file?)";
    const std::string lines = std::to_string(kConfigFileLines);
    if (shape.notText != ConfigFileShape::NotText::No) {
        const char* const why = shape.notText == ConfigFileShape::NotText::NulByte ? " holds a NUL byte"
                                : bytes.size() <= kTextCheckBytes                 ? " has no line end"
                                                                                  : " has no line end in its first 4 KiB";
        return ERefusedFile(file + why + "; a configuration file is " + lines + " lines of text" + question, {});
    }
    // LF-only ends matter where they made the read run lines together; an LF inside a field of
    // a file whose lines all end in CR LF is only that field's own byte.
    std::string hint;
    if (shape.lfOnlyLines > 0 && shape.readLines < kConfigFileLines) {
        hint = shape.lfOnlyLines == shape.lines ? std::string("Its lines end in LF alone")
                                                : std::to_string(shape.lfOnlyLines) + " of its " +
                                                      std::to_string(shape.lines) + " lines end in LF alone";
        hint += ", and .orv lines end in CR LF: convert it first, e.g. with unix2dos or sed -i 's/$/\\r/'.";
    }
    // A stray 0x1A ends the data where it stands, so the lines counted before it are not the file's.
    if (shape.lines < kConfigFileLines && shape.endMarkLine > 0)
        return ERefusedFile(file + " has a Ctrl-Z (byte 0x1A) in line " + std::to_string(shape.endMarkLine) +
                                ", which ends the data there; a configuration file has " + lines + " lines" + question,
                            hint);
    if (shape.lines < kConfigFileLines)
        return ERefusedFile(file + " has " + std::to_string(shape.lines) + (shape.lines == 1 ? " line" : " lines") +
                                "; a configuration file has " + lines + question,
                            hint);
    return ERefusedFile(file + " line " + std::to_string(fieldError.lineIndex() + 1) + " (" +
                            configLineName(fieldError.lineIndex()) + "): " + visibleBytes(fieldError.what()),
                        hint);
}
