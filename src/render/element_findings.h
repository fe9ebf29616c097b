// The findings of the layout walks shared by receipts and labels: an element
// left out for what it lacks, an element type the renderer does not know.
#pragma once

#include <cjson/cJSON.h>

#include <cstddef>
#include <string>
#include <vector>

#include "model/template_model.h"
#include "render/render_context.h"

namespace orva {

// Reports, as an error, that the element at index of the layout is left out
// because it lacks the members lacking (its own when style is false, its
// style entry's when true).
void ReportLackingMembers(const RenderContext& context, const cJSON* element, size_t index,
                          const std::vector<const char*>& lacking, bool style);

// Reports, as an error, that the element at index is left out because the
// style document has no entry under its key.
void ReportNoStyleEntry(const RenderContext& context, const cJSON* element, size_t index);

// Reports, as a warning, that the element at index has a type the renderer
// does not print; names the known type it differs from only in case.
void ReportUnknownType(const RenderContext& context, const cJSON* element, size_t index,
                       const std::vector<const char*>& knownTypes, const char* renderer);

// The names of the element types of a renderer's table (entries with a "type").
template <class Entry, size_t N>
std::vector<const char*> TypeNames(const Entry (&table)[N]) {
    std::vector<const char*> names;
    names.reserve(N);
    for (const Entry& entry : table) names.push_back(entry.type);
    return names;
}

// Reports a placeholder's data member that is missing (a warning: templates
// have optional fields) or present but no text (an error: it prints as
// nothing), for the element key at place. Nothing for any other binding, and
// nothing for a missing member when missing is not worth a word (a cell of a
// table row, which a missing member leaves out on purpose). A member whose
// name differs from memberName only in case prints; it gets a note.
enum class MissingMember { kWarn, kFine };
void CheckPlaceholderData(const RenderContext& context, model::BindingKind kind, const model::Source& source,
                          const std::string& memberName, const std::string& key, const std::string& place,
                          MissingMember missing = MissingMember::kWarn);
// The same with the member already found in its source (null when there is
// none): a row's cells look their members up once, for the findings and the
// binding alike.
void CheckPlaceholderMember(const RenderContext& context, model::BindingKind kind, const cJSON* member,
                            const std::string& memberName, const std::string& key, const std::string& place,
                            MissingMember missing = MissingMember::kWarn);

// Reports, as an error, a barcode left out because its data is outside the
// symbology's character set or form (refusal says how).
void ReportRefusedBarcode(const RenderContext& context, const cJSON* element, const std::string& symbology,
                          const std::string& refusal, const std::string& place);

// Reports, as an error once per formula, each "#{name}" of a calculation
// formula that no element binds (fieldNames: the names that are bound),
// naming the bound field it differs from only in case.
void CheckFormulaFields(const RenderContext& context, const std::string& formula,
                        const std::vector<std::string>& fieldNames, const std::string& key, const std::string& place);

// What a JSON value is, in words: "a number", "a boolean", "null", "an
// array", "an object", "a text".
const char* JsonKindName(const cJSON* item);

// A case-insensitive match of name among candidates; "" when there is none.
std::string SameButForCase(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace orva
