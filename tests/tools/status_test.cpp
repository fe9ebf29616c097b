// orva-pos exit codes and messages: each status the tool meets, its own
// failures, and the help of every subcommand.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva-pos/exit_status.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;
using orva::cli::ExitCodeFor;

// Sets environment variables for one test (this process and the tool it
// starts) and restores them afterwards.
class Environment {
public:
    // Records what each variable held and then overwrites it. Give a name once per list: the
    // destructor restores in the order saved, so for a variable that held "o" the list A=1, A=2
    // would save "o" and then "1", and leave A at "1".
    explicit Environment(std::vector<std::pair<std::string, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* before = getenv(name.c_str());
            // The old value is copied into a string before setenv runs, because the pointer getenv
            // returned may not outlive a change to that variable.
            saved_.push_back({name, before != nullptr, before != nullptr ? before : ""});
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~Environment() {
        for (const Saved& saved : saved_) {
            if (saved.wasSet) {
                setenv(saved.name.c_str(), saved.value.c_str(), 1);
            } else {
                // A variable that did not exist is removed again. Setting it to an empty text
                // would not restore the state, as getenv tells unset from empty.
                unsetenv(saved.name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name;
        // Keeps an unset variable apart from one set to an empty text; value is "" for both.
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

class ToolStatus : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the files another one wrote.
    ScratchDir dir;
};

// The statuses get_command and the engine give for what a user can get wrong:
// get_command's with get_error_msg's message, the engine's with its reason.
TEST_F(ToolStatus, LibraryStatusesBecomeExitCodesWithTheirMessage) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool starts.
    std::ofstream(dir.path() / "not-json.record.json") << "this is not JSON";
    // The error sits on the second line: after the newline come a space, "width" in its quotes
    // (columns 2 to 8) and the colon (column 9), so the stray comma is at column 10, as the
    // expected message says. Moving a character here changes that number.
    dir.Put("shop#broken", "{\"command\": \"ESC\",\n \"width\":,}");
    const std::string data = ExampleFile("receipt_80mm", "data");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* function;
        int status;
        // Written as a literal instead of being computed with ExitCodeFor, so that a changed
        // mapping fails here. Status 999 shows the need for one: it ends as 99, while 1, 3 and 4
        // stay as they are.
        int exitCode;        // spelled out
        std::string reason;  // the cause, the line's start
    };
    // The first three rows end their reason with the newline and so pin the whole message. The
    // print row stops earlier and pins just the start; its CUPS_SERVER names a socket in the
    // scratch directory that nothing here creates.
    const Case cases[] = {
        {"no such stored record", {"render", "--group", "nope", "--name", "x", data, "-o", "out.bin"}, {},
         "get_command", 3, 3,
         "no stored record nope#x: " + (dir.path() / "pos_sdk_temp" / "nope#x").string() + " cannot be read\n"},
        {"record not JSON", {"render", "not-json.record.json", data, "-o", "out.bin"}, {}, "orva_pos_render", 1, 1,
         "not-json.record.json: the record is not a JSON object (line 1, column 1)\n"},
        {"stored record not JSON", {"render", "--group", "shop", "--name", "broken", data, "-o", "out.bin"}, {},
         "get_command", 999, 99,
         (dir.path() / "pos_sdk_temp" / "shop#broken").string() +
             ": the record is not a JSON object (line 2, column 10)\n"},
        {"no print system", {"print", "RECEIPT", data, "--raw"}, {"CUPS_SERVER=" + (dir.path() / "none.sock").string()},
         "orva_pos_print", 4, 4, "no printer queue \"RECEIPT\" could be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args, "", c.env);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string head = std::string("orva-pos: ") + c.function + ": status " + std::to_string(c.status) +
                                 ": " + c.reason;
        // rfind with position 0 tests for a prefix: it gives 0 when the message starts with head
        // and npos otherwise.
        EXPECT_EQ(run.err.rfind(head, 0), 0u) << run.err;
        // Exactly one newline means one line of message. Together with a reason that ends in a
        // newline, it also rules out trailing text.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        // A failed rendering writes no output file.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.bin"));
    }
}

TEST_F(ToolStatus, SuccessSaysNothingOnStandardError) {
    // Without -o the rendered bytes go to standard output, which is why run.out can be compared
    // with the start of the label commands below.
    const ToolRun run = RunTool({"render", ExampleFile("label_60x40", "record"), ExampleFile("label_60x40", "data")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("SIZE 60 mm,40 mm\r\n", 0), 0u);
}

// With no service to answer, the cloud subcommands end as the exports do
// when called directly here, in the same directory and environment. types
// and fetch first take the token of the last sign-in (get_token), unless
// --token gives one (set_token). The cases run in order: once set_token has
// been called here, this process's get_token hands out that token. The
// message gives the cause the library logged in place of get_error_msg's
// fixed text.
TEST_F(ToolStatus, CloudSubcommandsEndWithTheStatusOfTheirExport) {
    // Set before the first run and kept to the end of the test, since the child started by RunTool
    // and the direct calls must see the same settings. RunTool is given no environment of its own
    // here.
    Environment env({{"ORVA_POS_SERVICE_URL", "http://127.0.0.1:1"},
                     {"ORVA_POS_SIGN_KEY", "0123456789abcdef"},
                     {"ORVA_POS_SIGN_IV", "fedcba9876543210"},
                     {"ORVA_POS_CONNECT_TIMEOUT", "5"},
                     {"ORVA_POS_TIMEOUT", "10"}});
    // Room for the direct calls to write to. Its content is not looked at; the status is what
    // counts.
    char buffer[4096];
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* function;
        // One signature for all rows. The lambdas capture nothing and so convert to this pointer
        // type, and the row for set_app_infos ignores both parameters.
        int (*direct)(char* buffer, int size);
        const char* cause;  // its start
    };
    // The first two rows must stay ahead of the one that calls set_token, and the last row relies
    // on that call, as it sets no token itself. The -1 keeps a failed set_token from being taken
    // for a status of get_template_type.
    const Case cases[] = {
        {"types, not signed in", {"types"}, "get_token", [](char* b, int n) { return get_token(b, n); },
         "no token: no credentials are held (set_app_infos)\n"},
        {"fetch, not signed in", {"fetch", "--types", "1,2"}, "get_token",
         [](char* b, int n) { return get_token(b, n); }, "no token: no credentials are held (set_app_infos)\n"},
        {"token", {"token", "--app-id", "shop", "--app-secret", "secret", "--grant-type", "client"}, "set_app_infos",
         [](char*, int) { return set_app_infos("shop", "secret", "client"); },
         "no reply from http://127.0.0.1:1/pos/third/token: "},
        {"types with a token", {"types", "--token", "T1"}, "get_template_type",
         [](char* b, int n) { return set_token("T1") == 0 ? get_template_type(b, n) : -1; },
         "no reply from http://127.0.0.1:1/pos/third/template/type/list: "},
        {"fetch with a token", {"fetch", "--types", "1,2", "--token", "T1"}, "get_template_by_condition",
         [](char* b, int n) { return get_template_by_condition("[\"1\",\"2\"]", nullptr, b, n); },
         "no reply from http://127.0.0.1:1/pos/posIsvTemplate/queryIsvRelationBrand: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args);
        // The expected status comes from the export itself, so no number is fixed here: both the
        // exit code and the number in the message are derived from this one call.
        const int status = c.direct(buffer, sizeof buffer);
        // Without this, a call that succeeded would still go on to be compared as if it were a
        // failure.
        EXPECT_NE(status, 0);
        EXPECT_EQ(run.exitCode, ExitCodeFor(status));
        const std::string head = std::string("orva-pos: ") + c.function + ": status " + std::to_string(status) + ": ";
        EXPECT_EQ(run.err.rfind(head + c.cause, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ToolStatus, ToolFailuresHaveTheirOwnExitCodes) {
    const std::string record = ExampleFile("receipt_80mm", "record");
    const std::string data = ExampleFile("receipt_80mm", "data");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // The codes fall into three groups: 64 for a command line that cannot be used, 66 for an input
    // file that cannot be read, and 73 for an output file that cannot be written. The file rows
    // carry complete arguments, so they get past the checks that give 64.
    const Case cases[] = {
        {"no command", {}, 64, "usage: orva-pos COMMAND"},
        {"unknown command", {"frobnicate"}, 64, "unknown command frobnicate"},
        {"unknown option", {"render", "--bogus", record, data}, 64, "unknown option --bogus"},
        {"option without value", {"render", record, data, "-o"}, 64, "-o needs a value"},
        {"no data", {"render", record}, 64, "missing DATA"},
        {"too many", {"render", record, data, "extra"}, 64, "unexpected argument extra"},
        {"name without group", {"render", "--name", "x", data}, 64, "--name needs --group"},
        {"half the credentials", {"token", "--app-id", "shop"}, 64, "signing in needs all three"},
        {"both on stdin", {"render", "-", "-", "--hex"}, 64, "cannot both come from standard input"},
        {"missing data file", {"render", record, "missing.json", "--hex"}, 66, "cannot read missing.json"},
        {"missing print file", {"print", "RECEIPT", "missing.bin"}, 66, "cannot read missing.bin"},
        {"unwritable output", {"render", record, data, "-o", "no/dir/out.bin"}, 73, "cannot write no/dir/out.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The text may stand anywhere in the output, so a usage text around it does not matter.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(ToolHelp, EverySubcommandExplainsItself) {
    ScratchDir dir;
    const ToolRun overview = RunTool({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    EXPECT_NE(overview.out.find("Exit status:"), std::string::npos);
    for (const char* name : {"render", "preview", "print", "status", "demo", "new", "pack", "unpack", "types", "fetch", "token",
                             "version", "help"}) {
        SCOPED_TRACE(name);
        const ToolRun run = RunTool({name, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind(std::string("usage: orva-pos ") + name, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(RunTool({"help", name}).out, run.out);
        EXPECT_NE(overview.out.find(std::string("\n  ") + name + " "), std::string::npos);
    }
}

// The tool and the engine by name, then the nine exports' own text as they give it.
TEST(ToolVersion, NamesTheToolAndTheLibrariesThenTheExportsText) {
    ScratchDir dir;
    std::string expected =
        "orva-pos 1.4.0, the command-line tool of orva_pos_sdk\n"
        "liborva_pos 1.4.0, the engine\n"
        "liborva_pos_sdk, the nine exports:\n";
    for (const char* c = get_pos_sdk_version(); *c != '\0'; ++c)
        if (*c != '\r') expected += *c;
    const ToolRun run = RunTool({"version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected + "\n");
    EXPECT_NE(run.out.find("\nTarvexPosSdk V1.4.0 (64-bit).\n"), std::string::npos);
}

// Only commands that read or store records, or talk to the template service,
// load the nine exports' library, which makes pos_sdk_temp as it loads: the
// others leave the directory they run in as it was.
TEST(ToolWorkDirectory, CommandsThatTouchNoRecordCreateNothing) {
    ScratchDir dir(/*withWorkDir=*/false);
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"version"}, {"printers", "--profiles"}, {"help", "render"}, {"render", "--help"}, {"studio", "--help"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : ""));
        const ToolRun run = RunTool(command);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    // A stored record is looked for where the library keeps them, made as it loads.
    const ToolRun stored = RunTool({"render", "--group", "g", "--name", "n", "-", "--hex"}, "{}");
    EXPECT_EQ(stored.exitCode, 3) << stored.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir.work()));
}

}  // namespace
