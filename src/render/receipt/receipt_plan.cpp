/*
 * Turns a layout and a style document into tables that renderings look up by node. The constructor
 * does the reading: style values first, because the element checks use them, then one record per
 * layout element, with cell and field facts for the elements that pass. The maps are keyed by node
 * address, so they answer for these very documents and not for equal copies. After construction
 * only the findings are still filled in, under a once flag.
 */
#include "render/receipt/receipt_plan.h"

#include <cstring>
#include <vector>

#include "model/members.h"
#include "model/template_model.h"
#include "render/finding.h"

namespace orva::receipt {

namespace {

// The members of a top-level element the plan reads, looked up in one pass:
// the five every element needs, then "isField" and "layout".
struct ElementKeys {
    std::vector<const char*> names;
    size_t key = 0;   // the places in names of "key" and "type"
    size_t type = 0;
    size_t isField = 0;
    size_t layout = 0;
};
// Sizes the constructor's found array, which needs one slot for each name in KeysOfElement; a name
// added there needs this count raised with it.
constexpr size_t kElementKeys = model::kRequiredMemberCount + 2;

const ElementKeys& KeysOfElement() {
    static const ElementKeys keys = [] {
        ElementKeys made;
        made.names.assign(model::RequiredMembers().begin(), model::RequiredMembers().end());
        made.isField = made.names.size();
        made.names.push_back("isField");
        made.layout = made.names.size();
        made.names.push_back("layout");
        for (size_t at = 0; at < model::kRequiredMemberCount; ++at) {
            if (std::strcmp(made.names[at], "key") == 0) made.key = at;
            if (std::strcmp(made.names[at], "type") == 0) made.type = at;
        }
        return made;
    }();
    return keys;
}

}  // namespace

ReceiptPlan::ReceiptPlan(const cJSON* layout, const cJSON* styles) : styles_(styles) {
    if (cJSON_IsObject(styles)) {
        styleValues_.reserve(size_t(cJSON_GetArraySize(styles)));
        const cJSON* entry = nullptr;
        cJSON_ArrayForEach(entry, styles) styleValues_.emplace(entry, ReadStyleValues(entry));
    }
    if (!cJSON_IsArray(layout)) return;
    elements_.reserve(size_t(cJSON_GetArraySize(layout)));
    const cJSON* node = nullptr;
    size_t index = 0;
    cJSON_ArrayForEach(node, layout) {
        PlannedElement element;
        element.node = node;
        // Counts failing elements too, so the index stays the position in the layout array: if
        // element 0 fails, the next one is still 1.
        element.index = index++;
        // Each member as model::HasRequiredMembers, StyleEntry, Text, IsField and Member find it.
        const ElementKeys& keys = KeysOfElement();
        const cJSON* found[kElementKeys];
        model::FindMembers(node, keys.names.data(), keys.names.size(), found);
        bool hasRequired = true;
        for (size_t at = 0; at < model::kRequiredMemberCount; ++at)
            if (found[at] == nullptr) hasRequired = false;
        const cJSON* key = found[keys.key];
        // The first failing check decides the outcome. The second test also stores the style
        // entry, so an element failing the third keeps its style, while place, key and type stay
        // empty after any failure.
        if (!hasRequired) {
            element.check = ElementCheck::kLacksMembers;
        } else if ((element.style = cJSON_IsString(key) ? styles_.Find(key->valuestring) : nullptr) == nullptr) {
            element.check = ElementCheck::kNoStyleEntry;
        } else if (!HasRequiredStyle(element.style)) {
            element.check = ElementCheck::kLacksStyle;
        } else {
            element.place = LayoutPlace(element.index);
            element.key = model::StringValue(key);
            element.type = model::StringValue(found[keys.type]);
            // valueint is the number cut to an int, so 0.5 counts as not being a field.
            const bool isField = found[keys.isField] != nullptr && found[keys.isField]->valueint != 0;
            if (element.type == "Text" && isField) {
                fields_.emplace(node, ReadFieldFacts(node, styles_));
            } else if (element.type == "Grid") {
                PlanCells(found[keys.layout]);
            } else if (element.type == "Table") {
                const cJSON* layout = found[keys.layout];
                PlanCells(model::Member(layout, "title"));
                const cJSON* columns = model::Member(layout, "columns");
                // Each entry of columns is one line, itself an array of cells; PlanCells skips a
                // line that is not an array.
                if (cJSON_IsArray(columns)) {
                    const cJSON* line = nullptr;
                    cJSON_ArrayForEach(line, columns) PlanCells(line);
                }
            }
        }
        elements_.push_back(std::move(element));
    }
}

bool ReceiptPlan::HasRequiredStyle(const cJSON* style) const {
    // Found when the entry's values were read; an entry outside the style document is looked at now.
    const StyleValues* values = ValuesOf(style);
    return values != nullptr ? values->hasRequiredStyle : model::HasRequiredStyle(style);
}

// A field cell goes into both maps, because the row printers read the cell facts first to learn
// that it is a field.
void ReceiptPlan::PlanCells(const cJSON* cells) {
    if (!cJSON_IsArray(cells)) return;
    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, cells) {
        cells_.emplace(cell, ReadCellFacts(cell, styles_));
        if (model::IsField(cell)) fields_.emplace(cell, ReadFieldFacts(cell, styles_));
    }
}

const CellFacts* ReceiptPlan::CellOf(const cJSON* cell) const {
    const auto found = cells_.find(cell);
    return found == cells_.end() ? nullptr : &found->second;
}

const FieldFacts* ReceiptPlan::FieldOf(const cJSON* field) const {
    const auto found = fields_.find(field);
    return found == fields_.end() ? nullptr : &found->second;
}

const StyleValues* ReceiptPlan::ValuesOf(const cJSON* style) const {
    const auto found = styleValues_.find(style);
    return found == styleValues_.end() ? nullptr : &found->second;
}

const std::vector<Finding>& ReceiptPlan::TemplateFindings(const std::function<std::vector<Finding>()>& find) const {
    // The first caller runs find while concurrent callers wait, and a later caller's find is
    // ignored. If find throws, the flag stays unset and the next call tries again.
    std::call_once(templateFindingsMade_, [&] { templateFindings_ = find(); });
    return templateFindings_;
}

}  // namespace orva::receipt
