/*
 * Builds the starting configuration from plain aggregates, whose values are matched to fields by
 * position alone.
 */
#include "core/tracker_config.h"

TrackerConfig defaultTrackerConfig()
{
    const std::string full = "APRS MYCALL-9 RELAY WIDE";
    TrackerConfig config;
    config.slots = {{
        {"APRS-0 MYCALL-9 RELAY-0 WIDE-0", "144800", Modulation::Afsk1200},
        {"APRS MYCALL-9", "144800", Modulation::Afsk1200},
        {"APRS MYCALL-9 RELAY", "144800", Modulation::Afsk1200},
        {"APRS MYCALL-9 WIDE", "144800", Modulation::Manchester2400},
        {full, "144800", Modulation::Afsk1200},
        {full, "144800", Modulation::Afsk1200},
        {full, "144800", Modulation::Afsk1200},
        {full, "144800", Modulation::Manchester2400},
    }};
    // Interval 45 comes before TxDelay 50: both are strings, so reordering the struct's fields
    // would swap them without a compile error. Each pair is table character, then symbol
    // character.
    config.parameters = {"45", "50", {{{"/", ">"}, {"/", "R"}, {"/", "["}, {"/", "b"}}}};
    return config;
}
