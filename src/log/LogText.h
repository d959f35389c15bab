// Turns whatever a log call is handed into the text of its line.
#pragma once

#include <fmt/format.h>

#include <concepts>
#include <string>
#include <string_view>

namespace LogText {

template <class T>
std::string Of(const T& message) {
    if constexpr (std::is_pointer_v<T> && std::convertible_to<const T&, std::string_view>) {
        return message ? std::string(message) : std::string("null");
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(message));
    } else if constexpr (std::is_pointer_v<T>) {
        return message ? fmt::format("{}", fmt::ptr(message)) : std::string("null");
    } else if constexpr (requires { message.ToString(); }) {
        return message.ToString();
    } else {
        return fmt::format("{}", message);
    }
}

} // namespace LogText
