// The bundled receipts rendered for a StarPRNT printer and for an ESC/POS
// one of the same paper, previewed each through its own language: the same
// paper dot for dot; and StarPRNT's commands read as their ESC/POS twins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orva_pos.h"
#include "preview/star_interpreter.h"
#include "preview_support.h"
#include "support/scratch_dir.h"

namespace orva::testing {
namespace {

// The C API hands out plain pointers, so these two deleters let a unique_ptr release each one with
// the library's own free function on every way out of a function.
struct OptionsFree {
    void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
};
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};

// The checks in here are EXPECT and not ASSERT because ASSERT returns void and cannot be used in a
// function that returns a string; after a failed check the function therefore runs on.
std::string Rendered(const std::string& example, const char* printer) {
    const std::unique_ptr<orva_pos_options, OptionsFree> options(orva_pos_options_new());
    EXPECT_EQ(orva_pos_options_set_printer(options.get(), printer), ORVA_STATUS_SUCCESS);
    const std::string examples = ORVA_EXAMPLES_DIR;
    const std::string record = ScratchDir::ReadFile(examples + "/" + example + ".record.json");
    const std::string data = ScratchDir::ReadFile(examples + "/" + example + ".data.json");
    orva_pos_result* raw = nullptr;
    EXPECT_EQ(orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &raw), 0);
    const std::unique_ptr<orva_pos_result, ResultFree> result(raw);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    // The string copies the bytes while result still owns them; a pointer or view returned instead
    // would outlive its owner.
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Asks twice: the call with no buffer returns the size needed, and the second fills a buffer of
// exactly that size and must report the same number. The return reads up to the first NUL, so the
// size has to count the terminator.
std::string ProfileJson(const char* id) {
    char reason[256];
    const size_t needed = orva_pos_printer_profile(id, nullptr, 0, reason, sizeof reason);
    std::vector<char> json(needed);
    EXPECT_EQ(orva_pos_printer_profile(id, json.data(), json.size(), reason, sizeof reason), needed);
    return json.data();
}

preview::PreviewResult PreviewFor(const std::string& example, const char* printer) {
    preview::PreviewOptions options;
    // The profile is that of the printer the bytes were rendered for, so the code tables and the
    // paper match the commands.
    options.printerProfile = ProfileJson(printer);
    return preview::Preview(Rendered(example, printer), options, Font());
}

// The dots where two pictures of one size differ.
int Differing(const cv::Mat3b& a, const cv::Mat3b& b) {
    // reshape(1) lays the three colour channels side by side, as countNonZero takes a single
    // channel only. A dot that differs in all its channels therefore counts three times, and only
    // a result of 0 reads directly as a number of dots.
    cv::Mat1b differs;
    cv::compare(a.reshape(1), b.reshape(1), differs, cv::CMP_NE);
    return cv::countNonZero(differs);
}

TEST(StarPreview, TheBundledReceiptsPrintAsTheirEscPosTwins) {
    struct Case {
        const char* example;
        const char* star;
        const char* escPos;  // a printer of the same paper, its pages holding the same letters
    };
    const Case cases[] = {
        {"receipt_80mm", "star-tsp654", "tm-t20iii"},  // no Kanji on either: its Chinese is drawn
        {"receipt_european", "star-tsp654", "epson"},
        {"receipt_european", "star-mcprint3", "epson"},
        // Every line drawn: the raster-only Star against the raster-only ESC/POS printer.
        {"receipt_european", "star-tsp143iv", "raster-80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + ": " + c.star + " against " + c.escPos);
        const preview::PreviewResult star = PreviewFor(c.example, c.star);
        const preview::PreviewResult escPos = PreviewFor(c.example, c.escPos);
        // The two lists are compared with each other, not with an empty one: a warning is accepted
        // if both languages give it.
        EXPECT_EQ(star.warnings, escPos.warnings);
        // Has to stop the test on a mismatch, since cv::compare throws on pictures of different
        // sizes.
        ASSERT_EQ(star.image.size(), escPos.image.size());
        EXPECT_EQ(Differing(star.image, escPos.image), 0);
    }
}

TEST(StarPreview, StarsCommandsReadAsTheirEscPosTwins) {
    struct Case {
        const char* name;
        std::string star;
        std::string escPos;
    };
    // Several pairs need arithmetic. Size 1, 2 counts from zero, height first, and becomes one
    // byte with the width in the high half: 2 * 16 + 1 = 0x21. ESC J 10 counts quarters of a
    // millimetre, so it becomes 20 eighths. In CODE128 the set prefix {B and the doubled brace
    // turn 2 data bytes into 5. The QR data length counts three bytes before the data, so one "x"
    // gives 4.
    const Case cases[] = {
        {"initialise", Bytes({0x1B, 0x40}), Bytes({0x1B, 0x40, 0x1B, 0x33, 24})},
        {"emphasis", Bytes({0x1B, 0x45, 0x1B, 0x46}), Bytes({0x1B, 0x45, 1, 0x1B, 0x45, 0})},
        {"size: height 2, width 3", Bytes({0x1B, 0x69, 1, 2}), Bytes({0x1D, 0x21, 0x21})},
        {"alignment", Bytes({0x1B, 0x1D, 0x61, 2}), Bytes({0x1B, 0x61, 2})},
        {"reverse", Bytes({0x1B, 0x34, 0x1B, 0x35}), Bytes({0x1D, 0x42, 1, 0x1D, 0x42, 0})},
        {"underline", Bytes({0x1B, 0x2D, 1}), Bytes({0x1B, 0x2D, 1})},
        {"two-colour mode, then red", Bytes({0x1B, 0x1E, 0x43, 1, 0x1B, 0x1E, 0x63, 1}), Bytes({0x1B, 0x72, 1})},
        {"3 and 4 mm lines", Bytes({0x1B, 0x30, 0x1B, 0x7A, 1}), Bytes({0x1B, 0x33, 24, 0x1B, 0x33, 32})},
        {"feeds in eighths and quarters of a mm", Bytes({0x1B, 0x49, 40, 0x1B, 0x4A, 10}),
         Bytes({0x1B, 0x4A, 40, 0x1B, 0x4A, 20})},
        {"feed lines", Bytes({0x1B, 0x61, 3}), Bytes({0x1B, 0x64, 3})},
        {"cuts", Bytes({0x1B, 0x64, 2, 0x1B, 0x64, 3}), Bytes({0x1D, 0x56, 65, 0, 0x1D, 0x56, 66, 0})},
        {"drawers print nothing", Bytes({0x1B, 0x07, 10, 50, 0x07, 0x1A}), ""},
        {"page", Bytes({0x1B, 0x1D, 0x74, 4}), Bytes({0x1B, 0x74, 4})},
        {"EAN-13 with its text", Bytes({0x1B, 0x62, 3, 4, 2, 100, '1', '2', 0x1E}),
         Bytes({0x1D, 0x48, 2, 0x1D, 0x77, 3, 0x1D, 0x68, 100, 0x1D, 0x6B, 67, 2, '1', '2'})},
        {"CODE128 in set B", Bytes({0x1B, 0x62, 6, 3, 1, 50, 'a', '{', 0x1E}),
         Bytes({0x1D, 0x48, 0, 0x1D, 0x77, 2, 0x1D, 0x68, 50, 0x1D, 0x6B, 73, 5, '{', 'B', 'a', '{', '{'})},
        {"QR code", Bytes({0x1B, 0x1D, 0x79, 0x53, 0x30, 2, 0x1B, 0x1D, 0x79, 0x53, 0x31, 1, 0x1B, 0x1D, 0x79, 0x53,
                           0x32, 8, 0x1B, 0x1D, 0x79, 0x44, 0x31, 0, 1, 0, 'x', 0x1B, 0x1D, 0x79, 0x50}),
         Bytes({0x1D, 0x28, 0x6B, 4, 0, 0x31, 0x41, 0x32, 0, 0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x45, 0x31, 0x1D, 0x28,
                0x6B, 3, 0, 0x31, 0x43, 8, 0x1D, 0x28, 0x6B, 4, 0, 0x31, 0x50, 0x30, 'x', 0x1D, 0x28, 0x6B, 3, 0,
                0x31, 0x51, 0x30})},
        {"raster", Bytes({0x1B, 0x1D, 0x53, 1, 1, 0, 2, 0, 0, 0x80, 0x01}),
         Bytes({0x1D, 0x76, 0x30, 0, 1, 0, 2, 0, 0x80, 0x01})},
        {"text and line ends", "ab\r\n", "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preview::Warnings warnings;
        // Compares the translated bytes themselves, so a different sequence that would print the
        // same picture also fails.
        EXPECT_EQ(preview::StarAsEscPos(c.star, warnings), c.escPos);
        EXPECT_TRUE(warnings.Empty());
    }
}

// An unknown command is dropped with its two bytes and reading goes on at "b". The cut raster
// announces 4 bytes by 4 rows, 16 in all, and one follows: nothing of it is passed on, and the
// warning gives the offset of its ESC, counted from 0.
TEST(StarPreview, UnknownAndCutCommandsAreNamed) {
    preview::Warnings warnings;
    EXPECT_EQ(preview::StarAsEscPos(Bytes({'a', 0x1B, 0x7E, 'b'}), warnings), "ab");
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{"StarPRNT ESC 7E is not drawn"});
    preview::Warnings cut;
    EXPECT_EQ(preview::StarAsEscPos(Bytes({'a', 0x1B, 0x1D, 0x53, 1, 4, 0, 4, 0, 0, 1}), cut), "a");
    EXPECT_EQ(cut.Lines(), std::vector<std::string>{"the StarPRNT bytes end inside a command at byte 1"});
}

// Every head of a real Star receipt, cut at each byte, reads without
// reading past its end; a cut inside a command is named.
TEST(StarPreview, AReceiptCutAnywhereReadsSafely) {
    const std::string star = Rendered("receipt_european", "star-mcprint3");
    size_t named = 0;
    // Runs from the empty string up to and including the whole receipt.
    for (size_t length = 0; length <= star.size(); ++length) {
        preview::Warnings warnings;
        const std::string escPos = preview::StarAsEscPos(std::string_view(star).substr(0, length), warnings);
        // A translation may be longer than its source, as ESC @ grows from 2 bytes to 5. The bound
        // grants 8 extra bytes for each 2 read and 8 more: 18 for a length of 2.
        EXPECT_LE(escPos.size(), length + 8 * (length / 2 + 1));
        named += warnings.Empty() ? 0 : 1;
    }
    // Shows that some cuts did fall inside a command; the whole receipt below must then give no
    // warning.
    EXPECT_GT(named, 0u);
    preview::Warnings whole;
    preview::StarAsEscPos(star, whole);
    EXPECT_TRUE(whole.Empty());
}

}  // namespace
}  // namespace orva::testing
