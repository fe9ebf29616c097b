// orva-pos: tries templates with data, sends printer commands to a print queue
// and fetches templates from the template service, all through the public
// interface of liborva_pos_sdk.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "errors.h"
#include "files.h"
#include "library.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// Declared ahead because the table below takes their addresses, while their run functions reach
// back to the table through FindCommand and Overview. The extern makes these declarations; a const
// object without it would need its initializer here.
extern const Subcommand kVersionCommand;
extern const Subcommand kHelpCommand;

// Both main and help look commands up here, so a command left out can be neither run nor
// explained. The order is the one the overview shows.
const Subcommand* const kCommands[] = {
    &kRenderCommand, &kCheckCommand,   &kPreviewCommand, &kStudioCommand,  &kPrintCommand,  &kPrintersCommand,
    &kStatusCommand, &kDemoCommand,    &kNewCommand,     &kPackCommand,    &kUnpackCommand, &kTypesCommand,
    &kFetchCommand,  &kTokenCommand,   &kVersionCommand, &kHelpCommand,
};

// Compares whole names, case included, and gives nullptr for an unknown one; each caller words its
// own error.
const Subcommand* FindCommand(const std::string& name) {
    for (const Subcommand* command : kCommands)
        if (name == command->name) return command;
    return nullptr;
}

const char* const kExitStatusHelp =
    "Exit status:\n"
    "  0 to 4  the library's status as it stands: 0 success, 1 json format error,\n"
    "          2 memory not enough, 3 template not exist, 4 the print queue could\n"
    "          not be used\n"
    "  21, 41, 42, 44, 50\n"
    "          the template service's codes 201, 401, 402, 404, 500\n"
    "  99      status 999, unknown error\n"
    "  5, 6    status only: the printer is not ready, or is not answering\n"
    "  64      bad arguments          66  an input that cannot be read\n"
    "  73      an output that cannot be written\n"
    "  70      any other status, or a failure of the tool itself\n"
    "With a failing status the library's message (get_error_msg) goes to\n"
    "standard error.\n";

std::string Overview() {
    std::string text =
        "usage: orva-pos COMMAND [ARGUMENTS]\n"
        "\n"
        "Renders template records with ticket data into printer commands, sends them\n"
        "to a print queue and fetches templates from the template service, through\n"
        "liborva_pos_sdk. The library keeps its files in pos_sdk_temp of the current\n"
        "directory. Only the output asked for goes to standard output, messages to\n"
        "standard error; the rules' diagnostic lines only when asked for (--trace).\n"
        "\n"
        "Commands:\n";
    for (const Subcommand* command : kCommands) {
        const std::string name = command->name;
        // Pads the name to ten characters so that the summaries line up: "version" has seven and
        // gets three spaces. The subtraction is unsigned, so a name must not be longer than ten
        // characters.
        text += "  " + name + std::string(10 - name.size(), ' ') + command->summary + "\n";
    }
    return text + "\norva-pos COMMAND --help shows a command's arguments.\n\n" + kExitStatusHelp;
}

int RunVersion(const Arguments& args) {
    // Refuses stray arguments before any library is asked for its version.
    args.ExpectPositional(0, 0, "");
    std::string text = std::string("orva-pos ") + ORVA_POS_TOOL_VERSION + ", the command-line tool of orva_pos_sdk\n" +
                       "liborva_pos " + EngineVersion() + ", the engine\n" + "liborva_pos_sdk, the nine exports:\n";
    // The exports' own text, as get_pos_sdk_version gives it; it separates its lines by CR LF.
    for (char c : VersionText())
        if (c != '\r') text += c;
    // The output is assembled completely before it is written, so a failure while asking for a
    // version leaves no half text on standard output.
    WriteOutput("-", text + "\n");
    return 0;
}

int RunHelp(const Arguments& args) {
    args.ExpectPositional(0, 1, "");
    // Asked for in this way, the overview is regular output with exit code 0; main writes the same
    // text to standard error when no command is given.
    if (args.Positional().empty()) {
        WriteOutput("-", Overview());
        return 0;
    }
    const Subcommand* command = FindCommand(args.Positional()[0]);
    // Run catches this and puts "orva-pos help: " in front, so the message names the command that
    // failed as well as the unknown one.
    if (command == nullptr) throw UsageError("unknown command " + args.Positional()[0]);
    WriteOutput("-", command->usage);
    return 0;
}

const Subcommand kVersionCommand = {
    "version",
    "print the versions of the tool and the libraries",
    "usage: orva-pos version\n"
    "\n"
    "Prints the version of this tool and of the engine liborva_pos\n"
    "(orva_pos_version), then the version text of liborva_pos_sdk\n"
    "(get_pos_sdk_version), as the nine exports have always given it.\n",
    {},
    RunVersion,
};

const Subcommand kHelpCommand = {
    "help",
    "show this overview, or a command's arguments (help COMMAND)",
    "usage: orva-pos help [COMMAND]\n",
    {},
    RunHelp,
};

// Runs one subcommand; every failure becomes a message and an exit code.
int Run(const Subcommand& command, const std::vector<std::string>& rest) {
    const std::string prefix = std::string("orva-pos ") + command.name + ": ";
    try {
        // Parsed inside the try, so that what the parser throws about bad options is reported like
        // the command's own errors.
        const Arguments args(rest, command.options);
        // Checked before the command runs, so its own demands do not get in the way: "orva-pos
        // preview --help" works without an input file.
        if (args.Has("--help")) {
            WriteOutput("-", command.usage);
            return 0;
        }
        // Handlers are tried from top to bottom, so the broad std::exception has to stay last;
        // placed higher, it would take errors derived from it and lose their exit codes.
        return command.run(args);
    } catch (const UsageError& error) {
        std::cerr << prefix << error.what() << "\n(orva-pos " << command.name << " --help shows the usage)\n";
        return error.exitCode();
    } catch (const ToolError& error) {
        std::cerr << prefix << error.what() << '\n';
        return error.exitCode();
    } catch (const std::exception& error) {
        std::cerr << prefix << error.what() << '\n';
        return kExitInternal;
    }
}

}  // namespace

}  // namespace orva::cli

int main(int argc, char** argv) {
    using namespace orva::cli;
    // Leaves out the program's name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << Overview();
        return kExitUsage;
    }
    // Only the first argument is rewritten, and the rest goes along: "orva-pos --help preview"
    // becomes "help preview" and prints that command's usage. A --help after a command is left for
    // Run.
    if (args[0] == "--help" || args[0] == "-h") args[0] = "help";
    if (args[0] == "--version") args[0] = "version";
    const Subcommand* command = FindCommand(args[0]);
    // Handled here and not in Run, which needs a found command for its prefix and options.
    if (command == nullptr) {
        std::cerr << "orva-pos: unknown command " << args[0] << " (orva-pos --help lists the commands)\n";
        return kExitUsage;
    }
    // With nothing after the command the range is empty, and the command gets an empty list.
    return Run(*command, std::vector<std::string>(args.begin() + 1, args.end()));
}
