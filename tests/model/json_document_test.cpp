/*
 * Holds JsonDocument::Read to what cJSON_Parse makes of the same text. The reader builds the tree
 * itself for plain JSON and leaves other texts to cJSON, so callers must not be able to tell from
 * the tree which of them ran. Difference walks both trees and returns the path of the first
 * mismatch; the fixed cases also check who made the tree, while texts mutated from two seeds only
 * check that the outcomes agree. The remaining tests cover node counts, moves and independence
 * from the source text.
 */
#include "model/json_document.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::model::JsonDocument;

// Where the trees first differ ("" when they are alike node for node): type,
// name, texts, both numbers, the order of children and the first child's
// link back to the last, as cJSON_AddItemToArray relies on it.
std::string Difference(const cJSON* a, const cJSON* b, const std::string& at) {
    if ((a == nullptr) != (b == nullptr)) return at + ": one tree is missing";
    if (a == nullptr) return "";
    // cJSON keeps flags in type beside the kind of value, so these have to agree as well.
    if (a->type != b->type) return at + ": type " + std::to_string(a->type) + " against " + std::to_string(b->type);
    if ((a->string == nullptr) != (b->string == nullptr) ||
        (a->string != nullptr && std::strcmp(a->string, b->string) != 0))
        return at + ": name";
    if ((a->valuestring == nullptr) != (b->valuestring == nullptr) ||
        (a->valuestring != nullptr && std::strcmp(a->valuestring, b->valuestring) != 0))
        return at + ": text";
    if (a->valueint != b->valueint) return at + ": valueint";
    // Compared by bits, since == would take -0 and 0 as equal.
    if (std::memcmp(&a->valuedouble, &b->valuedouble, sizeof(double)) != 0) return at + ": valuedouble";
    const cJSON* x = a->child;
    const cJSON* y = b->child;
    int index = 0;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next, ++index) {
        const std::string found = Difference(x, y, at + "/" + std::to_string(index));
        if (!found.empty()) return found;
        if ((x->prev == nullptr) != (y->prev == nullptr)) return at + ": prev link of child " + std::to_string(index);
    }
    // The loop stops at the shorter list; a child left on either side means the counts differ.
    if (x != nullptr || y != nullptr) return at + ": number of children";
    // Only a is checked for this, so the reader's document has to be the first argument.
    if (a->child != nullptr && (a->child->prev == nullptr || a->child->prev->next != nullptr))
        return at + ": first child's prev is not the last child";
    return "";
}

// Who makes the tree: the reader, cJSON_Parse (the reader leaves the text to it), or neither.
enum class MadeBy { kReader, kCjson, kNeither };

// The start of an array of one string: a quote escaped and a letter, count times.
std::string EscapedText(size_t count) {
    // The string is left open for the caller to close. Each round adds three bytes that decode to
    // two characters, so a count of 60000 gives 180002 bytes of text and 120000 characters of
    // string.
    std::string text = "[\"";
    for (size_t i = 0; i < count; ++i) text += "\\\"a";
    return text;
}

struct Case {
    const char* name;
    std::string text;
    MadeBy madeBy;
};

// Each case is read and parsed by cJSON_Parse; the trees must be alike, and null alike.
void ExpectLikeCjson(const Case& c) {
    SCOPED_TRACE(c.name);
    const JsonDocument document = JsonDocument::Read(c.text);
    // cJSON_Parse stops at the first NUL of c_str(), while Read gets the string with its length
    // and has to stop there by itself.
    cJSON* parsed = cJSON_Parse(c.text.c_str());
    EXPECT_EQ(Difference(document.get(), parsed, "root"), "");
    // For kNeither this is false too: a text that cJSON refused does not count as parsed by it.
    EXPECT_EQ(document.ParsedByCjson(), c.madeBy == MadeBy::kCjson);
    EXPECT_EQ(document.get() == nullptr, c.madeBy == MadeBy::kNeither);
    cJSON_Delete(parsed);
}

