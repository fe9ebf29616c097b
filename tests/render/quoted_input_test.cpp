// Input quoted in findings' messages, cut after a bound, and the findings of
// one rendering, bounded per code.
#include "render/quoted_input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/finding_bound.h"

namespace {

using orva::BoundedMessage;
using orva::Finding;
using orva::FindingBound;
using orva::Quoted;

// Checks how overlong text is shortened and how the loss is reported, first within one string,
// then over a rendering's list of findings. Quoted counts its bound in characters, while
// BoundedMessage takes bytes and backs up to a character's start; both count the rest in
// characters. FindingBound keeps a count per code across Add calls, so AddOmitted comes after the
// last Add.
TEST(Quoted, CutsAfterTheBoundWithTheCountOfTheRest) {
    struct Case {
        const char* name;
        std::string text;
        size_t most;
        std::string expected;
    };
    // Seven bytes of "abé€" pass a bound of 4 because they are four characters. The split literal
    // keeps "bc" from being read as further hex digits of \xAC.
    const Case cases[] = {
        {"empty", "", 4, "\"\""},
        {"at the bound", "abcd", 4, "\"abcd\""},
        {"one over", "abcde", 4, "\"abcd...\" (1 more character)"},
        {"many over", "abcdefghij", 4, "\"abcd...\" (6 more characters)"},
        // "é" (C3 A9) and "€" (E2 82 AC) are one character each and never cut in two.
        {"UTF-8 at the bound", "ab\xC3\xA9\xE2\x82\xAC", 4, "\"ab\xC3\xA9\xE2\x82\xAC\""},
        {"UTF-8 over", "a\xC3\xA9\xE2\x82\xAC" "bc", 3, "\"a\xC3\xA9\xE2\x82\xAC...\" (2 more characters)"},
        {"UTF-8 in the rest", "abc\xE2\x82\xAC\xE2\x82\xAC", 3, "\"abc...\" (2 more characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quoted(c.text, c.most), c.expected);
    }
    // Without a second argument the bound is 120.
    EXPECT_EQ(Quoted(std::string(120, 'x')), "\"" + std::string(120, 'x') + "\"");
    EXPECT_EQ(Quoted(std::string(121, 'x')), "\"" + std::string(120, 'x') + "...\" (1 more character)");
}

TEST(BoundedMessage, CutsALongMessageAtACharacter) {
    // A message exactly as long as its bound stays whole.
    EXPECT_EQ(BoundedMessage("abcdef", 6), "abcdef");
    EXPECT_EQ(BoundedMessage("abcdefg", 6), "abcdef... (1 more character)");
    // The cut would fall inside "€": it moves back to where "€" begins.
    EXPECT_EQ(BoundedMessage("abcde\xE2\x82\xAC" "fg", 6), "abcde... (3 more characters)");
}

// Key and location are filled in so that the empty ones of the summary finding stand out.
Finding Of(int severity, const std::string& code, const std::string& message) {
    return Finding{severity, code, "k", "innerJson[0]", message};
}

TEST(FindingBound, ListsFiftyOfACodeAndCountsTheRest) {
    FindingBound bound;
    std::vector<Finding> findings;
    // a0 to a49 are listed; a50 to a52 are the first three left out.
    for (int i = 0; i < 53; ++i) bound.Add(Of(orva::kFindingWarning, "a.code", "a" + std::to_string(i)), findings);
    bound.Add(Of(orva::kFindingNote, "b.code", "b"), findings);
    // This error comes past the bound, yet must raise the summary's severity, even with a warning
    // after it.
    bound.Add(Of(orva::kFindingError, "a.code", "a53"), findings);
    bound.Add(Of(orva::kFindingWarning, "b.code", "b1"), findings);
    bound.Add(Of(orva::kFindingWarning, "a.code", std::string(3000, 'm')), findings);
    bound.AddOmitted(findings);
    // 50 of a.code, 2 of b.code and one summary.
    ASSERT_EQ(findings.size(), 53u);
    EXPECT_EQ(findings[49].message, "a49");
    EXPECT_EQ(findings[50].message, "b");
    EXPECT_EQ(findings[51].message, "b1");
    const Finding& omitted = findings[52];
    EXPECT_EQ(omitted.code, "findings.omitted");
    EXPECT_EQ(omitted.severity, orva::kFindingError);  // the highest of those left out
    EXPECT_EQ(omitted.key, "");
    EXPECT_EQ(omitted.location, "");
    EXPECT_EQ(omitted.message,
              "5 more findings of the code \"a.code\" are left out after the first 50; mend those and check again");
}

TEST(FindingBound, CutsEachMessage) {
    FindingBound bound;
    std::vector<Finding> findings;
    bound.Add(Of(orva::kFindingError, "c", std::string(2000, 'x')), findings);
    // One byte over the bound of 2000 for a message.
    bound.Add(Of(orva::kFindingError, "c", std::string(2001, 'x')), findings);
    bound.AddOmitted(findings);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].message, std::string(2000, 'x'));
    EXPECT_EQ(findings[1].message, std::string(2000, 'x') + "... (1 more character)");
}

}  // namespace
