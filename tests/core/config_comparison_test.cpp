// Verify's comparison: a field matches when the tracker holds what a write of the file would
// leave there.
#include "core/config_comparison.h"

#include <functional>
#include <string>

#include <gmock/gmock.h>

#include "core/path_codec.h"
#include "tests/support/protocol_tables.h"

using namespace std::string_literals;
using ::testing::IsEmpty;

namespace {

// Each row takes the defaults for both the file and the tracker, applies its own edit to either
// side, and expects no difference at all. A row therefore proves that two unlike spellings end up
// as the same bytes in the tracker.
TEST(CompareWithTracker, MatchesWhatAWriteOfTheFileWouldLeave)
{
    // Reports as the tracker sends them for the defaults, without their final line feed.
    const TrackerConfig defaults = defaultTrackerConfig();
    // The slot digit counts from 0, so slot 1 is reported as "$QVCR0". The area is passed already
    // encoded and goes in unchanged, which lets a row pair its own frequency text with any path.
    const auto slotReport = [&](int index, std::string area, const std::string& frequency) {
        return "$QVCR"s + static_cast<char>('0' + index) + area + '#' + frequency + '\r';
    };
    const auto trackerHolding = [&](const std::function<void(TrackerReports&)>& edit) {
        TrackerReports reports;
        for (int i = 0; i < kSlotCount; ++i) {
            const PathSlot& slot = defaults.slots[static_cast<std::size_t>(i)];
            std::string area = encodePath(slot.path);
            // The report has no separate modulation field: the flag is set inside the encoded path
            // area, so it can only be added once encodePath has built that area.
            if (slot.modulation == Modulation::Manchester2400) area = withManchesterFlag(area);
            reports.slots[static_cast<std::size_t>(i)] = slotReport(i, area, slot.frequency);
        }
        // After the version "107" comes the interval in steps of 3 s: 0x0F is 15, so 45 s. A file
        // asking for 47 s matches too, as 47 / 3 gives 15. Next come 0x32, a TxDelay of 50, and
        // the four table and symbol pairs.
        reports.parameters = "$QVPAR107\x0f\x32/>/R/[/b\r";
        // The edit runs last, so a row can replace a whole report that was filled in from the
        // defaults.
        edit(reports);
        return reports;
    };

    const struct {
        const char* what;
        std::function<void(TrackerConfig&)> editFile;
        std::function<void(TrackerReports&)> editTracker;
    } rows[] = {
        {"the same path spelt with -0", [](TrackerConfig& c) { c.slots[1].path = "APRS-0 MYCALL-9"; },
         [](TrackerReports&) {}},
        {"a frequency with trailing blanks either side", [](TrackerConfig& c) { c.slots[0].frequency = "14480"; },
         [&](TrackerReports& r) { r.slots[0] = slotReport(0, encodePath(defaults.slots[0].path), "14480 "); }},
        {"a frequency beyond six characters", [](TrackerConfig& c) { c.slots[0].frequency = "144800 and more"; },
         [](TrackerReports&) {}},
        {"an interval between steps of 3 s", [](TrackerConfig& c) { c.parameters.beaconInterval = "47"; },
         [](TrackerReports&) {}},
        {"an interval below the bound", [](TrackerConfig& c) { c.parameters.beaconInterval = "3"; },
         [](TrackerReports& r) { r.parameters = "$QVPAR107\x05\x32/>/R/[/b\r"; }},  // 15 s
        {"a TxDelay beyond one byte", [](TrackerConfig& c) { c.parameters.txDelay = "306"; },  // 306 - 256 = 50
         [](TrackerReports&) {}},
        {"a hexadecimal TxDelay", [](TrackerConfig& c) { c.parameters.txDelay = "$32"; }, [](TrackerReports&) {}},
        {"symbols of several characters", [](TrackerConfig& c) { c.parameters.symbols[1].symbolChar = "RX"; },
         [](TrackerReports&) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh copy for each row keeps one row's edit from leaking into the next.
        TrackerConfig file = defaults;
        row.editFile(file);
        EXPECT_THAT(compareWithTracker(file, trackerHolding(row.editTracker)), IsEmpty());
    }
}

// The window's check: every field it can compare, whatever the tracker left out or the write
// would refuse.
TEST(CompareWhatCame, ComparesWhatCameAndNamesWhatCouldNotBe)
{
    TrackerConfig defaults = defaultTrackerConfig();
    // Unlike the fixed parameter text of the test above, these reports are built from the given
    // configuration, so they follow its fields.
    const auto reportsOf = [](const TrackerConfig& held) {
        TrackerReports reports;
        for (int i = 0; i < kSlotCount; ++i) {
            const PathSlot& slot = held.slots[static_cast<std::size_t>(i)];
            std::string area = encodePath(slot.path);
            if (slot.modulation == Modulation::Manchester2400) area = withManchesterFlag(area);
            reports.slots[static_cast<std::size_t>(i)] = "$QVCR"s + static_cast<char>('0' + i) + area + '#' + slot.frequency + '\r';
        }
        // std::stoi throws on text that is not a number, so the held configuration needs a numeric
        // interval and TxDelay. The default interval of 45 becomes the byte 15.
        reports.parameters = "$QVPAR107"s + static_cast<char>(std::stoi(held.parameters.beaconInterval) / 3) +
                             static_cast<char>(std::stoi(held.parameters.txDelay));
        for (const SymbolPair& pair : held.parameters.symbols) *reports.parameters += pair.tableChar + pair.symbolChar;
        *reports.parameters += '\r';
        return reports;
    };
    // The edits touch one field each in two slots, the interval and one symbol. Shared by two
    // rows, they show which differences remain when reports are missing.
    TrackerConfig fourApart = defaults;
    fourApart.slots[1].path = "APRS MYCALL-9 WIDE2-2";
    fourApart.slots[2].frequency = "144390";
    fourApart.parameters.beaconInterval = "30";
    fourApart.parameters.symbols[1].symbolChar = "#";

    // The expected value lists the differences, then the fields that could not be compared with
    // the reason, then the missing reports. Fields are numbered from 0 in file order, three per
    // slot: the path of slots[1] is 3, the frequency of slots[2] is 7, the interval is 24 and the
    // symbol of symbols[1] is 26 + 2 + 1 = 29.
    const struct {
        const char* what;
        std::function<void(TrackerConfig&)> editFields;
        std::function<void(TrackerReports&)> editTracker;
        PartialComparison expected;
    } rows[] = {
        {"a tracker holding the fields", [](TrackerConfig&) {}, [](TrackerReports&) {}, {}},
        {"a path, a frequency, the interval and a symbol apart", [&](TrackerConfig& c) { c = fourApart; },
         [](TrackerReports&) {},
         {{{3, "APRS MYCALL-9 WIDE2-2", std::nullopt, "APRS-0 MYCALL-9"},
           {7, "144390", std::nullopt, "144800"},
           {24, "30", std::nullopt, "45"},
           {29, "#", std::nullopt, "R"}},
          {},
          {}}},
        {"slot 3 and the parameter report missing", [&](TrackerConfig& c) { c = fourApart; },
         [](TrackerReports& r) {
             // Without this report the frequency difference in field 7 cannot be seen, and without
             // the parameters neither can 24 and 29. Only field 3 is left, with slot index 2 named
             // as missing.
             r.slots[2].reset();
             r.parameters.reset();
         },
         {{{3, "APRS MYCALL-9 WIDE2-2", std::nullopt, "APRS-0 MYCALL-9"}}, {}, {{2}, true}}},
        {"a silent tracker", [](TrackerConfig&) {}, [](TrackerReports& r) { r = {}; },
         {{}, {}, {{0, 1, 2, 3, 4, 5, 6, 7}, true}}},
        {"paths and an interval the write refuses", [](TrackerConfig& c) {
             // A refused path must not hide the rest of its slot: field 3 is named with its error,
             // while the frequency beside it, field 4, is still compared and found different.
             c.slots[1].path = "APRS MYCALL-X";
             c.slots[1].frequency = "432500";
             c.slots[5].path = "TOOLONGCALL-1";
             c.parameters.beaconInterval = "abc";
         },
         [](TrackerReports&) {},
         {{{4, "432500", std::nullopt, "144800"}},
          {{3, "'X' is not a valid integer value"},
           {15, "Path token 'TOOLONGCALL-1' is not valid: the SSID must be 0 to 15 and the call at most 6 characters, without '#'"},
           {24, "'abc' is not a valid integer value"}},
          {}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrackerConfig fields = defaults;
        row.editFields(fields);
        // The tracker is built from the untouched defaults, not from the edited fields; otherwise
        // both sides would change together and no difference could appear.
        TrackerReports tracker = reportsOf(defaults);
        row.editTracker(tracker);
        EXPECT_EQ(compareWhatCame(fields, tracker), row.expected);
    }
}

}  // namespace
