// Printers on the network, named socket://HOST[:PORT]: print_to_driver and
// orva_pos_print through the built libraries, to listeners on 127.0.0.1.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cups_server.h"
#include "support/network_printers.h"

namespace {

using orva::testing::NeverReadingPrinter;
using orva::testing::RefusingPort;
using orva::testing::SlowReadingPrinter;
using orva::testing::SocketPrinter;

// Short time-outs for the failures while each test runs.
class NetworkPrintTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this is constructed before the test body
    // runs; a setenv inside a body comes later and takes the place of any value set here.
    orva::testing::ShortTimeouts timeouts_;

    // For SocketPrinter, which is asked only for its port here; the other helpers are asked for
    // their own Name().
    static std::string Name(int port) { return "socket://127.0.0.1:" + std::to_string(port); }

    // The reason is held as a string, so it outlives the local buffer that orva_pos_print fills.
    struct Printed {
        int status;
        std::string reason;
    };
    static Printed EnginePrint(const std::string& name, const std::string& bytes) {
        // Starts with text in it, so that an empty reason after a success shows that the call
        // itself cleared the buffer.
        char reason[ORVA_POS_REASON_SIZE] = "unset";
        // The bytes go with an explicit length, so a NUL inside a job does not end it.
        const int status = orva_pos_print(name.c_str(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size(), reason, sizeof reason);
        return {status, reason};
    }
};

// ESC @, "Ab", NUL, 0xFF, LF, GS V 66 0: every byte value class a job carries.
const std::string kJobHex = "1B 40 41 62 00 FF 0A 1D 56 42 00";
// The length 11 is needed: without it the string would end at the NUL and hold only the four bytes
// 1B 40 41 62.
const std::string kJobBytes("\x1B\x40\x41\x62\x00\xFF\x0A\x1D\x56\x42\x00", 11);

TEST_F(NetworkPrintTest, PrintToDriverSendsTheJobByteForByte) {
    SocketPrinter printer;
    EXPECT_EQ(print_to_driver(Name(printer.port()).c_str(), kJobHex.c_str()), 0);
    const std::vector<std::string> jobs = printer.WaitForJobs(1);
    // An assertion, not an expectation: with no job received, jobs[0] below would read past the
    // end of an empty vector.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], kJobBytes);
}

TEST_F(NetworkPrintTest, EnginePrintSendsTheJobByteForByte) {
    SocketPrinter printer;
    const Printed printed = EnginePrint(Name(printer.port()), kJobBytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_SUCCESS);
    EXPECT_EQ(printed.reason, "");
    const std::vector<std::string> jobs = printer.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], kJobBytes);
}

