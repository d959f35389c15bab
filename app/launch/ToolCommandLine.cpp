// The tools' command lines: the order of the checks is what a person reads first, the
// options' faults before the command's.
#include "launch/ToolCommandLine.h"

#include <algorithm>

namespace App {

// Nothing means the option was not given. A flag that was given yields an empty string, so the two
// cases stay apart.
std::optional<std::string> ToolArguments::Value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

// The result points at the caller's own entry, so that entry must outlive its use. `parsed` must
// come in empty: an option already in it counts as given twice. After a failure it may hold the
// options read so far.
const ToolVerb* ParseToolArguments(std::span<const std::string> args, std::span<const ToolVerb* const> verbs,
                                   std::span<const ToolOption> options, ToolArguments& parsed, std::string& error) {
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only two dashes make an option, so "-x" is a word like a command or an operand.
        if (optionsEnded || !arg.starts_with("--")) {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const ToolOption* option = nullptr;
        std::optional<std::string> inlineValue;
        // The '=' must follow the name at once: "--server=URL" gives the value "URL", while
        // "--serverX" matches nothing. A flag matches only its bare name, so "--force=1" ends as
        // an unknown option.
        for (const ToolOption& candidate : options) {
            if (arg == candidate.name) {
                option = &candidate;
            } else if (!candidate.needs.empty() && arg.size() > candidate.name.size() &&
                       arg.starts_with(candidate.name) && arg[candidate.name.size()] == '=') {
                option = &candidate;
                inlineValue = arg.substr(candidate.name.size() + 1);
            }
            if (option) break;
        }
        if (!option) {
            error = "unknown option '" + arg + "'";
            return nullptr;
        }
        const std::string name(option->name);
        if (parsed.Given(name)) {
            error = name + " given twice";
            return nullptr;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (!option->needs.empty()) {
            if (i + 1 == args.size()) {
                error = name + " needs " + std::string(option->needs);
                return nullptr;
            }
            // The next argument is taken as it stands, even when it begins with "--".
            value = args[++i];
        }
        parsed.options.emplace(name, std::move(value));
    }

    if (words.empty()) {
        error = "no command given";
        return nullptr;
    }
    const auto found = std::find_if(verbs.begin(), verbs.end(), [&](const ToolVerb* verb) { return verb->name == words.front(); });
    if (found == verbs.end()) {
        error = "unknown command '" + words.front() + "'";
        return nullptr;
    }
    const ToolVerb& verb = **found;
    // words[0] is the command itself. For "encrypt a b", which takes one operand, `given` is 2 and
    // the message names words[2], "b".
    const std::size_t given = words.size() - 1;
    if (given < verb.operands) {
        error = std::string(verb.name) + " needs " + std::string(verb.needs);
        return nullptr;
    }
    if (given > verb.operands) {
        error = "unexpected argument '" + words[verb.operands + 1] + "'";
        return nullptr;
    }
    parsed.operands.assign(words.begin() + 1, words.end());
    return &verb;
}

} // namespace App
