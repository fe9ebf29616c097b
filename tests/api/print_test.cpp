// print_to_driver through the built library, with a real print system: a
// private CUPS scheduler, a raw queue per test and a socket printer on
// 127.0.0.1 that keeps every byte it is sent.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/cups_server.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CupsServer;
using orva::testing::ScratchDir;
using orva::testing::SocketPrinter;
using namespace std::string_literals;

// Bytes as get_command writes them: "%02X " per byte.
std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    return text;
}

// Where two byte strings first differ, for a failure message that does not
// print a mebibyte.
std::string FirstDifference(const std::string& got, const std::string& expected) {
    if (got == expected) return "equal";
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    return "got " + std::to_string(got.size()) + " bytes, expected " + std::to_string(expected.size()) +
           ", first difference at offset " + std::to_string(at);
}

class PrintTest : public ::testing::Test {
protected:
    // One scheduler for all the tests of a process: libcups keeps the server
    // it read from CUPS_SERVER for the rest of a thread's life.
    static void SetUpTestSuite() {
        try {
            server_ = std::make_unique<CupsServer>();
            setenv("CUPS_SERVER", server_->socketPath().c_str(), 1);
        } catch (const std::exception& e) {
            startError_ = e.what();
        }
    }
    static void TearDownTestSuite() {
        server_.reset();
        unsetenv("CUPS_SERVER");
    }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << "no private CUPS scheduler: " << startError_;
        queue_ = std::string("orva_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server_->AddRawQueue(queue_, printer_.port());
    }

    int Print(const std::string& hex) const { return print_to_driver(queue_.c_str(), hex.c_str()); }

    std::vector<std::string> Jobs(const std::string& which = "all") const { return server_->JobIds(queue_, which); }

    // Every job of the queue is done, and count of them there are.
    void ExpectJobsDone(size_t count) const {
        EXPECT_TRUE(server_->WaitUntilIdle(queue_)) << server_->ErrorLog();
        EXPECT_EQ(Jobs("completed").size(), count);
        EXPECT_EQ(Jobs().size(), count);
    }

    static inline std::unique_ptr<CupsServer> server_;
    static inline std::string startError_;

    ScratchDir dir;
    SocketPrinter printer_;
    std::string queue_;
};

TEST_F(PrintTest, TextsArriveAsTheirBytes) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"1B 40 0A ", "\x1B\x40\x0A"s},
        {"1b400a", "\x1B\x40\x0A"s},
        {"1B4", "\x1B"s},
        {"1B\r\n4 0\n0a", "\x1B\x40\x0A"s},
        {"00 0D 0A FF", "\x00\x0D\x0A\xFF"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Print(c.text), 0);
    }
    std::vector<std::string> jobs = printer_.WaitForJobs(std::size(cases));
    ASSERT_EQ(jobs.size(), std::size(cases)) << server_->ErrorLog();
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(jobs[i], cases[i].bytes);
    }
    ExpectJobsDone(std::size(cases));
}

TEST_F(PrintTest, EveryByteValueArrivesUnchanged) {
    std::string all;
    for (int value = 0; value < 256; ++value) all.push_back(char(value));
    std::string lower = Hex(all);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    lower.erase(std::remove(lower.begin(), lower.end(), ' '), lower.end());

    EXPECT_EQ(Print(Hex(all)), 0);
    EXPECT_EQ(Print(lower), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], all);
    EXPECT_EQ(jobs[1], all);
    ExpectJobsDone(2);
}

