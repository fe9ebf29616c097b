/*
 * Tests the text kept for a service error, the size check of the hex writer and the wrapper that
 * turns exceptions into a return code. The error test works on one shared ServiceStatus, so its
 * steps build on each other: Record leaves a code and text pending, and asking for that code moves
 * the text into a buffer and clears the code.
 */
#include "sdk/status.h"

#include <string>

#include <gtest/gtest.h>

#include "cloud/service_status.h"
#include "frame/guard.h"
#include "sdk/hex_text.h"

namespace {

using orva::cloud::ServiceStatus;
using orva::sdk::ErrorMessage;

TEST(ErrorMessage, ServiceMessagesAreTakenOverOnce) {
    auto& status = ServiceStatus::Instance();
    status.Record(401, "credentials refused");
    EXPECT_STREQ(ErrorMessage(401), "credentials refused");
    EXPECT_EQ(status.LastCode(), 0);
    EXPECT_STREQ(ErrorMessage(401), "credentials refused");  // the buffer keeps its text
    EXPECT_STREQ(ErrorMessage(404), "credentials refused");  // for any service code

    status.Record(500, "short");
    EXPECT_STREQ(ErrorMessage(402), "credentials refused");  // not the pending code: nothing taken
    EXPECT_EQ(status.LastCode(), 500);
    EXPECT_STREQ(ErrorMessage(500), "short");  // nothing of the longer text behind it

    status.Record(201, std::string(3000, 'm'));
    EXPECT_EQ(std::string(ErrorMessage(201)), std::string(1023, 'm'));
}

TEST(HexText, WholeOrNotAtAll) {
    const uint8_t bytes[] = {0x1B, 0x40, 0x0A};
    struct Case {
        int size;
        bool written;
    };
    // Three bytes need 3 * 3 + 1 = 10.
    for (const Case& c : {Case{10, true}, Case{11, true}, Case{9, false}, Case{0, false}, Case{-5, false}}) {
        SCOPED_TRACE(c.size);
        // Filled beforehand, so a refused write that touched even the first byte would show.
        char out[16] = "###############";
        EXPECT_EQ(orva::sdk::WriteHexText(bytes, 3, out, c.size), c.written);
        EXPECT_STREQ(out, c.written ? "1B 40 0A " : "###############");
    }
    const uint8_t all[] = {0x00, 0x9F, 0xA0, 0xFF};
    // Exactly 4 * 3 + 1, the smallest size that succeeds.
    char out[13];
    ASSERT_TRUE(orva::sdk::WriteHexText(all, 4, out, sizeof out));
    EXPECT_STREQ(out, "00 9F A0 FF ");
}

TEST(Guard, NothingEscapes) {
    using orva::Guarded;
    EXPECT_EQ(Guarded(999, [] { return 7; }), 7);
    EXPECT_EQ(Guarded(999, []() -> int { throw std::runtime_error("x"); }), 999);
    // An int is no std::exception, so catching that type alone would let it through.
    EXPECT_EQ(Guarded(999, []() -> int { throw 42; }), 999);
}

}  // namespace
