// orva-pos print with a real print system: a private CUPS scheduler, a raw
// queue and a socket printer on 127.0.0.1 that keeps every byte it is sent.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/cups_server.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

class ToolPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            server_ = std::make_unique<CupsServer>();
        } catch (const std::exception& e) {
            startError_ = e.what();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override { ASSERT_NE(server_, nullptr) << "no private CUPS scheduler: " << startError_; }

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
    server_->AddRawQueue("orva_tool_receipt", printer.port());
    dir.Put("demo#receipt", ExampleRecord("receipt_80mm"));
    const std::string bytes = FromHex(DirectCommand("demo", "receipt", ExampleData("receipt_80mm")).hex);
    ASSERT_FALSE(bytes.empty());
    const std::string record = ExampleFile("receipt_80mm", "record");
    const std::string data = ExampleFile("receipt_80mm", "data");
    ASSERT_EQ(RunTool({"render", record, data, "-o", "receipt.bin"}).exitCode, 0);
    ASSERT_EQ(RunTool({"render", record, data, "--hex", "-o", "receipt.hex"}).exitCode, 0);

    for (const char* file : {"receipt.bin", "receipt.hex"}) {
        const ToolRun run = PrintFile("orva_tool_receipt", file);
        EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
    const std::vector<std::string> jobs = printer.WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << server_->ErrorLog();
    EXPECT_TRUE(jobs[0] == bytes) << "raw file: " << jobs[0].size() << " bytes, expected " << bytes.size();
    EXPECT_TRUE(jobs[1] == bytes) << "hex file: " << jobs[1].size() << " bytes, expected " << bytes.size();
}

TEST_F(ToolPrint, QueueThatDoesNotExistGivesStatusFour) {
    std::ofstream(dir.path() / "commands.hex") << "1B 40 0A ";
    const ToolRun run = PrintFile("orva_no_such_queue", "commands.hex");
    EXPECT_EQ(run.exitCode, 4);
    // The engine's reason: the queue's name and the print server's own words.
    EXPECT_EQ(run.err, "orva-pos: orva_pos_print: status 4: no printer queue \"orva_no_such_queue\" could be opened: "
                       "The printer or class does not exist.\n");
    EXPECT_TRUE(printer.Jobs().empty());
}

}  // namespace
