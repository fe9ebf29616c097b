/*
 * Checks PrintToDriver, which opens a queue by name, starts a document, writes the decoded bytes
 * and finishes, and gives 0, or 4 when a step is refused. The opener is passed in, so the same
 * steps run against a fake that logs each call and against a real CUPS queue whose server is
 * frozen in the middle of a job. The last test uses the form without an opener, with no print
 * server to reach.
 */
#include "spool/print_to_driver.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/cups_server.h"

namespace {

using orva::platform::PrinterQueue;
using orva::platform::PrinterQueuePtr;
using orva::spool::PrintToDriver;
using Log = std::vector<std::string>;

// Where a fake print system refuses.
enum class Refuse { kNothing, kOpen, kStart, kWrite, kFinish };

// A queue that records every call in the log and refuses at one step.
class FakeQueue final : public PrinterQueue {
public:
    FakeQueue(Log& log, Refuse refuse) : log_(log), refuse_(refuse) {}
    // Logged so that the tests can see the queue being released, after a refused step as well as
    // after a finished job.
    ~FakeQueue() override { log_.push_back("close"); }

    bool StartRawDocument(const std::string& documentName) override {
        // The call is logged before the answer is chosen, so a refused step still appears in the
        // log.
        log_.push_back("start " + documentName);
        return refuse_ != Refuse::kStart;
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        std::string entry = "write";
        for (std::size_t i = 0; i < size; ++i) {
            // A blank, two digits and the NUL fill the four bytes exactly.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", data[i]);
            entry += hex;
        }
        log_.push_back(entry);
        return refuse_ != Refuse::kWrite;
    }
    bool FinishDocument() override {
        log_.push_back("finish");
        return refuse_ != Refuse::kFinish;
    }

private:
    // Owned by the test. The destructor writes to it too, so it must outlive the queue.
    Log& log_;
    Refuse refuse_;
};

orva::spool::QueueOpener FakeSpooler(Log& log, Refuse refuse) {
    // The log is captured by reference and has to outlive the opener; refuse is copied.
    return [&log, refuse](const std::string& name) -> PrinterQueuePtr {
        log.push_back("open " + name);
        // No FakeQueue exists in this case, so no "close" follows in the log.
        if (refuse == Refuse::kOpen) return nullptr;
        return std::make_unique<FakeQueue>(log, refuse);
    };
}

TEST(PrintToDriver, StepsAndResults) {
    struct Case {
        const char* name;
        Refuse refuse;
        const char* text;
        int status;
        Log log;
    };
    // A refused step ends the job: after a refused write comes "close" and no "finish". A refusal
    // counts only if its step is reached, which is why an empty text gives 0 on a queue that
    // refuses documents.
    const Case cases[] = {
        {"printed", Refuse::kNothing, "1B 40 0A ", 0,
         {"open Q", "start PRINT DOC", "write 1B 40 0A", "finish", "close"}},
        {"lower case", Refuse::kNothing, "1b400a", 0,
         {"open Q", "start PRINT DOC", "write 1B 40 0A", "finish", "close"}},
        {"trailing digit", Refuse::kNothing, "1B4", 0, {"open Q", "start PRINT DOC", "write 1B", "finish", "close"}},
        {"no such queue", Refuse::kOpen, "1B 40 0A ", 4, {"open Q"}},
        {"document refused", Refuse::kStart, "1B 40 0A ", 4, {"open Q", "start PRINT DOC", "close"}},
        {"write refused", Refuse::kWrite, "1B 40 0A ", 4, {"open Q", "start PRINT DOC", "write 1B 40 0A", "close"}},
        {"job refused at the end", Refuse::kFinish, "1B 40 0A ", 4,
         {"open Q", "start PRINT DOC", "write 1B 40 0A", "finish", "close"}},
        // No byte is due: the queue is still opened (and must exist), no job is made.
        {"empty text", Refuse::kNothing, "", 0, {"open Q", "close"}},
        {"single digit", Refuse::kNothing, "1", 0, {"open Q", "close"}},
        {"blanks only", Refuse::kNothing, " \r\n ", 0, {"open Q", "close"}},
        {"empty text, no such queue", Refuse::kOpen, "", 4, {"open Q"}},
        {"empty text, queue refusing documents", Refuse::kStart, "", 0, {"open Q", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        EXPECT_EQ(PrintToDriver(FakeSpooler(log, c.refuse), "Q", c.text), c.status);
        // By now the queue is gone, so its "close" is already in the log.
        EXPECT_EQ(log, c.log);
    }
}

TEST(PrintToDriver, PrinterNameIsPassedAsItStands) {
    struct Case {
        const char* name;
        const char* printer;
        const char* opened;
    };
    // In the first case one of the two blanks after "open" comes from the log entry and the other
    // from the name, which is not trimmed.
    const Case cases[] = {
        {"blanks", " Kitchen Printer ", "open  Kitchen Printer "},
        {"GBK bytes", "\xB4\xF2\xD3\xA1\xBB\xFA", "open \xB4\xF2\xD3\xA1\xBB\xFA"},
        {"empty", "", "open "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        // Refusing the open ends the call after the one entry that matters here.
        PrintToDriver(FakeSpooler(log, Refuse::kOpen), c.printer, "1B");
        EXPECT_EQ(log, Log{c.opened});
    }
}

TEST(PrintToDriver, TheWholeCommandGoesInOneWrite) {
    std::string text;
    for (int i = 0; i < 4096; ++i) text += "0D 0A ";
    Log log;
    ASSERT_EQ(PrintToDriver(FakeSpooler(log, Refuse::kNothing), "Q", text.c_str()), 0);
    // Open, start, one write, finish and close; a command sent in pieces would add entries. It
    // also has to hold before log[2], the write, is read.
    ASSERT_EQ(log.size(), 5u);
    // 8192 bytes, each logged as three characters.
    EXPECT_EQ(log[2].size(), std::string("write").size() + 8192 * 3);
}

// A queue of the real print system that stops the server just before one
// step of the job, as a scheduler that hangs in the middle of it.
enum class FreezeBefore { kWrite, kFinish };

// Passes each call on to the real queue, but stops the server first at the chosen step, so that
// this step meets a server that no longer answers. It does not thaw the server; the test does so
// after the call.
class FreezingQueue final : public PrinterQueue {
public:
    FreezingQueue(PrinterQueuePtr queue, const orva::testing::CupsServer& server, FreezeBefore step)
        : queue_(std::move(queue)), server_(server), step_(step) {}
    bool StartRawDocument(const std::string& documentName) override { return queue_->StartRawDocument(documentName); }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (step_ == FreezeBefore::kWrite) server_.Freeze();
        return queue_->Write(data, size);
    }
    bool FinishDocument() override {
        if (step_ == FreezeBefore::kFinish) server_.Freeze();
        return queue_->FinishDocument();
    }

private:
    PrinterQueuePtr queue_;
    const orva::testing::CupsServer& server_;
    FreezeBefore step_;
};

TEST(PrintToDriver, APrintServerFrozenMidJobGives4WithinTheTimeOut) {
    orva::testing::CupsServer server;
    orva::testing::SocketPrinter printer;
    server.AddRawQueue("orva_frozen", printer.port());
    struct Case {
        const char* name;
        FreezeBefore step;
        size_t bytes;  // more than the socket takes without the server reading
    };
    // The large job is 2 MiB, below the 4 MiB at which the test server refuses a request, so its
    // size alone does not make it fail. Three bytes are enough where the freeze comes only before
    // FinishDocument.
    const Case cases[] = {
        {"frozen before the data", FreezeBefore::kWrite, size_t(2) << 20},
        {"frozen before the answer", FreezeBefore::kFinish, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string hex;
        // Each byte takes three characters, so 2 MiB of data become 6 MiB of text.
        hex.reserve(c.bytes * 3);
        for (size_t i = 0; i < c.bytes; ++i) hex += "41 ";
        auto openQueue = [&](const std::string& name) -> PrinterQueuePtr {
            PrinterQueuePtr queue = orva::platform::OpenPrinterQueue(name, 1);
            // Passed on as null because FreezingQueue uses its queue without checking it.
            if (!queue) return nullptr;
            return std::make_unique<FreezingQueue>(std::move(queue), server, c.step);
        };
        // Starts as neither 0 nor 4, so a status that was never set cannot pass.
        int status = -1;
        // libcups reads CUPS_SERVER once per thread: ask from a thread of its own.
        ASSERT_EQ(setenv("CUPS_SERVER", server.socketPath().c_str(), 1), 0);
        // Joining at once makes the status safe to read and keeps the variable set for as long as
        // the thread may need it.
        std::thread([&] { status = PrintToDriver(openQueue, "orva_frozen", hex.c_str()); }).join();
        unsetenv("CUPS_SERVER");
        // Only after the call has returned, so that the server cannot answer in time after all;
        // the next case needs it running again to open its queue.
        server.Thaw();
        EXPECT_EQ(status, 4);
    }
}

// The system's queues, without a print server to answer: nothing can be used.
TEST(OpenPrinterQueue, WithoutAPrintServerEveryQueueIsUnusable) {
    // libcups reads CUPS_SERVER once per thread: ask from a thread of its own.
    ASSERT_EQ(setenv("CUPS_SERVER", "/nonexistent/orva/cups.sock", 1), 0);
    int status = -1;
    int emptyStatus = -1;
    std::thread([&] {
        status = PrintToDriver("Q", "1B 40");
        emptyStatus = PrintToDriver("Q", "");
    }).join();
    unsetenv("CUPS_SERVER");
    EXPECT_EQ(status, 4);
    // An empty text makes no job, but the queue is opened first, and that already fails.
    EXPECT_EQ(emptyStatus, 4);
    EXPECT_EQ(orva::platform::OpenPrinterQueue("", 30), nullptr);  // never the default queue
}

}  // namespace
