// The decoding of the real-time status answers (DLE EOT 1 to 4).
#include "spool/printer_status.h"

#include <gtest/gtest.h>

namespace {

using orva::spool::DecodePrinterState;
using orva::spool::IsStatusByte;

TEST(IsStatusByte, BitsOneAndFourSetZeroAndSevenClear) {
    struct Case {
        unsigned byte;
        bool expected;
    };
    const Case cases[] = {
        {0x12, true}, {0x7E, true}, {0x16, true}, {0x00, false}, {0x13, false},
        {0x92, false}, {0x10, false}, {0x02, false}, {0xFF, false}, {0x41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(IsStatusByte(static_cast<std::uint8_t>(c.byte)), c.expected);
    }
}

TEST(DecodePrinterState, AllBitsAtOnce) {
    // Every condition bit of the four answers set.
    const orva::spool::PrinterState state = DecodePrinterState({0x1E, 0x7E, 0x7E, 0x7E});
    EXPECT_FALSE(state.online);
    EXPECT_TRUE(state.drawerOpen);
    EXPECT_TRUE(state.coverOpen);
    EXPECT_TRUE(state.paperNearEnd);
    EXPECT_TRUE(state.paperOut);
    EXPECT_TRUE(state.error);
    // The feed button (2: bit 3) is no condition of its own.
    const orva::spool::PrinterState feeding = DecodePrinterState({0x1A, 0x1A, 0x12, 0x12});
    EXPECT_FALSE(feeding.online);
    EXPECT_FALSE(feeding.coverOpen || feeding.paperOut || feeding.error || feeding.paperNearEnd);
}

}  // namespace
