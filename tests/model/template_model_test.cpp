/*
 * Checks how a template's elements are read: which members they must have, which style entry they
 * name, what text they bind to, whether a field shows, and which printer values follow from a
 * style. The tests are tables of small JSON texts, parsed per case and passed to the functions as
 * raw cJSON pointers. Style values build on one another: the size index feeds the size byte and,
 * together with the line factor, the line spacing. The number parsing beneath the line factor is
 * tested here as well, including overflow and NaN.
 */
#include "model/template_model.h"

#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model/json.h"
#include "model/text_number.h"

namespace {

using namespace orva::model;
// Shows where conversion ran.
TextConverter TaggingContext() {
    // The brackets also mark an empty text: "<>" was converted, while "" never reached the
    // converter.
    return [](const std::string& text) { return "<" + text + ">"; };
}

TEST(TemplateModel, RequiredMembersAndStyleEntry) {
    // The two entries differ in fontFamily alone, so it decides between a full style and an
    // incomplete one. Neither has a fontSize, which is therefore not required.
    Json styles = Parse(R"({"name":{"bold":0,"row_height":"1","scale":1,"color":0,"backgroundColor":"",
                           "align":0,"fontFamily":"","width":1,"reverse":0},
                           "nofamily":{"bold":0,"row_height":"1","scale":1,"color":0,"backgroundColor":"",
                           "align":0,"width":1,"reverse":0}})");
    struct Case {
        const char* element;
        bool required;
        bool style;
        bool fullStyle;
    };
    // The three results are independent. An element without id still finds its style, and one
    // whose key is 5 still has its required members, because their presence counts and not their
    // type. "NAME" finds the entry "name".
    const Case cases[] = {
        {R"({"id":1,"key":"name","title":"","type":"Text","action":"default"})", true, true, true},
        {R"({"ID":1,"KEY":"NAME","Title":"","TYPE":"Text","Action":"default"})", true, true, true},
        {R"({"key":"name","title":"","type":"Text","action":"default"})", false, true, true},
        {R"({"id":1,"key":"name","title":"","type":"Text"})", false, true, true},
        {R"({"id":1,"key":"other","title":"","type":"Text","action":"default"})", true, false, false},
        {R"({"id":1,"key":5,"title":"","type":"Text","action":"default"})", true, false, false},
        {R"({"id":1,"key":"nofamily","title":"","type":"Text","action":"default"})", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Json element = Parse(c.element);
        EXPECT_EQ(HasRequiredMembers(element.get()), c.required);
        // The index is a temporary that ends with this statement. The entry stays valid because it
        // is a node of styles.
        const cJSON* style = StyleEntry(MemberIndex(styles.get()), element.get());
        EXPECT_EQ(style != nullptr, c.style);
        // For the elements without an entry this passes null, which must count as an incomplete
        // style.
        EXPECT_EQ(HasRequiredStyle(style), c.fullStyle);
    }
}

