/*
 * Turns one line of text into a call on one of a fixed set of tracker emulators, and the outcome
 * into one line of text. answer() splits the request, finds the tracker through line() and calls
 * it. open() and close() change the slot array together with the symbolic links, and a filled slot
 * is what marks a line as in use. A standard exception thrown while a request is carried out
 * becomes an "error" answer, so a bad argument doesn't end the program.
 */
#include "tests/support/emulator_control.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/hex_words.h"

namespace {

// Extraction skips runs of whitespace, so a blank request gives an empty list and a trailing
// carriage return doesn't cling to the last word.
std::vector<std::string> wordsOf(std::string_view request)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(request)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// std::stoi stops at the first character it can't use, so the whole word must have been consumed:
// "12x" gives 12 with 2 of 3 characters used and is refused. A word without a number, or one too
// large for int, throws from std::stoi itself.
int numberOf(const std::string& word)
{
    std::size_t used = 0;
    const int value = std::stoi(word, &used);
    if (used != word.size()) throw std::invalid_argument("not a number: " + word);
    return value;
}

}  // namespace

EmulatorControl::EmulatorControl(std::string linksFolder) : linksFolder_(std::move(linksFolder))
{
    // An empty folder name turns links off. A folder that already exists is no error here.
    if (!linksFolder_.empty()) std::filesystem::create_directories(linksFolder_);
}

EmulatorControl::~EmulatorControl()
{
    // Going through close() also removes the links, which destroying the array alone would leave
    // in the folder.
    for (int index = 0; index < kLines; ++index)
        if (lines_[static_cast<std::size_t>(index)]) close(index);
}

TrackerEmulator* EmulatorControl::line(int index) const
{
    // The index comes straight from the request, so -1 or 4 is treated like a free line instead of
    // reaching outside the array.
    if (index < 0 || index >= kLines) return nullptr;
    return lines_[static_cast<std::size_t>(index)].get();
}

std::string EmulatorControl::open()
{
    for (int index = 0; index < kLines; ++index) {
        auto& slot = lines_[static_cast<std::size_t>(index)];
        if (slot) continue;
        // The slot must be filled before link(), which reads the port path back through line().
        slot = std::make_unique<TrackerEmulator>();
        link(index);
        return "ok " + std::to_string(index) + " " + slot->portPath();
    }
    return "error every line is in use";
}

// The index must be in range, as it isn't checked here. Removing a link that is already gone is no
// error, so a line can be closed after an unplug.
void EmulatorControl::close(int index)
{
    lines_[static_cast<std::size_t>(index)].reset();
    unlink(index);
}

// Without its link a port name leads nowhere, as Windows drops the COM port of a pulled adapter,
// and never to a pseudo-terminal that the system has since handed to another program.
void EmulatorControl::unlink(int index) const
{
    if (!linksFolder_.empty()) std::filesystem::remove(std::filesystem::path(linksFolder_) / ("line" + std::to_string(index)));
}

// The link is replaced in one rename, so a program opening it meanwhile finds the old line or the
// new one, never none.
void EmulatorControl::link(int index) const
{
    if (linksFolder_.empty()) return;
    const std::filesystem::path folder(linksFolder_);
    const std::filesystem::path name = folder / ("line" + std::to_string(index));
    const std::filesystem::path part = folder / ("line" + std::to_string(index) + ".part");
    // Creating a symbolic link fails if the name exists, so a leftover from an interrupted run has
    // to go first.
    std::filesystem::remove(part);
    std::filesystem::create_symlink(line(index)->portPath(), part);
    std::filesystem::rename(part, name);
}

