// orva-pos pack, unpack and new: every example round trips byte for byte,
// and get_command renders the packed form as it renders the example.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Takes records through pack, unpack and new and checks that their meaning survives. The packed
// form holds the layout and style documents as JSON texts, the readable form holds them as arrays
// and objects. Conversions are compared with each other byte for byte, then rendered through
// DirectCommand or the render command and compared with the original's bytes. Records go in by
// standard input or as files in the scratch directory, which is also where the tool resolves
// relative names.
class ToolRecordForm : public ::testing::Test {
protected:
    ScratchDir dir;

    // The output of one tool run that must succeed.
    std::string Run(const std::vector<std::string>& args, const std::string& input = std::string()) {
        const ToolRun run = RunTool(args, input);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // failure the caller therefore goes on with whatever output there was.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
};

// Joins the plain examples with the names of those that need a printer profile; the profile itself
// is looked up again in the test.
std::vector<std::string> EveryExample() {
    std::vector<std::string> names = kExamples;
    for (const auto& [name, printer] : kPrinterExamples) names.push_back(name);
    return names;
}

TEST_F(ToolRecordForm, EveryExampleRoundTripsAndRendersAsItself) {
    for (const std::string& name : EveryExample()) {
        SCOPED_TRACE(name);
        const std::string record = ExampleRecord(name);
        const std::string packed = Run({"pack", "-"}, record);
        const std::string readable = Run({"unpack", "-"}, record);
        // Checks that unpack really opened the layout into an array. Without this, an unpack that
        // returned the packed form would still pass the comparisons below.
        ASSERT_NE(readable.find("\"innerJson\":\t["), std::string::npos) << readable.substr(0, 200);
        // Byte-stable: packed again, the same bytes; the readable form packs to them too.
        EXPECT_EQ(Run({"pack", "-"}, packed), packed);
        EXPECT_EQ(Run({"pack", "-"}, readable), packed);
        EXPECT_EQ(Run({"unpack", "-"}, packed), readable);
        // The examples leave out nothing: packing fills in nothing, so it says nothing.
        EXPECT_EQ(RunTool({"pack", "-"}, record).err, "");

        // get_command reads the packed form, and prints what it prints of the example.
        const auto printer = kPrinterExamples.find(name);
        // An empty profile stands for an example that names no printer.
        const std::string profile = printer != kPrinterExamples.end() ? printer->second : std::string();
        dir.Put("demo#" + name, record);
        const Direct original = DirectCommand("demo", name, ExampleData(name), profile);
        // Without this stop, two failed renders with equal output would count as a match below.
        ASSERT_EQ(original.status, 0);
        // The last character is cut so that the stored record is the JSON object alone.
        dir.Put("demo#packed", packed.substr(0, packed.size() - 1));  // the tool ends its output with a newline
        EXPECT_EQ(DirectCommand("demo", "packed", ExampleData(name), profile).hex, original.hex);
        // The engine renders the readable form as it is.
        std::vector<std::string> render = {"render", "readable.json", ExampleFile(name, "data"), "--hex"};
        // The option is added just for examples with a profile, so that both renders being
        // compared use the same printer setting.
        if (!profile.empty()) render.insert(render.end(), {"--printer", profile});
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the tool opens it.
        std::ofstream(dir.path() / "readable.json") << readable;
        EXPECT_EQ(Run(render), original.hex + "\n");
    }
}

TEST_F(ToolRecordForm, PackFillsNeutralMembersWithANote) {
    // The style entry "hi" lacks backgroundColor, the one member pack has to fill in. The number
    // 58 for width also becomes the text "58", and both inner documents become texts with escaped
    // quotes.
    const ToolRun run = RunTool(
        {"pack", "-"},
        R"({"command":"ESC","width":58,"innerJson":[{"id":1,"key":"hi","title":"t","type":"Text","action":"default",)"
        R"("value":"Hi"}],"innerStyleJson":{"hi":{"bold":1,"align":1,"row_height":"1.2","scale":1,"color":0,)"
        R"("fontFamily":"SimSun","width":1,"reverse":0}}})");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\n\t\"command\":\t\"ESC\",\n\t\"width\":\t\"58\",\n"
              "\t\"innerJson\":\t\"[{\\\"id\\\":1,\\\"key\\\":\\\"hi\\\",\\\"title\\\":\\\"t\\\",\\\"type\\\":\\\"Text\\\","
              "\\\"action\\\":\\\"default\\\",\\\"value\\\":\\\"Hi\\\"}]\",\n"
              "\t\"innerStyleJson\":\t\"{\\\"hi\\\":{\\\"bold\\\":1,\\\"align\\\":1,\\\"row_height\\\":\\\"1.2\\\","
              "\\\"scale\\\":1,\\\"color\\\":0,\\\"fontFamily\\\":\\\"SimSun\\\",\\\"width\\\":1,\\\"reverse\\\":0,"
              "\\\"backgroundColor\\\":\\\"#ffffff\\\"}}\"\n}\n");
    // The note goes to standard error, so standard output stays a record that can be piped on. The
    // filled-in member comes last in the entry, after those that were given.
    EXPECT_EQ(run.err,
              "orva-pos: pack: note style.filled hi at innerStyleJson.hi: the style entry leaves out members of neutral "
              "value: filled in with the designer's values (backgroundColor \"#ffffff\")\n");
}