TEST(JsonDocument, ReadsAsCjsonParses) {
    // The last column also guards the reader's own path: leaving a plain text to cJSON would give
    // the right tree and still fail. cJSON accepts [01], so that is kCjson; it reads [1e] as 1
    // with an e left over, which the array refuses, so that is kNeither. The 300 levels of nesting
    // are within cJSON's usual limit of 1000 but more than the reader takes itself.
    const Case cases[] = {
        {"object", R"({"a":1,"b":"x","c":[true,false,null],"d":{}})", MadeBy::kReader},
        {"row data", R"({"items":[{"name":"宫保鸡丁","qty":"2","price":"18.00"},{"name":"可乐","qty":"1"}]})",
         MadeBy::kReader},
        {"white space", " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } ", MadeBy::kReader},
        {"empty containers", R"([[],{},[[]],""])", MadeBy::kReader},
        {"byte order mark", "\xEF\xBB\xBF{\"a\":1}", MadeBy::kReader},
        {"what follows the value is ignored", R"({"a":1} trailing)", MadeBy::kReader},
        {"up to the first NUL", std::string("{\"a\":1}\0garbage", 15), MadeBy::kReader},
        {"duplicate names kept in order", R"({"a":1,"A":2,"a":3})", MadeBy::kReader},
        {"numbers", "[0,-0,1.5,-2.25e3,1E-2,2147483647,2147483648,-2147483649,3.7,-3.7,123456789012345678]",
         MadeBy::kReader},
        {"numbers at the ends of the range", "[1.7976931348623157e308,2.2250738585072014e-308,1e-320,4.9e-324,"
                                             "0.1,123456789012345678901234567890,-1e-7]",
         MadeBy::kReader},
        {"escapes", R"(["a\"b\\c\/d\b\f\n\r\t"])", MadeBy::kReader},
        {"backslashes before a closing quote", R"(["x\\","y\\\"z\\\\",""])", MadeBy::kReader},
        {"unicode escapes", R"(["\u00e9\u4e2d\ud83d\ude00\u0041"])", MadeBy::kReader},
        {"a NUL escape cuts the text as cJSON does", R"(["ab\u0000cd",1])", MadeBy::kReader},
        {"raw control bytes and invalid UTF-8 copied", "[\"a\x01\xff\"]", MadeBy::kReader},
        {"a large text", "[\"" + std::string(200000, 'A') + "\"]", MadeBy::kReader},
        {"a text larger than the first block, with escapes", EscapedText(60000) + std::string(150000, 'b') + "\"]",
         MadeBy::kReader},
        // Left to cJSON, which takes them its own way or refuses them.
        {"leading zero", "[01]", MadeBy::kCjson},
        {"a point without digits", "[1.]", MadeBy::kCjson},
        {"an exponent without digits", "[1e]", MadeBy::kNeither},
        {"out of range", "[1e400]", MadeBy::kCjson},
        {"below the range", "[1e-400]", MadeBy::kCjson},
        {"a number of more than 63 characters", "[" + std::string(70, '1') + "]", MadeBy::kCjson},
        {"a bad hexadecimal escape", R"(["\uZZZZ"])", MadeBy::kCjson},
        {"a lone low surrogate", R"(["\udc00"])", MadeBy::kNeither},
        {"an unknown escape", R"(["\q"])", MadeBy::kNeither},
        {"deep nesting", std::string(300, '[') + std::string(300, ']'), MadeBy::kCjson},
        {"nesting beyond cJSON's limit", std::string(1100, '[') + std::string(1100, ']'), MadeBy::kNeither},
        // Not JSON for either.
        {"empty", "", MadeBy::kNeither},
        {"only space", "   ", MadeBy::kNeither},
        {"unterminated string", R"({"a":"b)", MadeBy::kNeither},
        {"a backslash ending the text", "[\"a\\", MadeBy::kNeither},
        {"missing colon", R"({"a" 1})", MadeBy::kNeither},
        {"trailing comma", "[1,2,]", MadeBy::kNeither},
        {"unquoted name", "{a:1}", MadeBy::kNeither},
        {"misspelt word", "[nul]", MadeBy::kNeither},
        {"unclosed object", R"({"a":1)", MadeBy::kNeither},
    };
    for (const Case& c : cases) ExpectLikeCjson(c);
}

