// The lookups that rules and formulas use to name data fields: a field's text
// and numbers by the key of the template field bound to it, and an element's
// rule by its key. They read a rendering's parsed documents and change nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "render/render_context.h"
#include "rules/rule_engine.h"

namespace orva {

// The "rule" object of the style entry named key (matched without regard to
// case), or null when there is no such entry, or its "rule" is not an object.
const cJSON* FindRule(const cJSON* styles, const std::string& key);

// Field values by name over a layout (the element array) and a data document.
// Both may be null: a missing layout matches nothing, missing data gives empty
// text for data-bound fields. The documents must outlive the object.
//
// A binding is an element or cell with a non-zero "isField" whose "value" is
// an array of two entries, "exist" 1, and whose second entry's "key" equals
// the name byte for byte. Scan order: elements in order, stopping at the
// first element without "type"; in a "Table" the "title" cells, then for
// every data row (the data member named by "tableName") the cells of every
// "columns" line; in a "Grid" its cells; a "Text" element itself. Cells
// without "type" or of type "Null" in tables, and cells with "isNull" 1 in
// grids, are passed over.
//
// A binding's text: for kind "placeholder", the member named by
// "innerField_unique" of its row (table row cells) or of the data root, its
// string with TABs expanded (empty when missing or not a string); for kind
// "default", the second entry's "value" text; empty otherwise; always
// converted to the printer's code page. The kind is read from "action", for
// table header cells from "key".
class FieldLookup {
public:
    FieldLookup(const cJSON* layout, const cJSON* data, std::function<std::string(const std::string&)> utf8ToAnsi);

    // The text of the last binding of name in scan order; empty when none.
    std::string LookupText(const std::string& name) const;

    // The leading number of every binding's text (0 when there is none), in
    // scan order. aggregate does not change the result.
    std::vector<double> LookupValues(const std::string& name, bool aggregate) const;

private:
    using Visit = std::function<void(const std::string& text)>;
    void Scan(const std::string& name, const Visit& visit) const;
    void ScanTable(const cJSON* table, const std::string& name, const Visit& visit) const;
    void TestBinding(const cJSON* binding, const std::string& kind, const cJSON* source, const std::string& name,
                     const Visit& visit) const;

    const cJSON* layout_;
    const cJSON* data_;
    RenderContext context_;
};

// The three lookups over one rendering's style document and fields. styles
// and fields must outlive the result.
RuleLookups MakeRuleLookups(const cJSON* styles, const FieldLookup& fields);

}  // namespace orva