TEST_F(NetworkPrintTest, AnIpv6LiteralInBracketsIsTheAddressContacted) {
    // The loopback of IPv6 may be missing in a container: then "::1" is refused as any closed port.
    RefusingPort closed;
    const Printed printed = EnginePrint("socket://[::1]:" + std::to_string(closed.port()), kJobBytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    // The brackets belong to the name only; the reason gives the bare address. Just this part is
    // searched for, so the system's words for the failure may vary.
    EXPECT_NE(printed.reason.find("cannot connect to ::1 port " + std::to_string(closed.port())), std::string::npos)
        << printed.reason;
}

TEST_F(NetworkPrintTest, ARefusedPortFailsWithTheReason) {
    RefusingPort closed;
    EXPECT_EQ(print_to_driver(closed.Name().c_str(), kJobHex.c_str()), ORVA_STATUS_DRIVER_ERROR);
    const Printed printed = EnginePrint(closed.Name(), kJobBytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(printed.reason, "the printer queue \"" + closed.Name() +
                                  "\" refused the job: cannot connect to 127.0.0.1 port " +
                                  std::to_string(closed.port()) +
                                  ": the connection was refused (nothing listens on that port)");
}

TEST_F(NetworkPrintTest, AHostNameThatDoesNotResolveFailsWithTheReason) {
    // .invalid is reserved never to resolve.
    const std::string name = "socket://no-such-printer.invalid:9100";
    EXPECT_EQ(print_to_driver(name.c_str(), kJobHex.c_str()), ORVA_STATUS_DRIVER_ERROR);
    const Printed printed = EnginePrint(name, kJobBytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    const std::string expected = "the printer queue \"" + name +
                                 "\" refused the job: the printer's host name no-such-printer.invalid could not be "
                                 "resolved: ";
    // rfind from position 0 can match only at the start, so this is a prefix test; the resolver's
    // own words that follow are left open.
    EXPECT_EQ(printed.reason.rfind(expected, 0), 0u) << printed.reason;
}

TEST_F(NetworkPrintTest, APrinterThatNeverReadsFailsAtTheTimeOut) {
    NeverReadingPrinter stuck;
    // Far more than the socket buffers of both ends hold.
    const std::string bytes(64u << 20, 'A');
    const Printed printed = EnginePrint(stuck.Name(), bytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(printed.reason, "the printer queue \"" + stuck.Name() +
                                  "\" did not take all the bytes: the printer at 127.0.0.1 port " +
                                  std::to_string(stuck.port()) + " took no byte within the time-out");
    const std::string hex = "41 42 43 ";
    std::string manyHex;
    // 9 characters 16 Mi times make 144 MiB of text, which stand for 48 MiB of bytes; reserving
    // once avoids repeated copying as the string grows.
    manyHex.reserve(hex.size() * (16u << 20));
    for (int i = 0; i < (16 << 20); ++i) manyHex += hex;
    EXPECT_EQ(print_to_driver(stuck.Name().c_str(), manyHex.c_str()), ORVA_STATUS_DRIVER_ERROR);
}

// 4 MiB, each byte its offset's low byte, so a byte lost or moved shows.
std::string LargeJob() {
    std::string bytes(4u << 20, '\0');
    // Offset 0x1234 holds 0x34. The pattern repeats every 256 bytes, so the loss of whole 256-byte
    // blocks shows in the size checks of the test below.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i & 0xFF);
    return bytes;
}

TEST_F(NetworkPrintTest, SuccessMeansThePrinterHasEveryByteDespiteItsStatusReports) {
    const std::string bytes = LargeJob();
    {
        SlowReadingPrinter printer;
        const Printed printed = EnginePrint(printer.Name(), bytes);
        EXPECT_EQ(printed.status, ORVA_STATUS_SUCCESS) << printed.reason;
        const std::string job = printer.Job();
        EXPECT_EQ(job.size(), bytes.size());
        // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 4 MiB; the size
        // check before it reports the lengths.
        EXPECT_TRUE(job == bytes);
    }
    {
        // A second printer for the second call, so Job() cannot give back the bytes of the first.
        SlowReadingPrinter printer;
        std::string hex;
        hex.reserve(bytes.size() * 3);
        const char digits[] = "0123456789ABCDEF";
        // The byte must be unsigned: a negative char shifted right would index before the digits.
        // 0xA7 becomes "A7 ", three characters, as reserved above.
        for (unsigned char byte : bytes) hex += {digits[byte >> 4], digits[byte & 0xF], ' '};
        EXPECT_EQ(print_to_driver(printer.Name().c_str(), hex.c_str()), ORVA_STATUS_SUCCESS);
        const std::string job = printer.Job();
        EXPECT_EQ(job.size(), bytes.size());
        EXPECT_TRUE(job == bytes);
    }
}

TEST_F(NetworkPrintTest, AJobThePrinterDoesNotTakeWholeFailsWithTheCount) {
    // 16 KiB fit the sender's buffers whole, but not the printer's: it holds only what it acknowledged.
    NeverReadingPrinter stuck;
    // 16 << 10 is 16384, the total that the end of the expected reason spells out.
    const std::string bytes(16u << 10, 'A');
    const Printed printed = EnginePrint(stuck.Name(), bytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    const std::string start = "the printer queue \"" + stuck.Name() +
                              "\" refused the document: the printer at 127.0.0.1 port " +
                              std::to_string(stuck.port()) + " took ";
    const std::string end = " of 16384 bytes: no more within the time-out";
    // Keeps the substr arithmetic below from wrapping around, and leaves at least one character
    // between the two fixed parts for the count.
    ASSERT_GT(printed.reason.size(), start.size() + end.size()) << printed.reason;
    EXPECT_EQ(printed.reason.substr(0, start.size()), start) << printed.reason;
    EXPECT_EQ(printed.reason.substr(printed.reason.size() - end.size()), end) << printed.reason;
    const std::string taken = printed.reason.substr(start.size(), printed.reason.size() - start.size() - end.size());
    // std::stoul throws on text that does not begin with a number, so the middle part must be
    // digits alone before it is converted.
    ASSERT_EQ(taken.find_first_not_of("0123456789"), std::string::npos) << printed.reason;
    // The exact count depends on the socket buffers, so only its being short of the whole job is
    // checked.
    EXPECT_LT(std::stoul(taken), bytes.size());
}

TEST_F(NetworkPrintTest, APrinterThatStopsReadingFailsAtTheJobsTimeOut) {
    // Each wait may last 20 seconds, the whole job 1: the job's time-out ends it, not a wait.
    ASSERT_EQ(setenv("ORVA_POS_TIMEOUT", "20", 1), 0);
    ASSERT_EQ(setenv("ORVA_POS_JOB_TIMEOUT", "1", 1), 0);
    NeverReadingPrinter stuck;
    const std::string bytes(64u << 20, 'A');
    const Printed printed = EnginePrint(stuck.Name(), bytes);
    EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
    // The wording tells the two limits apart: a single wait that runs out says "took no byte
    // within the time-out" instead.
    EXPECT_EQ(printed.reason, "the printer queue \"" + stuck.Name() +
                                  "\" did not take all the bytes: the printer at 127.0.0.1 port " +
                                  std::to_string(stuck.port()) +
                                  " had not taken the job when the job's time-out passed");
}

TEST_F(NetworkPrintTest, NoBytesContactNothing) {
    // A closed port would refuse any connection: success shows none was tried.
    RefusingPort closed;
    // A CUPS name differs here: print_to_driver with empty text still gives 4 when that queue does
    // not exist.
    EXPECT_EQ(print_to_driver(closed.Name().c_str(), ""), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(EnginePrint(closed.Name(), "").status, ORVA_STATUS_SUCCESS);
}

TEST_F(NetworkPrintTest, AMalformedNetworkNameFailsWithoutContactingAnything) {
    // Ports 0 and 65536 lie just outside the range on either side. An IPv6 address without
    // brackets is refused too, since its colons cannot be told from the one before the port.
    const char* const names[] = {
        "socket://",           "socket://:9100",           "socket://127.0.0.1:0",    "socket://127.0.0.1:65536",
        "socket://host:",      "socket://host:91x",        "socket://host/queue",     "socket://user@host",
        "socket://[::1",       "socket://[::1]x",          "socket://host name",      "socket://-host",
        "socket://::1:9100",   "socket://127.0.0.1:+9100", "socket://host:9100/",     "socket://[]:9100",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(print_to_driver(name, kJobHex.c_str()), ORVA_STATUS_DRIVER_ERROR);
        const Printed printed = EnginePrint(name, kJobBytes);
        EXPECT_EQ(printed.status, ORVA_STATUS_DRIVER_ERROR);
        // The full text matters: "could be opened" marks a name turned down as malformed, while a
        // refused connection or an unresolved host reads "refused the job".
        EXPECT_EQ(printed.reason, std::string("no printer queue \"") + name +
                                      "\" could be opened: not a network printer address socket://HOST[:PORT] "
                                      "(port 1-65535)");
    }
}

}  // namespace
