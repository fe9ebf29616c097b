/*
 * Puts into words what a layout walk finds wrong with one element, its data or its formula, and
 * hands it to the context's Report with a severity, a code, the element's key and a place. Control
 * comes in from a renderer once it has decided what is wrong, or, for placeholders and formulas,
 * with the names still to be checked. The placeholder check by source looks the member up and
 * passes it to the check by member, so both give the same findings. Unknown types and unbound
 * formula fields share one ASCII comparison without regard to case, used only to suggest a name.
 * No state is kept between calls.
 */
#include "render/element_findings.h"

#include <cstring>

#include "model/json.h"
#include "model/members.h"
#include "render/quoted_input.h"
#include "rules/formula_fields.h"

namespace orva {

namespace {

// For lists of names: "x" and "y" come out as "x", "y", and an empty list as an empty text. The
// first name leaves at least its quotes in text, so the separator test holds even after an empty
// name.
std::string Quoted(const std::vector<const char*>& names) {
    std::string text;
    for (const char* name : names) {
        if (!text.empty()) text += ", ";
        text += '"';
        text += name;
        text += '"';
    }
    return text;
}

// Changes A to Z only and depends on no locale. The bytes of a multi-byte UTF-8 character pass
// unchanged, so accented letters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualButForCase(const std::string& a, const std::string& b) {
    // Besides settling unequal lengths early, this keeps b[i] in range in the loop, which counts
    // by a's size.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

// cJSON's type tests are false for a null pointer, so a null item, like one of a kind not tested
// here, falls through to "no text".
const char* JsonKindName(const cJSON* item) {
    if (cJSON_IsNumber(item)) return "a number";
    if (cJSON_IsBool(item)) return "a boolean";
    if (cJSON_IsNull(item)) return "null";
    if (cJSON_IsArray(item)) return "an array";
    if (cJSON_IsObject(item)) return "an object";
    if (cJSON_IsString(item)) return "a text";
    return "no text";
}

void CheckPlaceholderData(const RenderContext& context, model::BindingKind kind, const model::Source& source,
                          const std::string& memberName, const std::string& key, const std::string& place,
                          MissingMember missing) {
    // Returning here spares the member lookup when nobody collects findings or the binding is no
    // placeholder. The check by member repeats the test because it is also an entry point of its
    // own.
    if (!context.findings || kind != model::BindingKind::kPlaceholder) return;
    CheckPlaceholderMember(context, kind, source.Find(memberName), memberName, key, place, missing);
}

void CheckPlaceholderMember(const RenderContext& context, model::BindingKind kind, const cJSON* member,
                            const std::string& memberName, const std::string& key, const std::string& place,
                            MissingMember missing) {
    if (!context.findings || kind != model::BindingKind::kPlaceholder) return;
    if (member == nullptr) {
        // kFine silences absence only; a member that is present but no text is still reported
        // below.
        if (missing == MissingMember::kFine) return;
        context.Report(kFindingWarning, "data.member_missing", key, place,
                       "the data has no member " + Quoted(memberName) + ", so the placeholder prints nothing");
        return;
    }
    // An item outside an object, such as an array entry, has no name, and strcmp must not see that
    // null. The note does not end the check: a member "total" holding 5, asked for as "Total",
    // gets this note and then the error below.
    if (member->string != nullptr && std::strcmp(memberName.c_str(), member->string) != 0) {
        // Names are matched without regard to case, so it prints; a note, for
        // hosts and tools that match them exactly.
        context.Report(kFindingNote, "data.member_case", key, place,
                       "the placeholder " + Quoted(memberName) + " prints the data member " + Quoted(member->string) +
                           ", whose name differs in case (names are matched without regard to case)");
    }
    if (cJSON_IsString(member)) return;
    std::string message = "the data member " + Quoted(memberName) + " is " + JsonKindName(member) +
                          ", and a placeholder prints only texts, so it prints nothing";
    // Only numbers and booleans have a short text form worth suggesting: a member holding 12.5
    // adds the advice to send it as the text "12.5". When the copy or the printing fails, printed
    // stays null and the error goes out without the advice.
    if (cJSON_IsNumber(member) || cJSON_IsBool(member)) {
        const model::Json copy(cJSON_Duplicate(member, false));
        char* printed = copy ? cJSON_PrintUnformatted(copy.get()) : nullptr;
        if (printed != nullptr) {
            message += std::string("; send it as the text \"") + printed + "\"";
            // cJSON allocated this buffer, so it goes back through cJSON_free, after its
            // characters have been copied into message.
            cJSON_free(printed);
        }
    }
    context.Report(kFindingError, "data.not_text", key, place, std::move(message));
}

// The flag style picks both the code and the wording. With key "7" and lacking "x" and "y" it
// reads: its style entry "7" lacks the members "x", "y"; add them. Callers pass at least one name,
// since the sentence has no form for none.
void ReportLackingMembers(const RenderContext& context, const cJSON* element, size_t index,
                          const std::vector<const char*>& lacking, bool style) {
    const std::string key = model::Text(element, "key");
    const std::string what = style ? "its style entry " + Quoted(key) + " lacks " : "it lacks ";
    context.Report(kFindingError, style ? "element.style_member_missing" : "element.member_missing", key,
                   LayoutPlace(index),
                   "the element is left out: " + what + (lacking.size() == 1 ? "the member " : "the members ") +
                       Quoted(lacking) + "; add " + (lacking.size() == 1 ? "it" : "them"));
}

void ReportNoStyleEntry(const RenderContext& context, const cJSON* element, size_t index) {
    const cJSON* key = model::Member(element, "key");
    // An absent key fails this test just as a number does, and both are reported with an empty
    // key. Past this point valuestring can be read, which cJSON fills for texts only.
    if (!cJSON_IsString(key)) {
        context.Report(kFindingError, "element.key_not_text", "", LayoutPlace(index),
                       "the element is left out: its \"key\" is not a text, so it names no style entry");
        return;
    }
    context.Report(kFindingError, "element.style_missing", key->valuestring, LayoutPlace(index),
                   std::string("the element is left out: the style document has no entry \"") + key->valuestring +
                       "\"; add one under the element's key");
}

// The caller has already failed to find the type by exact comparison; the loop only looks for a
// hint. The first known type that matches but for case is named, so the table's order decides
// between several.
void ReportUnknownType(const RenderContext& context, const cJSON* element, size_t index,
                       const std::vector<const char*>& knownTypes, const char* renderer) {
    const std::string type = model::Text(element, "type");
    std::string message = std::string("the ") + renderer + " does not print elements of type " + Quoted(type);
    for (const char* known : knownTypes) {
        if (EqualButForCase(type, known)) {
            message += std::string("; did you mean \"") + known + "\"? (types are compared exactly)";
            break;
        }
    }
    context.Report(kFindingWarning, "element.unknown_type", model::Text(element, "key"), LayoutPlace(index),
                   std::move(message));
}

// The name is the one the style gives, not a parsed symbology, so a name that matches none can be
// reported here too, with a refusal such as "no such symbology".
void ReportRefusedBarcode(const RenderContext& context, const cJSON* element, const std::string& symbology,
                          const std::string& refusal, const std::string& place) {
    context.Report(kFindingError, "barcode.data_refused", model::Text(element, "key"), place,
                   "the barcode is left out: its data cannot be printed as " + Quoted(symbology) + ": " + refusal);
}

void CheckFormulaFields(const RenderContext& context, const std::string& formula,
                        const std::vector<std::string>& fieldNames, const std::string& key, const std::string& place) {
    for (const FormulaField& field : ScanFormula(formula).fields) {
        const std::string name(field.Name(formula));
        bool bound = false;
        // Binding is decided by exact comparison against every known name. For the formula
        // "#{Price}*2" with only "price" bound, bound stays false and the error follows.
        for (const std::string& known : fieldNames) bound = bound || known == name;
        if (bound) continue;
        std::string message = "the formula " + Quoted(formula) + " names the field " + Quoted(name) +
                              ", which no element binds, so it counts as 0";
        // An exact match has already been ruled out, so a name found here differs in case: "Price"
        // leads to the hint "price".
        const std::string near = SameButForCase(name, fieldNames);
        if (!near.empty()) message += "; did you mean " + Quoted(near) + "? (field names are compared exactly)";
        context.Report(kFindingError, "formula.unknown_field", key, place, std::move(message));
    }
}

// The first match in the order of candidates wins, and an exact match counts as one, so callers
// wanting only a difference in case test for equality first.
std::string SameButForCase(const std::string& name, const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates)
        if (EqualButForCase(name, candidate)) return candidate;
    return {};
}

}  // namespace orva
