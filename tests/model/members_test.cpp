#include "model/members.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "model/json.h"

namespace {

using namespace orva::model;

// One object read by every reader: names match without regard to case, and
// each reader keeps apart what it must (an absent text from an empty one, a
// number from a text that holds one).
TEST(Members, ReadersOfOneObject) {
    const Json object = Parse(R"({"Name":"tea","empty":"","one":1,"flag":true,"half":0.5,"digits":"12",
                                  "big":1e30,"minus":-3,"null":null})");
    ASSERT_TRUE(object);
    const cJSON* o = object.get();

    struct Case {
        const char* key;
        const char* textOrNull;  // null for none
        const char* text;
        int integer;
        double number;
        bool one;
        std::uint64_t unsigned64;
        bool has;
    };
    const Case cases[] = {
        {"name", "tea", "tea", 0, 0, false, 0, true},
        {"empty", "", "", 0, 0, false, 0, true},
        {"one", nullptr, "", 1, 1, true, 1, true},
        {"flag", nullptr, "", 1, 0, false, 0, true},  // true counts 1 only as an integer
        {"half", nullptr, "", 0, 0.5, false, 0, true},
        {"digits", "12", "12", 0, 0, false, 0, true},  // a text, never a number
        {"big", nullptr, "", INT32_MAX, 1e30, false, UINT64_MAX, true},
        {"minus", nullptr, "", -3, -3, false, 0, true},
        {"null", nullptr, "", 0, 0, false, 0, true},
        {"absent", nullptr, "", 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.textOrNull == nullptr) {
            EXPECT_EQ(TextOrNull(o, c.key), nullptr);
        } else {
            ASSERT_NE(TextOrNull(o, c.key), nullptr);
            EXPECT_STREQ(TextOrNull(o, c.key), c.textOrNull);
        }
        EXPECT_EQ(Text(o, c.key), c.text);
        EXPECT_EQ(Int(o, c.key), c.integer);
        EXPECT_EQ(Number(o, c.key), c.number);
        EXPECT_EQ(IsNumberOne(o, c.key), c.one);
        EXPECT_EQ(Unsigned64(o, c.key), c.unsigned64);
        EXPECT_EQ(Has(o, c.key), c.has);
    }
    EXPECT_TRUE(HasAll(o, {"NAME", "one", "null"}));
    EXPECT_FALSE(HasAll(o, {"name", "absent"}));
    const cJSON* none = nullptr;
    EXPECT_EQ(Member(none, "name"), nullptr);
    EXPECT_EQ(Text(none, "name"), "");
}

// FindMembers finds in one pass what Member finds key by key: the first of
// several names equal without regard to case, nothing in an array or a null.
TEST(Members, FindMembersFindsWhatMemberFinds) {
    const Json object = Parse(R"({"Align":1,"align":2,"fontsize":3,"row_height":"1.5","":4,"alignx":5})");
    const Json array = Parse(R"([{"align":1}])");
    ASSERT_TRUE(object);
    ASSERT_TRUE(array);
    const char* const keys[] = {"align", "ALIGN", "fontSize", "row_height", "", "absent", "align"};
    constexpr size_t kKeys = sizeof keys / sizeof keys[0];
    struct Case {
        const char* name;
        const cJSON* object;
        const char* expected[kKeys];  // the member's name found for each key ("-" for none)
        int numbers[kKeys];           // its number (-1 for none or a text)
    };
    const Case cases[] = {
        {"object", object.get(), {"Align", "Align", "fontsize", "row_height", "", "-", "Align"}, {1, 1, 3, -1, 4, -1, 1}},
        {"array", array.get(), {"-", "-", "-", "-", "-", "-", "-"}, {-1, -1, -1, -1, -1, -1, -1}},
        {"null", nullptr, {"-", "-", "-", "-", "-", "-", "-"}, {-1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cJSON* found[kKeys];
        FindMembers(c.object, keys, kKeys, found);
        for (size_t i = 0; i < kKeys; ++i) {
            SCOPED_TRACE(keys[i]);
            EXPECT_EQ(found[i], Member(c.object, keys[i]));
            EXPECT_STREQ(found[i] != nullptr ? found[i]->string : "-", c.expected[i]);
            EXPECT_EQ(cJSON_IsNumber(found[i]) ? found[i]->valueint : -1, c.numbers[i]);
        }
    }
}

}  // namespace