TEST_F(ToolRecordForm, RecordsThatCannotBePackedSayWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* input;
        int exitCode;
        const char* err;
    };
    // Statuses 1 and 3 are passed on as the exit code, while 999 becomes 99, since a process exit
    // code on POSIX systems keeps just 8 bits. In the first case the input is 11 characters long,
    // so the parser stops at column 12, right after its end. In the second the style document is a
    // proper object, and the number 7 as layout is enough for the refusal.
    const Case cases[] = {
        {"not JSON", {"pack", "-"}, "{\"command\":", 1,
         "orva-pos: orva_pos_pack_record: status 1: standard input: the record is not a JSON object (line 1, column "
         "12)\n"},
        {"documents of another kind", {"unpack", "-"}, R"({"innerJson":7,"innerStyleJson":{}})", 99,
         "orva-pos: orva_pos_unpack_record: status 999: standard input: the record's layout and style documents are "
         "neither texts nor JSON arrays or objects\n"},
        {"empty", {"pack", "-"}, "", 3, "orva-pos: orva_pos_pack_record: status 3: standard input: the record is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args, c.input);
        // EXPECT lets the output and message be compared even when the code differs, and the
        // remaining cases still run.
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

// What new writes renders with its data, without an error, on the paper asked for.
TEST_F(ToolRecordForm, NewTemplatesWork) {
    // The size is looked for in different places: for a receipt in the record that new writes, for
    // a label at the start of the rendered bytes.
    struct Case {
        std::vector<std::string> args;
        const char* size;  // the paper as the commands give it
    };
    const Case cases[] = {
        {{"new", "receipt"}, "\"width\": \"80\""},
        {{"new", "receipt", "--paper", "58"}, "\"width\": \"58\""},
        {{"new", "label"}, "SIZE 60 mm,40 mm"},
        {{"new", "label", "--paper", "80"}, "SIZE 80 mm,40 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.size);
        // A copy, because the cases are const and the output options are added to each.
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "new.json", "--data", "new.data.json"});
        // This run writes both files that check and render read below. The names are the same for
        // each case, so a later case replaces the files of the one before.
        Run(args);
        const ToolRun check = RunTool({"check", "new.json", "new.data.json"});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        // An exit code of 0 is not enough, as check also ends with 0 when it has warnings. The
        // trailing space matches the severity word that opens a finding.
        EXPECT_EQ(check.out.find("error "), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find("warning "), std::string::npos) << check.out;
        const std::string bytes = FromHex(Run({"render", "new.json", "new.data.json", "--hex"}));
        if (c.args[1] == "label") {
            // The label's bytes must begin with the SIZE command. With --paper 80 the width
            // changes and the height stays at 40 mm.
            EXPECT_EQ(bytes.rfind(c.size, 0), 0u) << bytes.substr(0, 40);
            EXPECT_NE(bytes.find("\"590123412345\""), std::string::npos);
        } else {
            EXPECT_NE(ScratchDir::ReadFile(dir.path() / "new.json").find(c.size), std::string::npos);
            // These words come out in the rendered bytes, which shows that the template and the
            // data file written beside it fit together.
            EXPECT_NE(bytes.find("Corner Cafe"), std::string::npos);
            EXPECT_NE(bytes.find("Croissant"), std::string::npos);
        }
    }
    // Paper widths are not rounded to a near one: 57 is refused although 58 is accepted. An
    // unknown kind of template ends in the same usage error.
    const ToolRun wrong = RunTool({"new", "receipt", "--paper", "57"});
    EXPECT_EQ(wrong.exitCode, 64);
    EXPECT_EQ(RunTool({"new", "menu"}).exitCode, 64);
}

}  // namespace
