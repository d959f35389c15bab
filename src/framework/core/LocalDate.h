// Dates on the device's local calendar, in the short form the game stores ("2026/12/22").
// Every reading goes through the engine's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Client::Framework {

class LocalDate {
public:
    // Seconds since 1970-01-01 00:00 on the local wall clock (the Unix time plus the zone's offset).
    static std::int64_t LocalNow();
    // The local date of a local-clock instant.
    static std::string ShortDate(std::int64_t localSeconds);
    static std::string Today() { return ShortDate(LocalNow()); }
    // Local midnight of a stored date, on the local clock; nothing for a text that is not one.
    static std::optional<std::int64_t> ParseShortDate(std::string_view text);
};

} // namespace Client::Framework
