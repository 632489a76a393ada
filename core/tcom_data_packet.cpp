#include "core/tcom_data_packet.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/message_format.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isVersionCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7f && c != '$';
}

bool isSlotDigit(char c)
{
    return c >= '0' && c <= '7';
}

// What a "$" begins: no report, not yet told (its next bytes have not come), a head whose bytes
// stopped before they told, or the head of a parameter or a slot report.
enum class Head { None, Unknown, Broken, Parameters, Slot };

// Where the parameter report that `fromHead` begins ends, by its bytes: one past its line feed,
// 0 while that has not come, kNone when no byte to come can end it. The line feed stands right
// after the ten values, or after a carriage return there. A report with further bytes before its
// line feed holds no "$" and no other line feed from its version on: only then are its bytes
// told from a broken report run into the next message.
std::size_t parameterReportLength(std::string_view fromHead)
{
    const std::size_t end = kMinParameterReportSize;
    if (fromHead.size() <= end) return 0;
    if (fromHead[end] == '\n') return end + 1;
    if (fromHead[end] == '\r') {
        if (fromHead.size() <= end + 1) return 0;
        if (fromHead[end + 1] == '\n') return end + 2;
    }
    if (fromHead.substr(kMessageHeadSize, end - kMessageHeadSize).find_first_of("$\n") != std::string_view::npos) return kNone;
    const std::size_t stop = fromHead.find_first_of("$\n", end);
    if (stop == std::string_view::npos) return 0;
    return fromHead[stop] == '\n' ? stop + 1 : kNone;
}

enum class Shape {
    Incomplete,  // fits a whole report so far; the rest has not come
    NotWhole,    // no bytes to come can make it whole
    Whole,       // a whole report, ending at `end`
};

struct Judgement {
    Shape shape = Shape::Incomplete;
    std::size_t end = 0;  // one past its line feed
};

// What the framing decides about the packet at the start of the bytes: wait for more, or a
// packet of `end` bytes.
struct Decision {
    bool wait = false;
    bool headWaits = false;  // waiting on a report head's end: the quiet decides it
    std::size_t end = 0;
    PacketKind kind = PacketKind::Other;
    std::size_t textAt = 0;
};

Decision waiting(bool headWaits)
{
    return {true, headWaits};
}

// Judges the packet that begins at the first byte ("$"). `pauses` are the offsets, ascending,
// before which the line paused (the bytes' size: it is quiet now).
class PacketJudge {
public:
    PacketJudge(std::string_view bytes, std::span<const std::size_t> pauses, std::string_view stop)
        : bytes_(bytes), pauses_(pauses), stop_(stop)
    {
    }

    Decision decide() const
    {
        const Head own = headAt(0);
        if (own == Head::Unknown) return waiting(true);
        const std::size_t lineEnd = endOfLine(0);
        bool ownWhole = false;
        bool open = false;  // the packet's end has not come yet
        std::size_t end = 0;
        if (own == Head::Broken) {
            end = std::min(lineEnd, pauseAfter(0));
        } else if (own != Head::None) {
            const Judgement judgement = judge(0, own);
            if (judgement.shape == Shape::Whole) {
                ownWhole = true;
                end = judgement.end;
            } else if (judgement.shape == Shape::Incomplete) {
                open = true;
            } else {
                end = std::min(lineEnd, pauseAfter(0));
                open = end == kNone;
            }
        } else {
            end = lineEnd;
            open = end == kNone;
        }

        // A head among the packet's bytes whose own report is whole is the report.
        if (const std::optional<Decision> inner = wholeReportInside(0, open ? bytes_.size() : end)) return *inner;
        if (ownWhole) return report(0, own, end);
        if (open) return waiting(own == Head::Parameters || own == Head::Slot);
        return notWhole(end);
    }

private:
    // What the first report head after `after` and before `limit` decides: its whole report, or
    // a wait for the bytes that tell; nothing when no head there can start a whole report.
    std::optional<Decision> wholeReportInside(std::size_t after, std::size_t limit) const
    {
        for (std::size_t head = bytes_.find('$', after + 1); head != kNone && head < limit;
             head = bytes_.find('$', head + 1)) {
            const Head kind = headAt(head);
            if (kind == Head::Unknown) return waiting(true);
            if (kind == Head::None || kind == Head::Broken) continue;
            const Judgement judgement = judge(head, kind);
            if (judgement.shape == Shape::Incomplete) return waiting(true);
            if (judgement.shape == Shape::Whole) return report(head, kind, judgement.end);
        }
        return std::nullopt;
    }

