#include "cloud/token_sign.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using orva::cloud::makeSign;

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIv = "fedcba9876543210";

TEST(MakeSign, BlankPaddingToWholeBlocks) {
    struct Case {
        size_t queryLength;
        size_t digits;
    };
    const Case cases[] = {
        {0, 0}, {1, 32}, {15, 32}, {16, 32}, {17, 64}, {64, 128}, {65, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queryLength);
        const auto sign = makeSign(std::string(c.queryLength, 'q'), kKey, kIv);
        ASSERT_TRUE(sign.has_value());
        EXPECT_EQ(sign->size(), c.digits);
        EXPECT_EQ(sign->find_first_not_of("0123456789ABCDEF"), std::string::npos) << *sign;
    }
    // Padding is blanks: a text and the same text with its blanks written out sign alike.
    EXPECT_EQ(makeSign("abc", kKey, kIv), makeSign("abc             ", kKey, kIv));
}

TEST(MakeSign, BytesAsOpensslEncryptsThem) {
    // openssl enc -aes-128-cbc -nopad -K 30313233343536373839616263646566 -iv 66656463626139383736353433323130
    struct Case {
        const char* query;
        const char* sign;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", "B40DEF1AF14193F30D80F0C8F461CDCA"},
        // 55 characters and 9 blanks.
        {"app_id=a&app_secret=b&grand_type=c&timestamp=1700000000",
         "1FCAB92F28733960B1B1D3BDB6A44758C3C39F19840A3661BCB22D35985827FA"
         "094B212F2AAD1ED683867BBF3DE64F4E7324F9933D1A549D5D49448B888A0031"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(makeSign(c.query, kKey, kIv), std::string(c.sign));
        // Every signature starts from the vector itself, not from the last block.
        EXPECT_EQ(makeSign(c.query, kKey, kIv), std::string(c.sign));
    }
}

TEST(MakeSign, KeyAndVectorMustBe16Bytes) {
    const char* const wrong[] = {"", "0123456789abcde", "0123456789abcdef0"};
    for (const char* text : wrong) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(makeSign("q", text, kIv).has_value());
        EXPECT_FALSE(makeSign("q", kKey, text).has_value());
    }
}

}  // namespace