TEST_F(PrintTest, OneMebibyteArrivesUnchanged) {
    // Not periodic in 256 or in any buffer size, so a lost or doubled chunk shows.
    std::string data(1 << 20, '\0');
    std::uint32_t state = 12345;
    for (char& byte : data) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    EXPECT_EQ(Print(Hex(data)), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_TRUE(jobs[0] == data) << FirstDifference(jobs[0], data);
    ExpectJobsDone(1);
}

TEST_F(PrintTest, MissingQueueGives4AndNoJob) {
    // Even with a default queue, a name that is not a queue never prints.
    server_->Must({"lpadmin", "-d", queue_});
    const size_t before = server_->JobIds("").size();
    EXPECT_EQ(print_to_driver("orva_no_such_queue", "1B 40 0A "), 4);
    EXPECT_EQ(print_to_driver("orva_no_such_queue", ""), 4);
    EXPECT_EQ(print_to_driver("", "1B 40 0A "), 4);
    EXPECT_EQ(print_to_driver("", ""), 4);
    EXPECT_EQ(print_to_driver(("/" + queue_).c_str(), "1B"), 4);
    EXPECT_EQ(server_->JobIds("").size(), before);
    EXPECT_TRUE(printer_.Jobs().empty());
    EXPECT_STREQ(get_error_msg(4), "driver maybe not exist or other error...");
}

TEST_F(PrintTest, EmptyTextGives0AndNoJob) {
    for (const char* text : {"", " ", "1", "\r\n", "XYZ"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Print(text), 0);
    }
    EXPECT_TRUE(Jobs().empty());
    // The first job the printer sees is the next real one.
    EXPECT_EQ(Print("1B 40 "), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x1B\x40"s);
    ExpectJobsDone(1);
}

TEST_F(PrintTest, RejectingQueueGives4AndNoJob) {
    server_->Must({"cupsreject", queue_});
    EXPECT_EQ(Print("1B 40 0A "), 4);
    // The queue exists and no byte is due.
    EXPECT_EQ(Print(""), 0);
    EXPECT_TRUE(Jobs().empty());

    server_->Must({"cupsaccept", queue_});
    EXPECT_EQ(Print("0C "), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x0C"s);
    ExpectJobsDone(1);
}

// 0 means the print system took the job, not that it has printed.
TEST_F(PrintTest, StoppedQueueKeepsTheJobUntilStarted) {
    server_->Must({"cupsdisable", queue_});
    EXPECT_EQ(Print("1B 40 0A "), 0);
    EXPECT_EQ(Jobs("not-completed").size(), 1u);
    EXPECT_TRUE(printer_.Jobs().empty());
    // The waiting job carries the document's name.
    EXPECT_NE(server_->Must({"lpq", "-P", queue_}).find("PRINT DOC"), std::string::npos);

    server_->Must({"cupsenable", queue_});
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x1B\x40\x0A"s);
    ExpectJobsDone(1);
}

// The scheduler refuses requests over 4 MiB: the document fails midway.
TEST_F(PrintTest, RefusedDocumentGives4AndLeavesNoJobWaiting) {
    const std::string tooLarge(5 << 20, '\x55');
    EXPECT_EQ(Print(Hex(tooLarge)), 4);
    // The job that was begun is cancelled, not left waiting for its data.
    EXPECT_TRUE(Jobs("not-completed").empty());
    EXPECT_EQ(Jobs().size(), 1u);

    EXPECT_EQ(Print("1B 40 "), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x1B\x40"s);
    EXPECT_TRUE(server_->WaitUntilIdle(queue_));
}

TEST_F(PrintTest, ReceiptFromGetCommandArrivesByteForByte) {
    dir.Put("G#N", R"({"command":"ESC","width":"80","innerJson":"[]","innerStyleJson":"{}"})");
    const std::string data = "{}";
    std::vector<char> out(65536);
    ASSERT_EQ(get_command("G", data.data(), int(data.size()), "N", out.data(), int(out.size())), 0);
    const orva::testing::ByteList rendered = orva::testing::FromHex(out.data());
    ASSERT_GE(rendered.size(), 2u);
    EXPECT_EQ(rendered[0], 0x1B);  // ESC @: the printer is reset first
    EXPECT_EQ(rendered[1], 0x40);

    EXPECT_EQ(print_to_driver(queue_.c_str(), out.data()), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], std::string(rendered.begin(), rendered.end()));
    ExpectJobsDone(1);
}

TEST_F(PrintTest, CupsServerNamesThePrintServer) {
    // libcups reads CUPS_SERVER once per thread: each call runs in a new one.
    const std::string mine = server_->socketPath();
    auto printFromNewThread = [&](const char* server) {
        setenv("CUPS_SERVER", server, 1);
        int status = -1;
        std::thread([&] { status = Print("1B 40 "); }).join();
        return status;
    };
    EXPECT_EQ(printFromNewThread("/nonexistent/orva/cups.sock"), 4);
    EXPECT_EQ(printFromNewThread(mine.c_str()), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x1B\x40"s);
    ExpectJobsDone(1);
}

// orva_pos_printers: the queue list, one name and a newline each, written
// whole when it fits and not at all otherwise.
TEST_F(PrintTest, PrintersListsTheQueuesWholeOrNotAtAll) {
    server_->AddRawQueue("orva_listed_second", printer_.port());
    const size_t needed = orva_pos_printers(nullptr, 0);
    std::string list(needed + 4, '#');
    ASSERT_EQ(orva_pos_printers(list.data(), list.size()), needed);
    EXPECT_EQ(list[needed - 1], '\0');
    EXPECT_EQ(list.substr(needed), "####");
    const std::string names = list.substr(0, needed - 1);
    for (const std::string& queue : {queue_, std::string("orva_listed_second")})
        EXPECT_NE(("\n" + names).find("\n" + queue + "\n"), std::string::npos) << names;

    std::string tooSmall(needed - 1, '#');
    EXPECT_EQ(orva_pos_printers(tooSmall.data(), tooSmall.size()), needed);
    EXPECT_EQ(tooSmall, std::string(needed - 1, '#'));

    // No print server: an empty list, its NUL alone.
    setenv("CUPS_SERVER", "/nonexistent/orva/cups.sock", 1);
    char none[4] = {'#', '#', '#', '#'};
    size_t noneNeeded = 0;
    std::thread([&] { noneNeeded = orva_pos_printers(none, sizeof none); }).join();
    setenv("CUPS_SERVER", server_->socketPath().c_str(), 1);
    EXPECT_EQ(noneNeeded, 1u);
    EXPECT_EQ(std::string(none, 4), std::string("\0###", 4));
}

// A TCP port on 127.0.0.1 whose connections the system takes (into the
// listen backlog) and nobody ever answers: a print server that hangs.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(PrintTest, AFrozenPrintServerGives4WithinTheTimeOut) {
    ASSERT_EQ(setenv("ORVA_POS_TIMEOUT", "1", 1), 0);
    // libcups reads CUPS_SERVER once per thread: each call runs in a new one.
    auto printFromNewThread = [&](const std::string& server, const std::string& hex) {
        setenv("CUPS_SERVER", server.c_str(), 1);
        int status = -1;
        std::thread([&] { status = Print(hex); }).join();
        return status;
    };
    SilentServer silent;
    EXPECT_EQ(printFromNewThread(silent.address(), "1B 40 "), 4);

    // The scheduler itself, stopped before the call.
    server_->Freeze();
    const int frozen = printFromNewThread(server_->socketPath(), "1B 40 ");
    server_->Thaw();
    EXPECT_EQ(frozen, 4);

    // Going again, it prints.
    unsetenv("ORVA_POS_TIMEOUT");
    EXPECT_EQ(printFromNewThread(server_->socketPath(), "1B 41 "), 0);
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], "\x1B\x41"s);
    ExpectJobsDone(1);
}

// Stands between the clients and the scheduler on a Unix socket of its own,
// passing bytes both ways, until a client has sent freezeAfter bytes: from
// then on it passes nothing and takes no connection (they wait in its
// backlog), as a print server that hangs in the middle of a job.
class FreezingProxy {
public:
    FreezingProxy(std::string serverPath, std::string path, size_t freezeAfter)
        : serverPath_(std::move(serverPath)), path_(std::move(path)), freezeAfter_(freezeAfter) {
        sockaddr_un address = Address(path_);
        unlink(path_.c_str());
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listen_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0)
            ADD_FAILURE() << "cannot listen on " << path_;
        thread_ = std::thread([this] { Relay(); });
    }
    ~FreezingProxy() {
        char stop = 0;
        (void)!write(wake_[1], &stop, 1);
        thread_.join();
        for (const Pair& pair : pairs_) {
            close(pair.client);
            close(pair.server);
        }
        close(listen_);
        close(wake_[0]);
        close(wake_[1]);
        unlink(path_.c_str());
    }
    FreezingProxy(const FreezingProxy&) = delete;
    FreezingProxy& operator=(const FreezingProxy&) = delete;

    const std::string& path() const { return path_; }

private:
    struct Pair {
        int client;
        int server;
        size_t fromClient = 0;
    };

    static sockaddr_un Address(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    // Copies what is there from one end to the other; false at an end of data or a failure.
    static bool Pass(int from, int to, size_t& counted) {
        char chunk[16384];
        const ssize_t got = read(from, chunk, sizeof chunk);
        if (got <= 0) return false;
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = write(to, chunk + at, size_t(got - at));
            if (put <= 0) return false;
            at += put;
        }
        counted += size_t(got);
        return true;
    }

    void Relay() {
        bool frozen = false;
        for (;;) {
            std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_, short(frozen ? 0 : POLLIN), 0}};
            for (const Pair& pair : pairs_) {
                fds.push_back({pair.client, short(frozen ? 0 : POLLIN), 0});
                fds.push_back({pair.server, short(frozen ? 0 : POLLIN), 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
            if (fds[0].revents != 0) return;
            if (frozen) continue;
            if (fds[1].revents & POLLIN) {
                const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address = Address(serverPath_);
                if (client >= 0 && server >= 0 &&
                    connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    pairs_.push_back({client, server});
                } else {
                    if (client >= 0) close(client);
                    if (server >= 0) close(server);
                }
                continue;
            }
            for (size_t i = 0; i < pairs_.size(); ++i) {
                Pair& pair = pairs_[i];
                size_t ignored = 0;
                const bool open = (!(fds[2 + 2 * i].revents) || Pass(pair.client, pair.server, pair.fromClient)) &&
                                  (!(fds[3 + 2 * i].revents) || Pass(pair.server, pair.client, ignored));
                if (pair.fromClient >= freezeAfter_) frozen = true;
                if (!open) {
                    close(pair.client);
                    close(pair.server);
                    pair.client = pair.server = -1;
                }
            }
            pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](const Pair& pair) { return pair.client < 0; }),
                         pairs_.end());
        }
    }

    std::string serverPath_;
    std::string path_;
    size_t freezeAfter_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<Pair> pairs_;
    std::thread thread_;
};

