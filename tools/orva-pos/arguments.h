// Command-line arguments of one subcommand: options from a table, the rest positional.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orva::cli {

// One option a subcommand accepts: "--types" or a short form such as "-o".
struct OptionSpec {
    const char* name;        // the long form, "--name"
    const char* shortName;   // the short form ("-o"), or nullptr
    bool takesValue;         // the next argument (or the text after "=") is its value
};

// The parsed arguments. "--help"/"-h" are accepted by every subcommand. A lone
// "-" is positional (standard input or output); "--" ends the options. An
// option given twice keeps its last value.
class Arguments {
public:
    // Throws UsageError for an unknown option or an option without its value.
    Arguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& options);

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The value of an option that takes one; nullopt when it was not given.
    std::optional<std::string> Value(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional_; }

    // Throws UsageError unless there are between min and max positional arguments.
    void ExpectPositional(size_t min, size_t max, const char* what) const;

private:
    std::map<std::string, std::string> values_;  // by long name; flags hold empty text
    std::vector<std::string> positional_;
};

}  // namespace orva::cli
