#pragma once

#include <array>
#include <cstddef>
#include <string>

// Texts are bytes, one per character, exactly as they travel to the tracker and into files.

enum class Modulation { Afsk1200, Manchester2400 };

// The tracker keeps six characters of a slot's frequency; the window's field takes as many.
inline constexpr std::size_t kFrequencySize = 6;

struct PathSlot {
    std::string path;       // blank-separated tokens such as "MYCALL-9"
    std::string frequency;  // passed through unchanged, "144800"
    Modulation modulation = Modulation::Afsk1200;
    bool operator==(const PathSlot&) const = default;
};

struct SymbolPair {
    std::string tableChar;   // one character meant; the tracker gets the first
    std::string symbolChar;  // one character meant; the tracker gets the first
    bool operator==(const SymbolPair&) const = default;
};

// Switch positions of SW7 and SW8 in the order they travel: "00", "01", "10", "11".
inline constexpr std::array<const char*, 4> kSwitchPositions = {"00", "01", "10", "11"};
inline constexpr int kSlotCount = 8;

struct TrackerParameters {
    std::string beaconInterval;  // decimal text, seconds
    std::string txDelay;         // decimal text
    std::array<SymbolPair, 4> symbols;
    bool operator==(const TrackerParameters&) const = default;
};

struct TrackerConfig {
    std::array<PathSlot, kSlotCount> slots;  // slot numbers 1..8 are indices 0..7
    TrackerParameters parameters;
    bool operator==(const TrackerConfig&) const = default;
};

// The configuration a freshly started program shows.
TrackerConfig defaultTrackerConfig();
