// The template document model shared by the renderers, the rules and the
// field lookups: the checks an element must pass, the walk of a table's
// lines, and the binding of texts to data. Members are read through
// model/members.h.
//
// Member names match without regard to case (cJSON_GetObjectItem). Texts in
// the documents are UTF-8; bound texts come out in the printer's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "model/member_index.h"
#include "model/members.h"
#include "model/text_converter.h"

namespace orva::model {

// An element's five required members: "id", "key", "title", "type", "action".
bool HasRequiredMembers(const cJSON* element);
// Those five names, for a reader that looks them up with others at once.
std::initializer_list<const char*> RequiredMembers();
inline constexpr size_t kRequiredMemberCount = 5;
// The style entry named by the element's "key" text, found through an index
// of the style document; null when the key is not a string or names no entry.
const cJSON* StyleEntry(const MemberIndex& styles, const cJSON* element);
// The nine members a top-level element's style entry must have: "bold",
// "row_height", "scale", "color", "backgroundColor", "align", "fontFamily",
// "width", "reverse".
bool HasRequiredStyle(const cJSON* style);
// Those nine names, for a reader that looks them up with others at once.
std::initializer_list<const char*> RequiredStyleMembers();
inline constexpr size_t kRequiredStyleCount = 9;
// Which of those members an element or style entry lacks, in that order.
std::vector<const char*> LackingMembers(const cJSON* element);
std::vector<const char*> LackingStyle(const cJSON* style);

// A field element or cell prints only when "exist" and "isFieldShow" are both 1.
bool FieldVisible(const cJSON* field);
// Whether "isField" is present and non-zero.
bool IsField(const cJSON* object);

// The lines a table prints for its data: visit(row, line) for every row of
// rows and every line of columns that is an array (other lines hold no
// cells), rows outermost, both in document order. Null or empty arrays visit nothing.
template <class Visit>
void ForEachTableLine(const cJSON* rows, const cJSON* columns, Visit&& visit) {
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, rows) {
        const cJSON* line = nullptr;
        cJSON_ArrayForEach(line, columns) {
            if (cJSON_IsArray(line)) visit(row, line);
        }
    }
}

enum class BindingKind { kPlaceholder, kDefault, kNone };
// "placeholder" binds data, "default" the template's own text, anything else nothing.
BindingKind KindOf(const std::string& action);

// Where a placeholder finds its data member: an object searched in place (a
// table row; null for none), or the data document through its index.
class Source {
public:
    Source(const cJSON* object) : object_(object) {}  // rows convert as they are
    Source(const MemberIndex& index) : object_(index.object()), index_(&index) {}

    // The member named name (case-insensitive), or null.
    const cJSON* Find(const std::string& name) const {
        return index_ != nullptr ? index_->Find(name) : Member(object_, name.c_str());
    }

private:
    const cJSON* object_;
    const MemberIndex* index_ = nullptr;
};

struct BoundText {
    std::string text;    // in the printer's code page
    bool bound = false;  // the data member was found, or the kind is "default"
};

// Binds a text:
// - placeholder: the member named memberName of source (a data object or
//   row; null when there is none), its string value (empty when not a
//   string), TABs expanded when expandTabs, then converted;
// - default: the "value" string of holder, converted (no TAB expansion);
// - none: empty, not bound.
BoundText Bind(BindingKind kind, const Source& source, const std::string& memberName, bool expandTabs,
               const cJSON* holder, const TextConverter& toPrinter);
// The same with the placeholder's member already found in its source (null
// when there is none), for a caller that has looked it up for its findings.
BoundText BindFound(BindingKind kind, const cJSON* member, bool expandTabs, const cJSON* holder,
                    const TextConverter& toPrinter);

// Printer text from outside input: every control byte (00-1F except LF and
// CR, and 7F) becomes a blank, so bound text cannot carry printer commands
// (a drawer kick, a cut). Double-byte characters of the supported code pages
// never contain such bytes.
std::string PrintableText(std::string text);

// Style values as the receipt renderer derives them.
// "align": 0 left, 1 centre, anything else 2 (right).
int AlignCode(const cJSON* style);
// The same of an "align" value read already.
int AlignCodeOf(int align);
// "fontSize" s: characters print (s+1) times as wide and as high.
int SizeIndex(const cJSON* style);
// (s << 4) | s kept to 8 bits: a plain text element's GS ! byte (multiplier s+1).
// Not the cells' 16s + s (SizeByteSum): outside 0..15 they differ (17: 0x11, 0x21).
uint8_t SizeByteOr(int sizeIndex);
// "row_height" text as a number; not-a-number gives 1.2, a text without a
// leading number or a member that is not a string gives 0.
double LineFactor(const cJSON* style);
// The same of a "row_height" member found already (null when absent).
double LineFactorOf(const cJSON* rowHeight);
// trunc(32 * (s + 2) * f), kept to its low 8 bits.
uint8_t TextLineSpacing(int sizeIndex, double lineFactor);

}  // namespace orva::model
