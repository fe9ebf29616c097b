// orva-pos print with a real print system: a private CUPS scheduler, a raw
// queue and a socket printer on 127.0.0.1 that keeps every byte it is sent.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/cups_server.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Prints files through a real spooler and compares what the socket printer received, byte for
// byte, with bytes the library gave or the test spelled out. One scheduler serves the whole suite,
// while the scratch directory and the printer are made anew for each test, so a test that expects
// jobs first adds a queue on its own printer's port. The tool then runs with CUPS_SERVER naming
// the scheduler's socket, and the jobs are read back from the printer at the end.
class ToolPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // If the constructor throws, server_ stays null and the message is kept, so SetUp can give
        // the reason in each test.
        try {
            server_ = std::make_unique<CupsServer>();
        } catch (const std::exception& e) {
            startError_ = e.what();
        }
    }
    // Ends the scheduler with the suite instead of leaving it to static destruction at process
    // exit.
    static void TearDownTestSuite() { server_.reset(); }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use server_
    // without checking it.
    void SetUp() override { ASSERT_NE(server_, nullptr) << "no private CUPS scheduler: " << startError_; }

    // Runs print with empty standard input against the private scheduler, not the machine's own
    // print system. Tests that need more options or another server call RunTool themselves.
    ToolRun PrintFile(const std::string& queue, const std::string& file) const {
        return RunTool({"print", queue, file}, "", {"CUPS_SERVER=" + server_->socketPath()});
    }

    static std::unique_ptr<CupsServer> server_;
    static std::string startError_;
    ScratchDir dir;
    SocketPrinter printer;
};

std::unique_ptr<CupsServer> ToolPrint::server_;
std::string ToolPrint::startError_;

