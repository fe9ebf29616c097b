// orva-pos with printer profiles: the list, --printer on render, check and
// print, and a printer that cannot be read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cups_server.h"
#include "support/json_document.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Runs the orva-pos tool and judges it by its exit code, standard output and standard error. Each
// test gets a fresh fixture, and so its own scratch directory; relative file names given to the
// tool land there, which lets a file from render -o be printed by a later run or read back by the
// test. Where rendered commands are checked, the expected bytes come from DirectCommand on the
// same record and data. The print tests compare the jobs a SocketPrinter on the loopback address
// received with the rendered files, so render has to run before print.
class ToolPrinter : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(ToolPrinter, TheProfilesAreListedOneALineAndInFull) {
    const ToolRun lines = RunTool({"printers", "--profiles"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    // This match stops inside the line, while the next one includes the newline, so nothing may
    // follow the column count there.
    EXPECT_NE(lines.out.find("classic         orva the library's own bytes"), std::string::npos) << lines.out;
    EXPECT_NE(lines.out.find("tm-t88v         Epson TM-T88V (80 mm 512 dots 42 columns)\n"), std::string::npos)
        << lines.out;
    const ToolRun json = RunTool({"printers", "--profiles", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = ParseJson(json.out);
    ASSERT_TRUE(cJSON_IsArray(parsed.get()));
    // An exact count: adding or removing a profile means changing this number too.
    EXPECT_EQ(cJSON_GetArraySize(parsed.get()), 20);
}

TEST_F(ToolPrinter, PrintersJsonNamesEveryQueueAndPrinterOnACable) {
    // What this machine has (often nothing on a cable): every entry a name and its kind.
    const ToolRun json = RunTool({"printers", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = ParseJson(json.out);
    ASSERT_TRUE(cJSON_IsArray(parsed.get())) << json.out;
    const cJSON* entry = nullptr;
    // An empty array runs the body zero times, so the test also passes on a machine with no queue
    // and no cable.
    cJSON_ArrayForEach(entry, parsed.get()) {
        const cJSON* name = cJSON_GetObjectItemCaseSensitive(entry, "name");
        const cJSON* kind = cJSON_GetObjectItemCaseSensitive(entry, "kind");
        // This has to be an ASSERT: valuestring is read from both items below, and a missing
        // member would be a null pointer there. cJSON_IsString is false for null, so absence is
        // caught here as well.
        ASSERT_TRUE(cJSON_IsString(name) && cJSON_IsString(kind)) << json.out;
        const std::string kindText = kind->valuestring;
        // A queue needs no more than its name and kind; the device members below are asked of
        // cable printers.
        if (kindText == "queue") continue;
        ASSERT_TRUE(kindText == "usb" || kindText == "serial") << json.out;
        EXPECT_EQ(std::string(name->valuestring).rfind(kindText + ":///dev/", 0), 0u) << json.out;
        EXPECT_TRUE(cJSON_IsString(cJSON_GetObjectItemCaseSensitive(entry, "maker")));
        EXPECT_TRUE(cJSON_IsString(cJSON_GetObjectItemCaseSensitive(entry, "model")));
        EXPECT_TRUE(cJSON_IsString(cJSON_GetObjectItemCaseSensitive(entry, "device_id")));
    }
}

TEST_F(ToolPrinter, RenderForAPrinterGivesTheBytesOfItsSetting) {
    const std::string record = ExampleFile("receipt_european", "record");
    const std::string data = ExampleFile("receipt_european", "data");
    const ToolRun run = RunTool({"render", record, data, "--printer", "epson", "--hex"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The record has to be stored before DirectCommand and the --group/--name run, which both look
    // it up as group "demo", name "eu". The run above reads it from the example file instead.
    dir.Put("demo#eu", ExampleRecord("receipt_european"));
    EXPECT_EQ(run.out, DirectCommand("demo", "eu", ExampleData("receipt_european"), "epson").hex + "\n");
    // A stored record through get_command, the printer its setting.
    const ToolRun stored = RunTool({"render", "--group", "demo", "--name", "eu", data, "--printer", "epson", "--hex"});
    EXPECT_EQ(stored.out, run.out) << stored.err;
    // The setting stands for --printer.
    const ToolRun set = RunTool({"render", record, data, "--hex"}, "", {"ORVA_POS_PRINTER=epson"});
    EXPECT_EQ(set.out, run.out) << set.err;
}

TEST_F(ToolPrinter, APrinterThatCannotBeReadIsAUsageError) {
    // The closing brace is left out, so the file exists but does not parse. Put writes one level
    // below dir.path(), hence the "../" to reach the path used in the loop.
    dir.Put("../broken.json", "{\"vendor\": \"x\"");
    // One name that matches no profile and one path to a file that is there but broken: both must
    // end in the same usage error.
    for (const std::string& printer : {std::string("nosuch"), (dir.path() / "broken.json").string()}) {
        SCOPED_TRACE(printer);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"render", ExampleFile("receipt_80mm", "record"), ExampleFile("receipt_80mm", "data"),
                                       "--hex", "--printer", printer},
              std::vector<std::string>{"check", ExampleFile("receipt_80mm", "record"), "--printer", printer},
              std::vector<std::string>{"demo", "--printer", printer}}) {
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.exitCode, 64) << args[0];
            // Nothing may reach standard output, or a caller piping the bytes to a printer would
            // send part of a failed run.
            EXPECT_EQ(run.out, "") << args[0];
            EXPECT_NE(run.err.find("--printer " + printer + ": "), std::string::npos) << run.err;
        }
    }
}

TEST_F(ToolPrinter, CheckSaysWhatThePrinterCannotPrint) {
    const ToolRun run = RunTool({"check", ExampleFile("receipt_european", "record"),
                                 ExampleFile("receipt_european", "data"), "--printer", "pos-5890"});
    // Warnings leave the exit code at 0, so the findings have to be looked for in the text.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("warning paper.width_mismatch - at width: the receipt is made for 80 mm paper"),
              std::string::npos) << run.out;
    EXPECT_NE(run.out.find("warning printer.no_qr orderLink at innerJson[12]"), std::string::npos) << run.out;
    // The same receipt on a profile that suits it gives no findings, which shows that the warnings
    // above come from the printer and not from the record.
    EXPECT_EQ(RunTool({"check", ExampleFile("receipt_european", "record"), ExampleFile("receipt_european", "data"),
                       "--printer", "epson"}).out,
              "no findings\n");
}

// A receipt laid out for 80 mm paper is refused for a 58 mm printer, and
// nothing reaches it; --force sends it, and one for the printer's paper goes.
TEST_F(ToolPrinter, PrintRefusesAReceiptWiderThanThePrintersPaper) {
    SocketPrinter printer;
    const std::string queue = "socket://127.0.0.1:" + std::to_string(printer.port());
    const std::string record = ExampleFile("receipt_european", "record");
    const std::string data = ExampleFile("receipt_european", "data");
    // One receipt rendered for two printers: wide.bin has lines of 576 dots, narrow.bin is made
    // for the 58 mm profile. Both files are reused by the print runs below.
    ASSERT_EQ(RunTool({"render", record, data, "--printer", "epson", "-o", "wide.bin"}).exitCode, 0);
    ASSERT_EQ(RunTool({"render", record, data, "--printer", "pos-5890", "-o", "narrow.bin"}).exitCode, 0);

    const ToolRun refused = RunTool({"print", queue, "wide.bin", "--printer", "pos-5890"});
    // 576 dots against 384 is refused with 65, a code apart from the 64 of a usage error.
    EXPECT_EQ(refused.exitCode, 65);
    EXPECT_NE(refused.err.find("lines are 576 dots wide, wider than the 384-dot paper"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("nothing is sent"), std::string::npos) << refused.err;
    EXPECT_EQ(RunTool({"print", queue, "wide.bin", "--printer", "epson"}).exitCode, 0);
    EXPECT_EQ(RunTool({"print", queue, "wide.bin", "--printer", "pos-5890", "--force"}).exitCode, 0);
    EXPECT_EQ(RunTool({"print", queue, "narrow.bin", "--printer", "pos-5890"}).exitCode, 0);
    // Three of the four print runs so far may arrive, in this order: wide.bin for epson, wide.bin
    // forced, narrow.bin.
    const std::vector<std::string> jobs = printer.WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0], ScratchDir::ReadFile(dir.path() / "wide.bin"));
    // This index also guards the refusal: had the refused job been sent, it would have come first
    // and moved narrow.bin from index 2 to 3.
    EXPECT_EQ(jobs[2], ScratchDir::ReadFile(dir.path() / "narrow.bin"));
    // Run after the jobs are collected, so it cannot disturb the count.
    EXPECT_EQ(RunTool({"print", queue, "wide.bin", "--force"}).exitCode, 64);  // --force without --printer
}

// The bundled label for a Zebra: ZPL to a socket printer, byte for byte, and
// check's edges at the printer's dots.
TEST_F(ToolPrinter, ZplGoesToASocketPrinterAsItIs) {
    SocketPrinter printer;
    const std::string queue = "socket://127.0.0.1:" + std::to_string(printer.port());
    const std::string record = ExampleFile("label_60x40_zebra300", "record");
    const std::string data = ExampleFile("label_60x40_zebra300", "data");
    ASSERT_EQ(RunTool({"render", record, data, "--printer", "zebra-300", "-o", "label.zpl"}).exitCode, 0);
    const std::string zpl = ScratchDir::ReadFile(dir.path() / "label.zpl");
    // The label is 60 by 40 mm, and at 12 dots a millimetre that is 60 * 12 = 720 for ^PW and 40 *
    // 12 = 480 for ^LL. A profile of another resolution would change both numbers.
    EXPECT_EQ(zpl.rfind("^XA\n^CI28\n^PW720\n^LL480\n", 0), 0u) << zpl.substr(0, 80);
    EXPECT_EQ(RunTool({"print", queue, "label.zpl", "--printer", "zebra-300"}).exitCode, 0);
    const std::vector<std::string> jobs = printer.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // Equality of the whole job means print adds nothing before or after the ZPL.
    EXPECT_EQ(jobs[0], zpl);
}

}  // namespace