// Texts a byte away from JSON, each made from a seed by deleting, doubling or
// replacing one byte with one that matters to a reader: each must be JSON
// for both or for neither, and alike when it is.
TEST(JsonDocument, TakesAndRefusesAsCjsonDoes) {
    const std::string seeds[] = {
        R"({"items":[{"name":"A\"b","qty":"2","n":-1.5e3},{"ok":true,"no":false,"x":null}],"e":{},"a":[]})",
        R"(["\u00e9\ud83d\ude00",0,12,3.25,"\\\/\b\f\n\r\t"])",
    };
    const char replacements[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '.', '-', '+', 'e', '0', '1', 'u', ' ', 'x'};
    int compared = 0;
    for (const std::string& seed : seeds) {
        for (size_t at = 0; at < seed.size(); ++at) {
            // For [1 at position 0 these are 1, with the byte left out, and [[1, with it doubled.
            std::vector<std::string> variants = {seed.substr(0, at) + seed.substr(at + 1),
                                                 seed.substr(0, at + 1) + seed.substr(at)};
            // A replacement can equal the byte it replaces, which leaves the seed itself as one
            // more valid text.
            for (char c : replacements) variants.push_back(seed.substr(0, at) + c + seed.substr(at + 1));
            for (const std::string& text : variants) {
                SCOPED_TRACE(text);
                const JsonDocument document = JsonDocument::Read(text);
                cJSON* parsed = cJSON_Parse(text.c_str());
                EXPECT_EQ(Difference(document.get(), parsed, "root"), "");
                cJSON_Delete(parsed);
                ++compared;
            }
        }
    }
    // Guards against loops that compare next to nothing: 143 seed bytes with 19 variants each make
    // 2717 texts.
    EXPECT_GT(compared, 2000);
}

TEST(JsonDocument, CountsEveryValue) {
    struct Count {
        const char* text;
        size_t nodes;
    };
    // A refused text has no nodes. In the fifth case the root, the array, its two numbers and the
    // empty object make 5; names are not counted. The last case shows that a tree made by cJSON is
    // counted alike.
    const Count cases[] = {
        {"", 0}, {"[", 0}, {"1", 1}, {"[]", 1}, {R"({"a":[1,2],"b":{}})", 5}, {"[01]", 2},
    };
    for (const Count& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonDocument::Read(c.text).Nodes(), c.nodes);
    }
}

TEST(JsonDocument, MovedItsNodesStay) {
    JsonDocument first = JsonDocument::Read(R"({"a":[1,2]})");
    const cJSON* root = first.get();
    JsonDocument second = std::move(first);
    // The tree is handed over, not copied, so pointers taken before the move stay good.
    EXPECT_EQ(second.get(), root);
    EXPECT_EQ(second.Nodes(), 4u);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(second.get(), "a")), 2);
    EXPECT_EQ(first.get(), nullptr);  // NOLINT(bugprone-use-after-move): what a moved-from document holds
    EXPECT_EQ(first.Nodes(), 0u);
    JsonDocument left = JsonDocument::Read("[01]");  // cJSON's tree moves alike
    root = left.get();
    // The target already holds a tree here; the assignment replaces it, and the record of who made
    // the tree moves along.
    second = std::move(left);
    EXPECT_EQ(second.get(), root);
    EXPECT_TRUE(second.ParsedByCjson());
}

TEST(JsonDocument, OutlivesItsText) {
    std::string text = R"({"name":"receipt","rows":[{"qty":"2"}]})";
    const JsonDocument document = JsonDocument::Read(text);
    // Overwrites the bytes in place, at the same length, so a node still pointing into the text
    // would now read x.
    text.assign(text.size(), 'x');
    const cJSON* rows = cJSON_GetObjectItem(document.get(), "rows");
    ASSERT_NE(rows, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(rows, 0), "QTY")->valuestring, "2");
    EXPECT_STREQ(cJSON_GetObjectItem(document.get(), "name")->valuestring, "receipt");
}

}  // namespace
