/*
 * Checks that a lookup through a MemberIndex returns the very node cJSON_GetObjectItem returns, on
 * small objects and on large ones. ObjectWith pads an object with numbered members, so the same
 * names are searched at several sizes. Arrays, plain values and a null document must yield
 * nothing, and StyleEntry is then run on top of an index. The nodes found belong to the parsed
 * Json, which stays alive beside its index.
 */
#include "model/member_index.h"

#include <string>

#include <gtest/gtest.h>

#include "model/json.h"
#include "model/template_model.h"

namespace {

using orva::model::Json;
using orva::model::MemberIndex;
using orva::model::Parse;

// An object of count members "m0".."m<count-1>" (numbers 0..count-1) before the given members.
std::string ObjectWith(int count, const std::string& members) {
    std::string text = "{";
    // Each filler ends in a comma, so with a count above 0 the given members must not be empty.
    // Count 2 with "x":5 gives {"m0":0,"m1":1,"x":5}.
    for (int i = 0; i < count; ++i) text += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + members + "}";
}

TEST(MemberIndex, FindsWhatCJsonFinds) {
    const std::string members = R"("Bold":1,"bold":2,"ÄÖ":3,"":4,"key with blanks":5,"k\u0000x":6,"KEY":7)";
    // The fillers stop at m<count-1>: M31 exists at count 40 alone, and m40 at none of the sizes.
    const char* keys[] = {"bold", "BOLD", "Bold", "äö", "ÄÖ", "", "key with blanks", "KEY WITH BLANKS",
                          "k",    "key",  "Key",  "m0", "M31", "m40", "missing"};
    // Under the size that builds a table and over it: both search alike.
    for (int count : {0, 31, 40}) {
        SCOPED_TRACE(count);
        const Json object = Parse(ObjectWith(count, members));
        ASSERT_TRUE(object);
        const MemberIndex index(object.get());
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            // Pointers are compared, not values, so finding "bold" instead of the earlier "Bold"
            // fails.
            EXPECT_EQ(index.Find(key), cJSON_GetObjectItem(object.get(), key));
            EXPECT_EQ(index.Find(std::string(key)), cJSON_GetObjectItem(object.get(), key));
        }
        // The first of equal names: "Bold", whichever case is asked.
        EXPECT_EQ(index.Find("bOLD")->valueint, 1);
        EXPECT_EQ(index.Find(nullptr), nullptr);
    }
}

TEST(MemberIndex, DocumentsThatAreNoObjects) {
    // A long array whose elements have no names: "0" is a value in it and must not be found as a
    // key.
    std::string bigArray = "[0";
    for (int i = 1; i < 100; ++i) bigArray += "," + std::to_string(i);
    bigArray += "]";
    for (const std::string& text : {std::string("[1,2]"), bigArray, std::string("\"text\""), std::string("7")}) {
        SCOPED_TRACE(text);
        const Json document = Parse(text);
        const MemberIndex index(document.get());
        EXPECT_EQ(index.Find("0"), nullptr);
        EXPECT_EQ(index.Find(""), nullptr);
    }
    const MemberIndex none(nullptr);
    EXPECT_EQ(none.Find("a"), nullptr);
}

TEST(MemberIndex, StyleEntryThroughTheIndex) {
    const Json styles = Parse(ObjectWith(50, R"("k":{"bold":1})"));
    const MemberIndex index(styles.get());
    const cJSON* entry = cJSON_GetObjectItemCaseSensitive(styles.get(), "k");
    ASSERT_NE(entry, nullptr);
    struct Case {
        const char* element;
        const cJSON* style;
    };
    // The name in "key" is matched without regard to case, so "K" reaches the entry "k". A key
    // that is a number finds none.
    const Case cases[] = {
        {R"({"key":"k"})", entry}, {R"({"key":"K"})", entry}, {R"({"key":"x"})", nullptr},
        {R"({"key":5})", nullptr}, {"{}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Json element = Parse(c.element);
        EXPECT_EQ(orva::model::StyleEntry(index, element.get()), c.style);
    }
}

}  // namespace
