#include "rules/field_lookup.h"

#include <utility>

#include "render/template_model.h"
#include "render/text_number.h"

namespace orva {

namespace {

using model::Has;
using model::Int;
using model::IsField;
using model::Member;
using model::Text;

// Table cells: passed over without "type" or with type "Null".
bool TableCellSearched(const cJSON* cell) { return Has(cell, "type") && Text(cell, "type") != "Null" && IsField(cell); }

}  // namespace

const cJSON* FindRule(const cJSON* styles, const std::string& key) {
    const cJSON* rule = Member(Member(styles, key.c_str()), "rule");
    return cJSON_IsObject(rule) ? rule : nullptr;
}

FieldLookup::FieldLookup(const cJSON* layout, const cJSON* data,
                         std::function<std::string(const std::string&)> utf8ToAnsi)
    : layout_(layout), data_(data) {
    context_.utf8ToAnsi = std::move(utf8ToAnsi);
}

std::string FieldLookup::LookupText(const std::string& name) const {
    std::string found;
    Scan(name, [&found](const std::string& text) { found = text; });
    return found;
}

std::vector<double> FieldLookup::LookupValues(const std::string& name, bool /*aggregate*/) const {
    std::vector<double> values;
    Scan(name, [&values](const std::string& text) { values.push_back(LeadingDouble(text)); });
    return values;
}

void FieldLookup::Scan(const std::string& name, const Visit& visit) const {
    if (!cJSON_IsArray(layout_)) return;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, layout_) {
        if (!Has(element, "type")) return;
        const std::string type = Text(element, "type");
        if (type == "Table") {
            ScanTable(element, name, visit);
        } else if (type == "Grid") {
            const cJSON* cells = Member(element, "layout");
            if (!cJSON_IsArray(cells)) continue;
            const cJSON* cell = nullptr;
            cJSON_ArrayForEach(cell, cells) {
                if (Int(cell, "isNull") != 1 && IsField(cell))
                    TestBinding(cell, Text(cell, "action"), data_, name, visit);
            }
        } else if (type == "Text") {
            if (IsField(element)) TestBinding(element, Text(element, "action"), data_, name, visit);
        }
    }
}

void FieldLookup::ScanTable(const cJSON* table, const std::string& name, const Visit& visit) const {
    const cJSON* layout = Member(table, "layout");
    const cJSON* title = Member(layout, "title");
    const cJSON* columns = Member(layout, "columns");
    if (!cJSON_IsArray(title) || !cJSON_IsArray(columns)) return;

    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, title) {
        // Header cells keep their binding kind in "key".
        if (TableCellSearched(cell)) TestBinding(cell, Text(cell, "key"), data_, name, visit);
    }

    const cJSON* tableName = Member(table, "tableName");
    if (!cJSON_IsString(tableName)) return;
    const cJSON* rows = Member(data_, tableName->valuestring);
    if (!cJSON_IsArray(rows)) return;
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, rows) {
        const cJSON* line = nullptr;
        cJSON_ArrayForEach(line, columns) {
            if (!cJSON_IsArray(line)) continue;
            cJSON_ArrayForEach(cell, line) {
                if (TableCellSearched(cell)) TestBinding(cell, Text(cell, "action"), row, name, visit);
            }
        }
    }
}

void FieldLookup::TestBinding(const cJSON* binding, const std::string& kind, const cJSON* source,
                              const std::string& name, const Visit& visit) const {
    const cJSON* parts = Member(binding, "value");
    if (!cJSON_IsArray(parts) || cJSON_GetArraySize(parts) != 2 || Int(binding, "exist") != 1) return;
    const cJSON* valuePart = cJSON_GetArrayItem(parts, 1);
    const cJSON* key = Member(valuePart, "key");
    if (!cJSON_IsString(key) || name != key->valuestring) return;

    const model::BindingKind bindingKind = model::KindOf(kind);
    if (bindingKind == model::BindingKind::kPlaceholder) {
        const cJSON* member = Member(binding, "innerField_unique");
        if (!cJSON_IsString(member)) {
            visit(std::string());
            return;
        }
        visit(model::Bind(bindingKind, source, member->valuestring, true, valuePart, context_).text);
        return;
    }
    visit(model::Bind(bindingKind, source, std::string(), false, valuePart, context_).text);
}

RuleLookups MakeRuleLookups(const cJSON* styles, const FieldLookup& fields) {
    RuleLookups lookups;
    lookups.findRule = [styles](const std::string& key) { return FindRule(styles, key); };
    lookups.lookupValues = [&fields](const std::string& name, bool aggregate) {
        return fields.LookupValues(name, aggregate);
    };
    lookups.lookupText = [&fields](const std::string& key) { return fields.LookupText(key); };
    return lookups;
}

}  // namespace orva
