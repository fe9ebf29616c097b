/*
 * Sorts a subcommand's raw argument list into option values and positional arguments, in one
 * left-to-right pass made by the constructor. The first bad argument throws UsageError, so an
 * object that exists holds a complete parse. Afterwards the accessors just read the two
 * containers, and a subcommand calls ExpectPositional to check its own counts.
 */
#include "arguments.h"

#include "errors.h"

namespace orva::cli {

namespace {

constexpr OptionSpec kHelp = {"--help", "-h", false};

const OptionSpec* Find(const std::vector<OptionSpec>& options, const std::string& text) {
    if (text == kHelp.name || text == kHelp.shortName) return &kHelp;
    for (const OptionSpec& option : options)
        if (text == option.name || (option.shortName != nullptr && text == option.shortName)) return &option;
    return nullptr;
}

bool LooksLikeOption(const std::string& text) { return text.size() > 1 && text[0] == '-'; }

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Must come before LooksLikeOption, which accepts "--" and would send it to the table
        // lookup.
        if (arg == "--") {
            positional_.insert(positional_.end(), args.begin() + long(i) + 1, args.end());
            break;
        }
        if (!LooksLikeOption(arg)) {
            positional_.push_back(arg);
            continue;
        }
        // "--name=value" carries its value in the same argument.
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // "--types=1,2" gives the name "--types"; without "=" the name is the whole argument.
        // Short forms are not split, so "-o=x" is looked up whole.
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = Find(options, name);
        if (option == nullptr) throw UsageError("unknown option " + name);
        if (!option->takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            values_[option->name] = std::string();
        } else if (equals != std::string::npos) {
            values_[option->name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Taken whatever it looks like, so "--app-secret -" works; advancing i keeps the value
            // from being parsed again.
            values_[option->name] = args[++i];
        } else {
            throw UsageError(name + " needs a value");
        }
    }
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void Arguments::ExpectPositional(size_t min, size_t max, const char* what) const {
    if (positional_.size() < min) throw UsageError(std::string("missing ") + what);
    if (positional_.size() > max) throw UsageError("unexpected argument " + positional_[max]);
}

}  // namespace orva::cli