TEST_F(PrintTest, AServerFrozenMidJobGives4AtTheJobsTimeOut) {
    // Each wait may last 5 seconds, the whole job 2: the job's time-out ends it, not the waits.
    ASSERT_EQ(setenv("ORVA_POS_TIMEOUT", "5", 1), 0);
    ASSERT_EQ(setenv("ORVA_POS_JOB_TIMEOUT", "2", 1), 0);
    const std::string bytes(2u << 20, 'A');
    int status = -1;
    std::string reason;
    {
        FreezingProxy proxy(server_->socketPath(), (dir.path() / "proxy.sock").string(), 256u << 10);
        // libcups reads CUPS_SERVER once per thread: the call runs in a new one.
        setenv("CUPS_SERVER", proxy.path().c_str(), 1);
        std::thread([&] {
            char words[ORVA_POS_REASON_SIZE] = "unset";
            status = orva_pos_print(queue_.c_str(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                    words, sizeof words);
            reason = words;
        }).join();
        setenv("CUPS_SERVER", server_->socketPath().c_str(), 1);
    }
    unsetenv("ORVA_POS_TIMEOUT");
    unsetenv("ORVA_POS_JOB_TIMEOUT");
    EXPECT_EQ(status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(reason, "the printer queue \"" + queue_ +
                          "\" did not take all the bytes: the print server had not taken the job when the job's "
                          "time-out passed");
    // The job the server was left with never printed; it goes, for the next tests.
    server_->Run({"cancel", "-a", queue_});
    EXPECT_TRUE(printer_.Jobs().empty());
}

TEST_F(PrintTest, ConcurrentCallsAreSeparateJobs) {
    constexpr int kThreads = 4;
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) expected.push_back(std::string(1000, char('A' + t)));
    std::vector<int> status(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { status[size_t(t)] = Print(Hex(expected[size_t(t)])); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(status, std::vector<int>(kThreads, 0));

    std::vector<std::string> jobs = printer_.WaitForJobs(kThreads);
    ASSERT_EQ(jobs.size(), size_t(kThreads)) << server_->ErrorLog();
    std::sort(jobs.begin(), jobs.end());
    EXPECT_EQ(jobs, expected);
    ExpectJobsDone(kThreads);
}

}  // namespace

namespace {

// orva_pos_print on the queue: the status, the reason in reason.
int EnginePrint(const std::string& queue, const std::string& bytes, std::string& reason) {
    char text[ORVA_POS_REASON_SIZE];
    std::memset(text, '#', sizeof text);
    const int status = orva_pos_print(queue.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      text, sizeof text);
    reason = text;
    return status;
}

TEST_F(PrintTest, EnginePrintSendsTheBytesWithNoReason) {
    std::string reason = "unset";
    const std::string bytes = "\x1B\x40\x00\xFF\x0A"s;
    EXPECT_EQ(EnginePrint(queue_, bytes, reason), 0);
    EXPECT_EQ(reason, "");
    std::vector<std::string> jobs = printer_.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server_->ErrorLog();
    EXPECT_EQ(jobs[0], bytes);
    ExpectJobsDone(1);
    // No byte to a queue that exists: no job, no reason.
    EXPECT_EQ(EnginePrint(queue_, "", reason), 0);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(Jobs().size(), 1u);
}

TEST_F(PrintTest, EnginePrintNamesTheMissingQueue) {
    std::string reason;
    EXPECT_EQ(EnginePrint("orva_no_such_queue", "\x1B\x40", reason), 4);
    EXPECT_NE(reason.find("\"orva_no_such_queue\""), std::string::npos) << reason;
    EXPECT_EQ(EnginePrint("", "\x1B\x40", reason), 4);
    EXPECT_EQ(reason, "the printer queue name is empty");
    EXPECT_TRUE(printer_.Jobs().empty());
}

TEST_F(PrintTest, EnginePrintGivesTheReasonOfARejectingQueue) {
    server_->Must({"cupsreject", "-r", "closed for the night", queue_});
    std::string reason;
    EXPECT_EQ(EnginePrint(queue_, "\x1B\x40\x0A", reason), 4);
    // The queue's name, and the print server's own words after it.
    EXPECT_EQ(reason.rfind("the printer queue \"" + queue_ + "\" refused the job: ", 0), 0u) << reason;
    EXPECT_GT(reason.size(), ("the printer queue \"" + queue_ + "\" refused the job: ").size());
    EXPECT_TRUE(Jobs().empty());
}

// print_to_driver's status stays 4 with its fixed text; the run-time log
// holds one line with the reason: the queue and CUPS's own words, so a
// missing queue, a rejecting queue and a print server that is not running
// read apart.
TEST_F(PrintTest, AFailedPrintLogsItsCupsReason) {
    server_->Must({"cupsreject", queue_});
    struct Case {
        const char* name;
        std::string queue;
        std::string server;
        std::string logged;
    };
    const Case cases[] = {
        {"missing queue", "orva_no_such_queue", server_->socketPath(),
         "nothing printed: no printer queue \"orva_no_such_queue\" could be opened: The printer or class does not "
         "exist. (print : print_to_driver : "},
        {"rejecting queue", queue_, server_->socketPath(),
         "nothing printed: the printer queue \"" + queue_ + "\" refused the job: Destination \"" + queue_ +
             "\" is not accepting jobs. (print : "},
        {"stopped server", queue_, (dir.path() / "stopped.sock").string(),
         "nothing printed: no printer queue \"" + queue_ + "\" could be opened: Host is down (print : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = dir.Get("orva_log.log").size();
        // libcups reads CUPS_SERVER once per thread: each call runs in a new one.
        setenv("CUPS_SERVER", c.server.c_str(), 1);
        int status = -1;
        std::thread([&] { status = print_to_driver(c.queue.c_str(), "1B 40 0A "); }).join();
        setenv("CUPS_SERVER", server_->socketPath().c_str(), 1);
        EXPECT_EQ(status, 4);
        const std::string log = dir.Get("orva_log.log").substr(before);
        const size_t at = log.find("ERROR] " + c.logged);
        EXPECT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find("nothing printed", log.find("nothing printed") + 1), std::string::npos) << log;  // one line
    }
    EXPECT_TRUE(Jobs().empty());
    EXPECT_TRUE(printer_.Jobs().empty());
}

TEST_F(PrintTest, EnginePrintCutsTheReasonToTheRoomGiven) {
    char small[8];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(orva_pos_print("orva_no_such_queue", reinterpret_cast<const uint8_t*>("A"), 1, small, sizeof small), 4);
    EXPECT_EQ(std::string(small), "no prin");
    // No room for a reason at all, or a null pointer: still the status.
    EXPECT_EQ(orva_pos_print("orva_no_such_queue", reinterpret_cast<const uint8_t*>("A"), 1, nullptr, 0), 4);
    EXPECT_EQ(orva_pos_print(nullptr, reinterpret_cast<const uint8_t*>("A"), 1, small, sizeof small), 999);
    EXPECT_EQ(orva_pos_print(queue_.c_str(), nullptr, 1, small, sizeof small), 999);
    EXPECT_TRUE(printer_.Jobs().empty());
}

}  // namespace
