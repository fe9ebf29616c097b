/*
 * Checks template elements and style entries for their required members, turns bound values into
 * printer text, and derives printing numbers from style values. The two name lists drive both the
 * yes-or-no checks and the lists of what is lacking, so the two cannot disagree. Bind looks a
 * placeholder's member up and leaves the rest to BindFound, which callers holding the member can
 * use directly. Nothing here keeps state between calls.
 */
#include "model/template_model.h"

#include <cmath>

#include "model/expand_tabs.h"
#include "model/text_number.h"

namespace orva::model {

namespace {

constexpr std::initializer_list<const char*> kElementMembers = {"id", "key", "title", "type", "action"};
// Nine names stay within the sixteen HasAll can seek in one pass over the members; a longer list
// would cost a search per name.
constexpr std::initializer_list<const char*> kStyleMembers = {
    "bold", "row_height", "scale", "color", "backgroundColor", "align", "fontFamily", "width", "reverse"};

}  // namespace

bool HasRequiredMembers(const cJSON* element) { return HasAll(element, kElementMembers); }

// The header states the count by hand, so a name added to the list alone stops the build.
static_assert(kElementMembers.size() == kRequiredMemberCount, "kRequiredMemberCount counts the required members");
std::initializer_list<const char*> RequiredMembers() { return kElementMembers; }

std::vector<const char*> LackingMembers(const cJSON* element) { return Lacking(element, kElementMembers); }

std::vector<const char*> LackingStyle(const cJSON* style) { return Lacking(style, kStyleMembers); }

const cJSON* StyleEntry(const MemberIndex& styles, const cJSON* element) {
    const cJSON* key = Member(element, "key");
    // Also covers a null element or an absent "key", either of which would make the next line read
    // through null.
    if (!cJSON_IsString(key)) return nullptr;
    return styles.Find(key->valuestring);
}

bool HasRequiredStyle(const cJSON* style) {
    return HasAll(style, kStyleMembers);
}

static_assert(kStyleMembers.size() == kRequiredStyleCount, "kRequiredStyleCount counts the required members");
std::initializer_list<const char*> RequiredStyleMembers() { return kStyleMembers; }

// Int reads cJSON's integer, so JSON true passes as 1 while the text "1" counts 0 and hides the
// field.
bool FieldVisible(const cJSON* field) { return Int(field, "exist") == 1 && Int(field, "isFieldShow") == 1; }

bool IsField(const cJSON* object) { return Int(object, "isField") != 0; }

BindingKind KindOf(const std::string& action) {
    if (action == "placeholder") return BindingKind::kPlaceholder;
    if (action == "default") return BindingKind::kDefault;
    return BindingKind::kNone;
}

BoundText Bind(BindingKind kind, const Source& source, const std::string& memberName, bool expandTabs,
               const cJSON* holder, const TextConverter& toPrinter) {
    const cJSON* member = kind == BindingKind::kPlaceholder ? source.Find(memberName) : nullptr;
    return BindFound(kind, member, expandTabs, holder, toPrinter);
}

BoundText BindFound(BindingKind kind, const cJSON* member, bool expandTabs, const cJSON* holder,
                    const TextConverter& toPrinter) {
    BoundText result;
    switch (kind) {
        case BindingKind::kPlaceholder: {
            if (member == nullptr) break;
            std::string text = StringValue(member);
            if (expandTabs) text = ExpandTabs(std::move(text));
            result.text = toPrinter(text);
            // Set even when the member is not a string: the text is then empty but bound, unlike
            // that of a missing member.
            result.bound = true;
            break;
        }
        case BindingKind::kDefault:
            result.text = toPrinter(Text(holder, "value"));
            result.bound = true;
            break;
        case BindingKind::kNone:
            break;
    }
    return result;
}

std::string PrintableText(std::string text) {
    for (char& c : text) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed,
        // and would be blanked as below 0x20.
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n' && byte != '\r') || byte == 0x7F) c = ' ';
    }
    return text;
}

int AlignCode(const cJSON* style) { return AlignCodeOf(Int(style, "align")); }

// An absent "align" arrives as 0 and so prints left, while -1 or 7 gives 2.
int AlignCodeOf(int align) { return align == 0 || align == 1 ? align : 2; }

int SizeIndex(const cJSON* style) { return Int(style, "fontSize"); }

// Size 3 gives 0x30 | 0x03 = 0x33. Shifting as unsigned keeps a negative size well defined: -1
// gives 0xFF.
uint8_t SizeByteOr(int sizeIndex) { return uint8_t((unsigned(sizeIndex) << 4) | unsigned(sizeIndex)); }

double LineFactor(const cJSON* style) { return LineFactorOf(Member(style, "row_height")); }

double LineFactorOf(const cJSON* rowHeight) {
    double factor = LeadingDouble(StringValue(rowHeight));
    return std::isnan(factor) ? 1.2 : factor;
}

uint8_t TextLineSpacing(int sizeIndex, double lineFactor) {
    // Size 1 with factor 1.2 gives 115.2, so 115; size 6 gives 307, which wraps to 51.
    return uint8_t(TruncToInt(32.0 * (double(sizeIndex) + 2.0) * lineFactor));
}

}  // namespace orva::model
