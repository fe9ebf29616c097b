// The lookups that rules and formulas use to name data fields: a field's text
// and numbers by the key of the template field bound to it, and an element's
// rule by its key. They read a rendering's parsed documents and change nothing.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <cjson/cJSON.h>

#include "model/member_index.h"
#include "model/template_model.h"
#include "model/text_converter.h"
#include "model/text_number.h"
#include "rules/rule_engine.h"

namespace orva {

// The "rule" object of the style entry named key (matched without regard to
// case), or null when there is no such entry, or its "rule" is not an object.
const cJSON* FindRule(const cJSON* styles, const std::string& key);

// How the shop writes the amounts that a field or a row cell styled by
// styleEntry reads: the entry's "numbers", else the style document's; none
// when neither gives one (numbers are then read as they stand).
std::optional<model::NumberFormat> NumberFormatOf(const cJSON* styleEntry, const model::MemberIndex& styles);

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
// A table row cell that is no field but has a text "formula" binds its own
// "key" too, in the same scan order: its text is the formula computed over
// its row and rounded by the "sets" of its style entry in styles (a null
// styles rounds every one to two decimals), so aggregates sum what the cells
// print.
//
// A binding's text: for kind "placeholder", the member named by
// "innerField_unique" of its row (table row cells) or of the data root, its
// string with TABs expanded (empty when missing or not a string); for kind
// "default", the second entry's "value" text; empty otherwise; always
// converted to the printer's code page. The kind is read from "action", for
// table header cells from "key".
//
// A binding's number: without a "numbers" member that applies, the leading
// number of its text; with one (the "numbers" object of the field's own style
// entry, else that of the style document), the leading number of its UTF-8
// text rewritten as NormalizedNumber says. styles may be null: no "numbers".
//
// One object serves one rendering on one thread.
class FieldLookup {
public:
    // A data text as a rule reads it as a number.
    struct NumberRead {
        std::string text;  // the field's text, UTF-8, as the data or template has it
        double value;      // the number the rules compute with
        bool whole;        // the text is blank, or read in full (a plain number once "numbers" applied)
    };

    FieldLookup(const cJSON* layout, const cJSON* data, model::TextConverter utf8ToAnsi,
                const model::MemberIndex* styles = nullptr);
    FieldLookup(const FieldLookup&) = delete;
    FieldLookup& operator=(const FieldLookup&) = delete;

    // The text of the last binding of name in scan order; empty when none.
    std::string LookupText(const std::string& name) const;

    // The leading number of every binding's text (0 when there is none), in
    // scan order. aggregate does not change the result.
    std::vector<double> LookupValues(const std::string& name, bool aggregate) const;
    // Every binding's number as LookupValues gives it, with its text, in scan order.
    const std::vector<NumberRead>& LookupNumbers(const std::string& name) const;
    // The number of the binding whose text LookupText gives (a condition's
    // field); nullopt when nothing binds name.
    std::optional<NumberRead> LastNumber(const std::string& name) const;
    // The names of the fields that elements bind, in no particular order.
    std::vector<std::string> FieldNames() const;

    // Whether an element binds name (in constant time).
    bool Binds(const std::string& name) const { return BindingsOf(name) != nullptr; }
    // Whether only fields after the element that stopped the scan bind name.
    bool Unreached(const std::string& name) const { return !Binds(name) && unreached_.count(name) != 0; }

    // The place in the layout of the element without "type" that stopped
    // the scan; nullopt when the scan read the whole layout.
    std::optional<size_t> StoppedAt() const;
    // The names that fields after that element bind and no field before it
    // does: the names a formula or condition cannot reach.
    std::vector<std::string> UnreachedFieldNames() const;

    // ExpandFormula of formula over LookupValues, its trace lines written to trace.
    double Calculate(const std::string& formula, std::ostream& trace) const;

private:
    // A binding found by the scan, in scan order; its text is made when asked for.
    struct Binding {
        const cJSON* field;      // the element or cell
        const cJSON* valuePart;  // the second entry of its "value"
        model::BindingKind kind;
        model::Source source;  // its row, or the data document
        const char* formula = nullptr;  // a row cell's "formula", computed over source
    };
    using Bindings = std::vector<Binding>;

    // The bindings of every name, from one scan of the documents at the first question.
    const Bindings* BindingsOf(const std::string& name) const;
    void Index() const;
    void IndexTable(const cJSON* table) const;
    void IndexBinding(const cJSON* field, const std::string& kind, const model::Source& source) const;
    std::string TextOf(const Binding& binding) const;
    std::string TextOf(const Binding& binding, const model::TextConverter& converter) const;
    NumberRead NumberOf(const Binding& binding) const;
    // The "numbers" member that applies to the binding, if any.
    std::optional<model::NumberFormat> FormatOf(const Binding& binding) const;

    const cJSON* layout_;
    model::MemberIndex dataIndex_;  // the data document; bindings keep its address
    model::TextConverter utf8ToAnsi_;
    const model::MemberIndex* styles_;
    // The documents do not change while the object lives: one scan finds the
    // bindings of every name, so that a rendering stays linear in its
    // elements and rows however many names its rules ask for, and every
    // answer is kept, so that a question asked again (a rule met in every row
    // of a table) costs nothing; a formula met again writes no trace lines.
    mutable bool indexed_ = false;
    mutable std::optional<size_t> stoppedAt_;
    mutable std::set<std::string> unreached_;
    mutable std::unordered_map<std::string, Bindings> bindings_;
    mutable std::map<std::string, std::string> texts_;
    mutable std::map<std::string, std::vector<double>> values_;
    mutable std::map<std::string, std::vector<NumberRead>> numbers_;
    mutable std::map<std::string, double> formulas_;
};

// The lookups over one rendering's fields and an index of its style
// document; styles and fields must outlive the result.
RuleLookups MakeRuleLookups(const model::MemberIndex& styles, const FieldLookup& fields);

}  // namespace orva
