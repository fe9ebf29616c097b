#include "model/known_members.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace orva::model {

namespace {

using Names = std::initializer_list<const char*>;

// Every element: its identity, binding and field members.
constexpr Names kElementMembers = {"id",    "key",    "title",       "type",
                                   "action", "value", "isField",     "exist",
                                   "isFieldShow", "innerField_unique"};

struct TypeMembers {
    const char* type;
    Names members;
};

// The members of an element type beyond those of every element.
constexpr TypeMembers kTypeMembers[] = {
    {"Table", {"layout", "tableName"}},
    {"Grid", {"layout"}},
    {"Time", {"format"}},  // strftime-style: prints the rendering's time
};

struct HolderMembers {
    MemberHolder holder;
    Names members;
};

constexpr HolderMembers kHolderMembers[] = {
    {MemberHolder::kElement, kElementMembers},
    {MemberHolder::kTableLayout, {"title", "columns"}},
    {MemberHolder::kCell,
     {"key", "type", "action", "value", "isNull", "isField", "isFieldShow", "exist", "innerField_unique",
      "formula"}},
    {MemberHolder::kFieldPart, {"key", "value"}},
    // Receipts and labels alike; "fontColor", "scale", "fontFamily" and
    // "backgroundColor" are the designer's own.
    {MemberHolder::kStyleEntry,
     {"align",     "backgroundColor", "bold",     "color",   "displayValue", "fontColor", "fontFamily",
      "fontSize",  "height",          "isWhole",  "mode",    "ratio",        "reverse",   "row_height",
      "rule",      "scale",           "width",    "x",       "y",            "symbology", "lines",
      "pin",       "pulseOn",         "pulseOff", "numbers",      "sets"}},
    {MemberHolder::kStyleTop, {"numbers"}},
};

std::string Folded(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The members of holder (and of elementType for an element), in table order.
std::vector<const char*> MembersOf(MemberHolder holder, const std::string& elementType) {
    std::vector<const char*> names;
    for (const HolderMembers& entry : kHolderMembers)
        if (entry.holder == holder) names.assign(entry.members.begin(), entry.members.end());
    if (holder == MemberHolder::kElement)
        for (const TypeMembers& entry : kTypeMembers)
            if (elementType == entry.type) names.insert(names.end(), entry.members.begin(), entry.members.end());
    return names;
}

// The edits between a and b: letters added, left out, changed, or two
// neighbours swapped (each one edit).
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The most edits a misspelling of a name of length letters is taken to have.
size_t MostEdits(size_t letters) { return letters <= 3 ? 1 : letters <= 7 ? 2 : 3; }

}  // namespace

// Whether name is known, compared without regard to case, without a copy of
// either. The known names are ASCII, so only ASCII letters fold: what
// cJSON's tolower does in the "C" locale, and the same whatever locale the
// host sets (every member of every new record is asked about).
bool SameFolded(const char* known, std::string_view name) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    size_t i = 0;
    for (; known[i] != '\0' && i < name.size(); ++i)
        if (lower(static_cast<unsigned char>(known[i])) != lower(static_cast<unsigned char>(name[i]))) return false;
    return known[i] == '\0' && i == name.size();
}

bool IsKnownMember(MemberHolder holder, std::string_view name, std::string_view elementType) {
    // Looked up in the tables themselves: every member of every rendering is asked about.
    for (const HolderMembers& entry : kHolderMembers)
        if (entry.holder == holder)
            for (const char* known : entry.members)
                if (SameFolded(known, name)) return true;
    if (holder == MemberHolder::kElement)
        for (const TypeMembers& entry : kTypeMembers)
            if (elementType == entry.type)
                for (const char* known : entry.members)
                    if (SameFolded(known, name)) return true;
    return false;
}

std::string NearestKnownMember(MemberHolder holder, const std::string& name, const std::string& elementType) {
    const std::string folded = Folded(name);
    std::string nearest;
    size_t fewest = MostEdits(folded.size()) + 1;
    for (const char* known : MembersOf(holder, elementType)) {
        const size_t edits = EditDistance(folded, Folded(known));
        if (edits < fewest) {
            fewest = edits;
            nearest = known;
        }
    }
    return nearest;
}

}  // namespace orva::model
