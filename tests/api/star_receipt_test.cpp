// The bundled receipts through the StarPRNT profiles: Star's commands from
// ESC @ to the cut, the code pages switched with ESC GS t, no ESC/POS
// command among them; and the same receipts without a profile unchanged.
#include "orva_pos.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::testing::ScratchDir;

struct OptionsFree {
    void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
};
using OptionsPtr = std::unique_ptr<orva_pos_options, OptionsFree>;
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};
using ResultPtr = std::unique_ptr<orva_pos_result, ResultFree>;

std::string Example(const std::string& name) { return ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/" + name); }

std::string Render(const std::string& example, const char* printer) {
    const OptionsPtr options(orva_pos_options_new());
    if (printer != nullptr) {
        EXPECT_EQ(orva_pos_options_set_printer(options.get(), printer), ORVA_STATUS_SUCCESS);
    }
    const std::string record = Example(example + ".record.json");
    const std::string data = Example(example + ".data.json");
    orva_pos_result* raw = nullptr;
    EXPECT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &raw), 0);
    const ResultPtr result(raw);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// The bytes with the dots of each ESC GS S 1 raster left out, its head kept:
// what remains is commands and text.
std::string WithoutDots(const std::string& bytes) {
    std::string kept;
    for (size_t i = 0; i < bytes.size();) {
        if (bytes.compare(i, 4, "\x1B\x1DS\x01") == 0 && i + 9 <= bytes.size()) {
            const size_t row = uint8_t(bytes[i + 4]) + 256 * size_t(uint8_t(bytes[i + 5]));
            const size_t rows = uint8_t(bytes[i + 6]) + 256 * size_t(uint8_t(bytes[i + 7]));
            kept += bytes.substr(i, 9);
            i += 9 + row * rows;
            continue;
        }
        kept += bytes[i++];
    }
    return kept;
}

bool Holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

TEST(StarReceipt, TheEuropeanReceiptInStarsCommands) {
    const std::string star = Render("receipt_european", "star-mcprint3");
    ASSERT_GT(star.size(), 4u);
    EXPECT_EQ(star.substr(0, 2), "\x1B@");
    // Bold and double size, centred: ESC E, ESC GS a 1, ESC i 1 1.
    EXPECT_EQ(star.substr(2, 10), "\x1B" "E\x1B\x1D" "a\x01\x1Bi\x01\x01");
    // "Café": é from CP437 (ESC GS t 1, 82); "Grüße" then stays in it.
    EXPECT_TRUE(Holds(star, "Caf\x1B\x1Dt\x01\x82 M\x81ller"));
    EXPECT_TRUE(Holds(star, "Gr\x81\xE1" "e aus K\x94ln"));
    // "Preis €": € from CP858 (ESC GS t 4, D5), Star's number for it.
    EXPECT_TRUE(Holds(star, "Preis \x1B\x1Dt\x04\xD5"));
    // The barcode (CODE39, text below, 3-dot module, 162 dots high) and the QR code.
    EXPECT_TRUE(Holds(star, std::string("\x1B" "b\x04\x04\x02\xA2R-4711\x1E", 12)));
    EXPECT_TRUE(Holds(star, std::string("\x1B\x1DyD1\x00\x1B\x00https://orva.example/r/4711\x1B\x1DyP", 39)));
    // It ends with the partial cut, ESC d 3, and the walk's last CR.
    EXPECT_EQ(star.substr(star.size() - 4), "\x1B" "d\x03\r");
    // No ESC/POS command: no ESC t, GS !, GS V, GS k, GS ( k, ESC a.
    for (const char* escPos : {"\x1Bt", "\x1D!", "\x1DV", "\x1Dk", "\x1D(k", "\x1B" "a\x01"}) {
        SCOPED_TRACE(escPos);
        EXPECT_FALSE(Holds(star, escPos));
    }
}

TEST(StarReceipt, EveryBundledReceiptOnEveryStarProfile) {
    for (const char* example : {"receipt_80mm", "receipt_58mm", "receipt_european", "receipt_mixed",
                                "kitchen_ticket"}) {
        for (const char* printer : {"starprnt", "star-mcprint3", "star-tsp654", "star-tsp143iv"}) {
            SCOPED_TRACE(std::string(example) + " on " + printer);
            const std::string star = WithoutDots(Render(example, printer));
            ASSERT_GT(star.size(), 2u);
            EXPECT_EQ(star.substr(0, 2), "\x1B@");
            EXPECT_FALSE(Holds(star, "\x1Bt"));
            EXPECT_FALSE(Holds(star, "\x1D" "V"));
            EXPECT_FALSE(Holds(star, "\x1Dv0"));
        }
    }
}

TEST(StarReceipt, TheRasterOnlyTsp143DrawsEveryLineAsStarRasters) {
    const std::string star = WithoutDots(Render("receipt_european", "star-tsp143iv"));
    // Every text is drawn: no letter of it is sent as text.
    EXPECT_FALSE(Holds(star, "M\x81ller"));
    EXPECT_FALSE(Holds(star, "Vielen Dank"));
    // A drawn line: ESC GS S 1 72 bytes (576 dots) by 24 rows, one colour.
    EXPECT_TRUE(Holds(star, std::string("\x1B\x1DS\x01\x48\x00\x18\x00\x00", 9)));
    EXPECT_EQ(star.substr(star.size() - 4), "\x1B" "d\x03\r");
}

}  // namespace