    // The whole report at `head`, unless a head among its own bytes is one.
    Decision report(std::size_t head, Head kind, std::size_t end) const
    {
        if (const std::optional<Decision> inner = wholeReportInside(head, end)) return *inner;
        return {false, false, end, kind == Head::Parameters ? PacketKind::ParameterReport : PacketKind::SlotReport, head};
    }

    // A packet of `end` bytes that holds no whole report: its text from the last "$" after the
    // first byte, before its line feed.
    Decision notWhole(std::size_t end) const
    {
        std::string_view body = bytes_.substr(0, end);
        if (body.ends_with(stop_)) body.remove_suffix(stop_.size());
        const std::size_t last = body.rfind('$');
        const std::size_t textAt = last == kNone ? 0 : last;
        const std::string_view text = body.substr(textAt);
        const bool damaged = (text.starts_with(kParameterReportHead) && text.size() > kParameterReportHead.size()) ||
                             (text.starts_with(kSlotReportHead) && text.size() > kSlotReportHead.size() + 1 &&
                              isSlotDigit(text[kSlotReportHead.size()]));
        return {false, false, end, damaged ? PacketKind::DamagedReport : PacketKind::Other, textAt};
    }

    // One past the first stop string after the "$" at `from`.
    std::size_t endOfLine(std::size_t from) const
    {
        const std::size_t stop = bytes_.find(stop_, from + 1);
        return stop == kNone ? kNone : stop + stop_.size();
    }

    // The first pause after the byte at `at`: where the bytes that came in one go from there end.
    std::size_t pauseAfter(std::size_t at) const
    {
        const auto pause = std::upper_bound(pauses_.begin(), pauses_.end(), at);
        return pause == pauses_.end() ? kNone : *pause;
    }

    // Which report a "$" heads, once the bytes that tell have come: "$QVPAR" and three version
    // characters, or "$QVCR" and a slot digit. A "$QV" whose next bytes stopped before they told
    // is a broken head.
    Head headAt(std::size_t at) const
    {
        const std::string_view from = bytes_.substr(at);
        const std::string_view common = kMessageStart;
        if (!common.starts_with(from.substr(0, common.size()))) return Head::None;
        const Head untold = pauseAfter(at) == kNone ? Head::Unknown : from.size() < common.size() ? Head::None : Head::Broken;
        if (from.size() <= common.size()) return untold;
        if (from[common.size()] == kParameterReportHead[common.size()]) {
            for (std::size_t i = common.size(); i < kParameterReportValuesAt; ++i) {
                if (i >= from.size()) return untold;
                if (i < kMessageHeadSize ? from[i] != kParameterReportHead[i] : !isVersionCharacter(from[i])) return Head::None;
            }
            return Head::Parameters;
        }
        for (std::size_t i = common.size(); i <= kSlotReportHead.size(); ++i) {
            if (i >= from.size()) return untold;
            if (i < kSlotReportHead.size() ? from[i] != kSlotReportHead[i] : !isSlotDigit(from[i])) return Head::None;
        }
        return Head::Slot;
    }

    // The report that the head at `head` begins, as far as its bytes have come: whole only when
    // its bytes came in one go.
    Judgement judge(std::size_t head, Head kind) const
    {
        std::size_t end = kNone;
        bool shapeFails = false;
        if (kind == Head::Parameters) {
            const std::size_t length = parameterReportLength(bytes_.substr(head));
            if (length == kNone) shapeFails = true;
            else if (length != 0) end = head + length;
        } else {
            const std::size_t lineFeed = bytes_.find('\n', head);
            if (lineFeed != kNone) {
                end = lineFeed + 1;
                shapeFails = !isWholeSlotReport(bytes_.substr(head, end - head));
            }
        }
        const std::size_t pause = pauseAfter(head);
        if (shapeFails) return {Shape::NotWhole};
        if (end == kNone) return {pause == kNone ? Shape::Incomplete : Shape::NotWhole};
        if (pause < end) return {Shape::NotWhole};
        return {Shape::Whole, end};
    }

