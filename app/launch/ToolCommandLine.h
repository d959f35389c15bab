// The tools' own part of the command line, after the common options: a COMMAND, its
// operands and the command's options, parsed and checked the same way in every tool.
#pragma once

#include <concepts>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace App {

// A command of a tool: its name, how many operands it takes, and what it needs when given
// fewer ("a KEY"). A tool's own table of commands derives from it.
struct ToolVerb {
    std::string_view name;
    std::size_t operands = 0;
    std::string_view needs;
};

// An option of a tool's commands. A flag has no `needs`; an option with a value says what
// it needs ("a URL") and takes "--opt VALUE" or "--opt=VALUE".
struct ToolOption {
    std::string_view name;
    std::string_view needs;
};

struct ToolArguments {
    std::vector<std::string> operands;  // after the command's name
    // The options given, each once; a flag's value is empty.
    std::map<std::string, std::string, std::less<>> options;

    bool Given(std::string_view option) const { return options.contains(option); }
    std::optional<std::string> Value(std::string_view option) const;
};

// Walks the arguments: options anywhere, operands in order, "--" ends the options. An
// unknown option, one given twice or missing its value, no command, an unknown command, too
// few or too many operands: the message for UsageFailure in `error`, and nothing returned.
const ToolVerb* ParseToolArguments(std::span<const std::string> args, std::span<const ToolVerb* const> verbs,
                                   std::span<const ToolOption> options, ToolArguments& parsed, std::string& error);

// The same over a tool's own table of commands, giving back its own entry.
template <std::derived_from<ToolVerb> Verb>
const Verb* ParseToolArguments(std::span<const std::string> args, std::span<const Verb> verbs,
                               std::span<const ToolOption> options, ToolArguments& parsed, std::string& error) {
    std::vector<const ToolVerb*> table;
    for (const Verb& verb : verbs) table.push_back(&verb);
    return static_cast<const Verb*>(ParseToolArguments(args, table, options, parsed, error));
}

} // namespace App