// The 80 mm receipt, rendered by the tool as raw bytes and as hexadecimal
// text: both files print the very bytes get_command stands for.
TEST_F(ToolPrint, RenderedExampleReachesThePrinterWhole) {
    // The scheduler outlives this test, so the queue name must not be one that another test uses.
    server_->AddRawQueue("orva_tool_receipt", printer.port());
    dir.Put("demo#receipt", ExampleRecord("receipt_80mm"));
    // The expected bytes come from calling the library directly with the same record and data, not
    // from the tool's own render.
    const std::string bytes = FromHex(DirectCommand("demo", "receipt", ExampleData("receipt_80mm")).hex);
    ASSERT_FALSE(bytes.empty());
    const std::string record = ExampleFile("receipt_80mm", "record");
    const std::string data = ExampleFile("receipt_80mm", "data");
    ASSERT_EQ(RunTool({"render", record, data, "-o", "receipt.bin"}).exitCode, 0);
    ASSERT_EQ(RunTool({"render", record, data, "--hex", "-o", "receipt.hex"}).exitCode, 0);

    // The raw file is printed first, which is why jobs[0] is compared as the raw file and jobs[1]
    // as the hex file.
    for (const char* file : {"receipt.bin", "receipt.hex"}) {
        const ToolRun run = PrintFile("orva_tool_receipt", file);
        EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
    const std::vector<std::string> jobs = printer.WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << server_->ErrorLog();
    // Comparing inside EXPECT_TRUE keeps binary data out of the failure text, which gives the two
    // sizes instead.
    EXPECT_TRUE(jobs[0] == bytes) << "raw file: " << jobs[0].size() << " bytes, expected " << bytes.size();
    EXPECT_TRUE(jobs[1] == bytes) << "hex file: " << jobs[1].size() << " bytes, expected " << bytes.size();
}

// --feed, --cut and --drawer reach the printer after the file's bytes, as
// raw bytes and as hexadecimal text alike; a bundled receipt, already cut,
// gets only the drawer kick.
TEST_F(ToolPrint, PaperCommandsFollowTheFileBytes) {
    // All three print runs below go to this one queue, so the jobs are told apart by their order.
    server_->AddRawQueue("orva_tool_paper", printer.port());
    // ESC @, "A", CR LF, CR: six bytes with no cut at the end. The literal is split because a hex
    // escape takes in every hex digit after it, so the A would become part of \x40.
    const std::string receipt("\x1B\x40" "A\r\n\r", 6);
    std::ofstream(dir.path() / "made-elsewhere.bin", std::ios::binary) << receipt;
    std::ofstream(dir.path() / "made-elsewhere.hex") << "1B 40 41 0D 0A 0D ";
    // ESC d 2 feeds two lines, GS V 66 0 cuts, and ESC p 0 50 250 kicks the drawer: 3 + 4 + 5 = 12
    // bytes. The length is passed because the zero bytes would otherwise end the string early.
    const std::string paper("\x1B\x64\x02" "\x1D\x56\x42\x00" "\x1B\x70\x00\x32\xFA", 12);
    for (const char* file : {"made-elsewhere.bin", "made-elsewhere.hex"}) {
        const ToolRun run = RunTool({"print", "orva_tool_paper", file, "--feed", "2", "--cut", "--drawer"}, "",
                                    {"CUPS_SERVER=" + server_->socketPath()});
        EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
    }
    dir.Put("demo#receipt", ExampleRecord("receipt_80mm"));
    const std::string example = FromHex(DirectCommand("demo", "receipt", ExampleData("receipt_80mm")).hex);
    // The last job relies on this: the example already ends with GS V 66 0 and the final CR, so
    // --cut has nothing to add.
    ASSERT_EQ(example.substr(example.size() - 5), std::string("\x1D\x56\x42\x00\x0D", 5));
    ASSERT_EQ(RunTool({"render", ExampleFile("receipt_80mm", "record"), ExampleFile("receipt_80mm", "data"), "-o",
                       "receipt.bin"})
                  .exitCode,
              0);
    const ToolRun cut = RunTool({"print", "orva_tool_paper", "receipt.bin", "--cut", "--drawer"}, "",
                                {"CUPS_SERVER=" + server_->socketPath()});
    EXPECT_EQ(cut.exitCode, 0) << cut.err;

    const std::vector<std::string> jobs = printer.WaitForJobs(3);
    ASSERT_EQ(jobs.size(), 3u) << server_->ErrorLog();
    EXPECT_TRUE(jobs[0] == receipt + paper) << jobs[0].size() << " bytes";
    EXPECT_TRUE(jobs[1] == receipt + paper) << jobs[1].size() << " bytes";
    // Although --cut was given too, only the five bytes of the drawer kick follow the example.
    EXPECT_TRUE(jobs[2] == example + std::string("\x1B\x70\x00\x32\xFA", 5)) << jobs[2].size() << " bytes";
}

// Both refusals are usage errors, exit code 64, and nothing reaches the printer. A label program
// takes no paper commands, and a feed of 256 is one more than the single count byte of ESC d can
// hold.
TEST_F(ToolPrint, PaperCommandsRefuseALabelAndABadFeed) {
    server_->AddRawQueue("orva_tool_paper_refused", printer.port());
    std::ofstream(dir.path() / "label.bin", std::ios::binary) << "SIZE 60 mm,40 mm\r\nCLS\r\nPRINT 1\r\n";
    std::ofstream(dir.path() / "receipt.hex") << "1B 40 41 0D 0A 0D ";
    const ToolRun label = RunTool({"print", "orva_tool_paper_refused", "label.bin", "--cut"}, "",
                                  {"CUPS_SERVER=" + server_->socketPath()});
    EXPECT_EQ(label.exitCode, 64);
    EXPECT_NE(label.err.find("label program"), std::string::npos) << label.err;
    const ToolRun feed = RunTool({"print", "orva_tool_paper_refused", "receipt.hex", "--feed", "256"}, "",
                                 {"CUPS_SERVER=" + server_->socketPath()});
    EXPECT_EQ(feed.exitCode, 64);
    EXPECT_NE(feed.err.find("--feed"), std::string::npos) << feed.err;
    EXPECT_TRUE(printer.Jobs().empty());
}

// The status in the message is also the exit code of the process.
TEST_F(ToolPrint, QueueThatDoesNotExistGivesStatusFour) {
    std::ofstream(dir.path() / "commands.hex") << "1B 40 0A ";
    const ToolRun run = PrintFile("orva_no_such_queue", "commands.hex");
    EXPECT_EQ(run.exitCode, 4);
    // The engine's reason: the queue's name and the print server's own words.
    EXPECT_EQ(run.err, "orva-pos: orva_pos_print: status 4: no printer queue \"orva_no_such_queue\" could be opened: "
                       "The printer or class does not exist.\n");
    EXPECT_TRUE(printer.Jobs().empty());
}

// Each failure names the queue and gives CUPS's own reason, so a missing
// queue, a rejecting queue and a print server that is not running read apart.
TEST_F(ToolPrint, AFailureNamesItsCupsReason) {
    server_->AddRawQueue("orva_closed", printer.port());
    // The queue still exists after this, so it can be opened and the failure comes only when the
    // job is submitted. That gives "refused the job" instead of "could be opened".
    server_->Must({"cupsreject", "orva_closed"});
    std::ofstream(dir.path() / "commands.hex") << "1B 40 0A ";
    const std::string running = "CUPS_SERVER=" + server_->socketPath();
    struct Case {
        const char* name;
        const char* queue;
        std::string server;
        const char* err;
    };
    // The last two cases name the same queue and differ only in the server: the stopped one is a
    // socket path in the scratch directory that this test never creates.
    const Case cases[] = {
        {"missing queue", "orva_no_such_queue", running,
         "orva-pos: orva_pos_print: status 4: no printer queue \"orva_no_such_queue\" could be opened: "
         "The printer or class does not exist.\n"},
        {"rejecting queue", "orva_closed", running,
         "orva-pos: orva_pos_print: status 4: the printer queue \"orva_closed\" refused the job: "
         "Destination \"orva_closed\" is not accepting jobs.\n"},
        {"stopped server", "orva_closed", "CUPS_SERVER=" + (dir.path() / "stopped.sock").string(),
         "orva-pos: orva_pos_print: status 4: no printer queue \"orva_closed\" could be opened: Host is down\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool({"print", c.queue, "commands.hex"}, "", {c.server});
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(printer.Jobs().empty());
    // Takes the rejecting queue off the scheduler, which the other tests share.
    server_->Must({"lpadmin", "-x", "orva_closed"});
}

}  // namespace