    std::string_view bytes_;
    std::span<const std::size_t> pauses_;
    std::string_view stop_;
};

}  // namespace

bool isWholeParameterReport(std::string_view message)
{
    if (!message.starts_with(kParameterReportHead) || message.size() <= kMinParameterReportSize) return false;
    if (!std::all_of(message.begin() + kMessageHeadSize, message.begin() + kParameterReportValuesAt, isVersionCharacter))
        return false;
    return parameterReportLength(message) == message.size();
}

bool isWholeSlotReport(std::string_view message)
{
    // "$QVCR", the digit, k >= 1 fields, "#", six characters, CR, LF: 15 + 7k bytes.
    const std::size_t fixed = kSlotReportFixedSize + 1;
    if (!message.starts_with(kSlotReportHead) || message.size() < fixed + kAddressFieldSize) return false;
    if (!isSlotDigit(message[kSlotReportHead.size()])) return false;
    if ((message.size() - fixed) % kAddressFieldSize != 0) return false;
    const std::size_t size = message.size();
    return message.find('\n') == size - 1 && message[size - 2] == '\r' && message[size - 3 - kFrequencySize] == '#';
}

void TComDataPacket::setStartString(std::string_view start)
{
    if (start == startString_) return;
    startString_ = start;
    reset();
}

void TComDataPacket::setStopString(std::string_view stop)
{
    if (stop == stopString_) return;
    stopString_ = stop;
    reset();
}

void TComDataPacket::reset()
{
    buffer_.clear();
    pauses_.clear();
    inPacket_ = false;
    awaitingEnd_ = false;
}

void TComDataPacket::handleChunk(std::string_view chunk, LineTime at)
{
    if (startString_.empty() || stopString_.empty()) return;  // not framing until both are set
    const bool paused = lastChunkAt_ && at - *lastChunkAt_ >= kLineQuiet;
    lastChunkAt_ = at;
    if (paused && !buffer_.empty() && (pauses_.empty() || pauses_.back() != buffer_.size()))
        pauses_.push_back(buffer_.size());
    buffer_.append(chunk);
    frame();
}

void TComDataPacket::handleChunk(std::string_view chunk)
{
    handleChunk(chunk, lastChunkAt_.value_or(LineTime{0}));
}

void TComDataPacket::lineWentQuiet()
{
    if (startString_.empty() || stopString_.empty() || buffer_.empty()) return;
    if (pauses_.empty() || pauses_.back() != buffer_.size()) pauses_.push_back(buffer_.size());
    frame();
}

void TComDataPacket::lineWentQuiet(LineTime now)
{
    if (lastChunkAt_ && now - *lastChunkAt_ >= kLineQuiet) lineWentQuiet();
}

std::optional<LineTime> TComDataPacket::quietDue() const
{
    if (!awaitingEnd_ || !lastChunkAt_) return std::nullopt;
    return *lastChunkAt_ + kLineQuiet;
}

void TComDataPacket::frame()
{
    // Packets are cut from `head` on and the consumed bytes erased once.
    std::size_t head = 0;
    std::vector<std::size_t> pauses;
    awaitingEnd_ = false;
    while (true) {
        if (!inPacket_) {
            const std::size_t start = buffer_.find(startString_, head);
            if (start == std::string::npos) break;  // kept until a start arrives or the limit drops it
            head = start;
            inPacket_ = true;
        }
        pauses.clear();
        for (const std::size_t pause : pauses_)
            if (pause > head) pauses.push_back(pause - head);
        const Decision decision = PacketJudge(std::string_view(buffer_).substr(head), pauses, stopString_).decide();
        if (decision.wait) {
            awaitingEnd_ = decision.headWaits;
            break;
        }
        FramedPacket packet{buffer_.substr(head, decision.end), decision.kind, decision.textAt};
        head += decision.end;
        inPacket_ = false;
        if (OnPacket) OnPacket(packet);
    }
    buffer_.erase(0, head);
    std::erase_if(pauses_, [head](std::size_t pause) { return pause <= head; });
    for (std::size_t& pause : pauses_) pause -= head;
    if (buffer_.size() >= kMaxBufferSize) reset();
}

void frameTrackerPackets(TComDataPacket& framer)
{
    framer.setStartString("$");
    framer.setStopString("\n");
}