TEST(TemplateModel, Binding) {
    // The raw string holds a backslash and a t. The JSON parser turns them into a real TAB, which
    // the tabs flag then expands to two spaces.
    Json data = Parse(R"({"NAME":"Li\tLei","qty":12,"empty":""})");
    Json holder = Parse(R"({"value":"static\ttext"})");
    struct Case {
        const char* name;
        BindingKind kind;
        const char* member;
        bool tabs;
        const char* text;
        bool bound;
    };
    // Being bound depends on the member's presence, not on its text: the number 12 binds as an
    // empty text, while a missing member binds nothing. The default kind takes "value" from the
    // holder, ignores the data and keeps its TAB even with the flag set.
    const Case cases[] = {
        {"placeholder, any case", BindingKind::kPlaceholder, "name", true, "<Li  Lei>", true},
        {"placeholder, TABs kept", BindingKind::kPlaceholder, "name", false, "<Li\tLei>", true},
        {"placeholder, a number binds empty", BindingKind::kPlaceholder, "qty", true, "<>", true},
        {"placeholder, empty string", BindingKind::kPlaceholder, "empty", true, "<>", true},
        {"placeholder, missing", BindingKind::kPlaceholder, "nothing", true, "", false},
        {"default, never expanded", BindingKind::kDefault, "name", true, "<static\ttext>", true},
        {"other kind", BindingKind::kNone, "name", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoundText bound = Bind(c.kind, data.get(), c.member, c.tabs, holder.get(), TaggingContext());
        EXPECT_EQ(bound.text, c.text);
        EXPECT_EQ(bound.bound, c.bound);
    }
    // Without data a placeholder is not bound, although the holder has a value.
    EXPECT_FALSE(Bind(BindingKind::kPlaceholder, nullptr, "name", true, holder.get(), TaggingContext()).bound);
    EXPECT_EQ(KindOf("placeholder"), BindingKind::kPlaceholder);
    EXPECT_EQ(KindOf("default"), BindingKind::kDefault);
    // Kind names are matched exactly, unlike member names.
    EXPECT_EQ(KindOf("Default"), BindingKind::kNone);
}

TEST(TemplateModel, Visibility) {
    struct Case {
        const char* field;
        bool visible;
    };
    // Both members must be exactly 1. A missing one hides the field, and so does a 2.
    const Case cases[] = {{R"({"exist":1,"isFieldShow":1})", true}, {R"({"exist":1,"isFieldShow":0})", false},
                          {R"({"exist":0,"isFieldShow":1})", false}, {R"({"isFieldShow":1})", false},
                          {R"({"exist":1,"isFieldShow":2})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FieldVisible(Parse(c.field).get()), c.visible);
    }
}

TEST(TemplateModel, PrintableTextBlanksControlBytes) {
    // Blanking swaps one byte for one space, so the length stays: ESC and 0x19 become spaces,
    // while 0xFA is above the control range and stays.
    EXPECT_EQ(PrintableText("\x1Bp0\x19\xFA"), " p0 \xFA");         // ESC p: drawer kick
    EXPECT_EQ(PrintableText("\x1DV\x01"), " V ");                   // GS V: cut
    // The length 6 is given because the text holds a NUL, at which a plain literal would end.
    EXPECT_EQ(PrintableText(std::string("a\0b\x7F\x10\x1C", 6)), "a b   ");  // NUL, DEL, DLE, FS
    // CR and LF pass through, but a TAB becomes a space.
    EXPECT_EQ(PrintableText("line\r\nnext\t"), "line\r\nnext ");
    EXPECT_EQ(PrintableText("\xBF\xCD\xBB\xA7"), "\xBF\xCD\xBB\xA7");   // GBK untouched
}

TEST(TemplateModel, DerivedStyleValues) {
    struct Case {
        const char* style;
        int align;
        int size;
        uint8_t sizeByte;
        double factor;
        uint8_t spacing;
    };
    // The size fills both halves of the size byte, so 2 gives 0x22. The spacing is 32 * (size + 2)
    // * factor, truncated and cut to 8 bits: size 7 with factor 2 gives 32 * 9 * 2 = 576, and 576
    // - 512 = 64. An align outside 0..2 becomes 2 and an absent one 0. A factor of "nan" falls
    // back to 1.2, while a text without a number gives 0. An infinite factor gives spacing 0.
    const Case cases[] = {
        {R"({"align":1,"fontSize":1,"row_height":"1.2"})", 1, 1, 0x11, 1.2, 115},  // trunc(32*3*1.2)
        {R"({"align":0,"row_height":"nan"})", 0, 0, 0x00, 1.2, 76},                // trunc(64*1.2)
        {R"({"align":7,"fontSize":2,"row_height":"abc"})", 2, 2, 0x22, 0.0, 0},
        {R"({"align":-1,"row_height":1.5})", 2, 0, 0x00, 0.0, 0},                  // not a text: factor 0
        {R"({"align":2,"fontSize":7,"row_height":" 2"})", 2, 7, 0x77, 2.0, 64},    // 576 kept to 8 bits
        {R"({"row_height":"1e400"})", 0, 0, 0x00, HUGE_VAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Json style = Parse(c.style);
        EXPECT_EQ(AlignCode(style.get()), c.align);
        EXPECT_EQ(SizeIndex(style.get()), c.size);
        EXPECT_EQ(SizeByteOr(c.size), c.sizeByte);
        EXPECT_DOUBLE_EQ(LineFactor(style.get()), c.factor);
        EXPECT_EQ(TextLineSpacing(c.size, LineFactor(style.get())), c.spacing);
    }
}

TEST(TextNumber, LeadingDouble) {
    struct Case {
        const char* text;
        double value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that does
    // not fit: "1,5" gives 1 because a comma is no decimal point. A second sign leaves no number,
    // so "+-1" gives 0.
    const Case cases[] = {{"12.50", 12.5}, {"  -3e2x", -300.0}, {"+0.5", 0.5}, {".5", 0.5},  {"abc", 0.0},
                          {"", 0.0},       {"+-1", 0.0},        {"1,5", 1.0},  {"1e999", HUGE_VAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orva::model::LeadingDouble(c.text), c.value);
    }
    // NaN comes through at this level. LineFactor is what replaces it with 1.2.
    EXPECT_TRUE(std::isnan(orva::model::LeadingDouble("nan")));
    // The quotient is about -38.2 and is cut toward zero, where rounding down would give -39.
    EXPECT_EQ(orva::model::TruncToInt(-21.5 / 0.5625), -38);
    // Values an int cannot hold give INT_MIN, even when they are too large rather than too small.
    EXPECT_EQ(orva::model::TruncToInt(3e9), INT_MIN);
    EXPECT_EQ(orva::model::TruncToInt(NAN), INT_MIN);
}

// Outside 0..15 the low copy's high bits reach the height nibble.
TEST(TemplateModel, SizeByteOrOutsideItsRange) {
    struct Case {
        int size;
        uint8_t sizeByte;
    };
    // The size is or-ed with itself shifted left by 4, then cut to a byte: 17 gives 0x110 | 0x11 =
    // 0x111, so 0x11. Adding instead would give 0x121, so 0x21.
    const Case cases[] = {{15, 0xFF}, {16, 0x10}, {17, 0x11}, {-1, 0xFF}, {-2, 0xFE}, {255, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(SizeByteOr(c.size), c.sizeByte);
    }
}

}  // namespace
