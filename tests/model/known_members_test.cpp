// The known members of template objects and the nearest of them to a misspelling.
#include "model/known_members.h"

#include <gtest/gtest.h>

namespace {

using orva::model::IsKnownMember;
using orva::model::MemberHolder;
using orva::model::NearestKnownMember;

TEST(KnownMembers, KnownWithoutRegardToCaseAndByTheElementsType) {
    struct Case {
        MemberHolder holder;
        const char* name;
        const char* type;
        bool known;
    };
    const Case cases[] = {
        {MemberHolder::kStyleEntry, "fontSize", "", true},
        {MemberHolder::kStyleEntry, "FONTSIZE", "", true},
        {MemberHolder::kStyleEntry, "fontColor", "", true},  // the designer's own
        {MemberHolder::kStyleEntry, "numbers", "", true},
        {MemberHolder::kStyleEntry, "symbolgy", "", false},
        {MemberHolder::kElement, "tableName", "Table", true},
        {MemberHolder::kElement, "tableName", "Text", false},
        {MemberHolder::kElement, "format", "Time", true},
        {MemberHolder::kElement, "format", "Text", false},
        {MemberHolder::kCell, "formula", "", true},
        {MemberHolder::kCell, "ratio", "", false},  // a style member, not a cell's
        {MemberHolder::kStyleTop, "numbers", "", true},
        {MemberHolder::kFieldPart, "key", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsKnownMember(c.holder, c.name, c.type), c.known);
    }
}

TEST(KnownMembers, TheNearestIsAFewEditsAway) {
    struct Case {
        MemberHolder holder;
        const char* name;
        const char* nearest;
    };
    const Case cases[] = {
        {MemberHolder::kStyleEntry, "symbolgy", "symbology"},  // a letter left out
        {MemberHolder::kStyleEntry, "fontSzie", "fontSize"},   // two swapped
        {MemberHolder::kStyleEntry, "Bld", "bold"},            // compared without regard to case
        {MemberHolder::kStyleEntry, "pulseOnn", "pulseOn"},    // a letter added
        {MemberHolder::kStyleEntry, "colourScheme", ""},       // nothing is near
        {MemberHolder::kElement, "vaule", "value"},
        {MemberHolder::kCell, "formla", "formula"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NearestKnownMember(c.holder, c.name), c.nearest);
    }
}

}  // namespace