std::string EmulatorControl::answer(std::string_view request)
{
    const std::vector<std::string> words = wordsOf(request);
    if (words.empty()) return "error empty request";
    const std::string& verb = words[0];
    const auto argumentCount = words.size() - 1;
    try {
        // The one request without a line number, so it is handled before words[1] is read.
        if (verb == "open" && argumentCount == 0) return open();
        if (argumentCount == 0) return "error unknown request: " + std::string(request);
        const int index = numberOf(words[1]);
        TrackerEmulator* tracker = line(index);
        if (!tracker) return "error no tracker on line " + words[1];
        // The count includes the line number and must match exactly; a known verb with a word too
        // many falls through to the unknown request at the end.
        const auto wants = [&](const char* name, std::size_t count) { return verb == name && argumentCount == count; };

        if (wants("close", 1)) {
            close(index);
            return "ok";
        }
        if (wants("unplug", 1)) {
            // The slot stays filled, so the next open takes another line until this one is closed.
            tracker->hangUp();
            unlink(index);
            return "ok";
        }
        if (wants("silent", 1) || wants("answering", 1)) {
            tracker->setAnswering(verb == "answering");
            return "ok";
        }
        if (wants("silent-slot", 2) || wants("answering-slot", 2)) {
            tracker->setAnsweringSlot(numberOf(words[2]), verb == "answering-slot");
            return "ok";
        }
        if (wants("keeping", 1) || wants("forgetting", 1)) {
            tracker->setKeepingWrites(verb == "keeping");
            return "ok";
        }
        if (wants("chunking", 3)) {
            tracker->setChunking(static_cast<std::size_t>(numberOf(words[2])), numberOf(words[3]));
            return "ok";
        }
        // "answer LINE REQUEST [BYTES PAUSE]...": hex words for the request and each piece.
        if (verb == "answer" && argumentCount >= 2 && argumentCount % 2 == 0) {
            std::vector<TrackerEmulator::AnswerPiece> pieces;
            // Pieces start after the line and the request: in "answer 0 x24 x41 5" the loop takes
            // x41 and 5 at i = 3 and stops at i = 5. With two arguments the list stays empty. A
            // bad word throws before the tracker is changed.
            for (std::size_t i = 3; i + 1 < words.size(); i += 2) pieces.push_back({bytesOfHexWord(words[i]), numberOf(words[i + 1])});
            tracker->setAnswer(bytesOfHexWord(words[2]), std::move(pieces));
            return "ok";
        }
        if (wants("pace", 2)) {
            tracker->setReadPace(numberOf(words[2]));
            return "ok";
        }
        if (wants("send", 2)) {
            tracker->send(bytesOfHexWord(words[2]));
            return "ok";
        }
        if (wants("commands", 1)) {
            // With nothing recorded the answer is "ok" alone.
            std::string answer = "ok";
            for (const std::string& command : tracker->commands()) answer += " " + hexWord(command);
            return answer;
        }
        if (wants("wait", 3)) {
            // Running out of time is still an "ok" answer; "error" is kept for requests that
            // couldn't be carried out.
            const bool came = tracker->waitForCommands(static_cast<std::size_t>(numberOf(words[2])), numberOf(words[3]));
            return came ? "ok yes" : "ok no";
        }
        if (wants("clear", 1)) {
            tracker->clearCommands();
            return "ok";
        }
        if (wants("slot", 2)) {
            const TrackerEmulator::Slot slot = tracker->slot(numberOf(words[2]));
            return "ok " + hexWord(slot.area) + " " + hexWord(slot.frequency);
        }
        if (wants("set-slot", 4)) {
            tracker->setSlot(numberOf(words[2]), {bytesOfHexWord(words[3]), bytesOfHexWord(words[4])});
            return "ok";
        }
        if (wants("parameters", 1)) {
            const TrackerEmulator::Parameters p = tracker->parameters();
            // The interval and delay travel as decimal numbers, the other two as hex words.
            return "ok " + hexWord(p.version) + " " + std::to_string(p.intervalByte) + " " + std::to_string(p.txDelay) + " " +
                   hexWord(p.symbols);
        }
        if (wants("set-parameters", 5)) {
            tracker->setParameters({bytesOfHexWord(words[2]), static_cast<unsigned char>(numberOf(words[3])),
                                    static_cast<unsigned char>(numberOf(words[4])), bytesOfHexWord(words[5])});
            return "ok";
        }
    } catch (const std::exception& error) {
        return std::string("error ") + error.what();
    }
    // Reached by an unknown verb or a wrong argument count on a line in use; on a free line the
    // missing tracker is reported first.
    return "error unknown request: " + std::string(request);
}
