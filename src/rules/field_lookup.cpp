/*
 * Answers questions about named fields from one pass over a layout and its data. The first
 * question makes BindingsOf run Index, which records under each name where its values come from,
 * without making texts or numbers yet. LookupText, LookupNumbers and Calculate then work from
 * those records and keep their answers in the mutable maps, so const methods still write to the
 * object. Numbers go through NumberOf, which itself starts from TextOf, so a field's number and
 * its text come from the same binding. MakeRuleLookups wraps these methods as callbacks for the
 * rules.
 */
#include "rules/field_lookup.h"

#include <utility>

#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"
#include "rules/formula_expansion.h"
#include "rules/row_formula.h"

namespace orva {

namespace {

using model::Has;
using model::Int;
using model::IsField;
using model::Member;
using model::Text;

// Table cells: passed over without "type" or with type "Null".
bool TableCellSearched(const cJSON* cell) { return Has(cell, "type") && Text(cell, "type") != "Null" && IsField(cell); }

// Table row cells that compute their text: no field, a type but "Null", a
// text "key" and a text "formula".
bool TableCellComputed(const cJSON* cell) {
    return Has(cell, "type") && Text(cell, "type") != "Null" && !IsField(cell) && cJSON_IsString(Member(cell, "key")) &&
           RowFormulaOf(cell) != nullptr;
}

// The "rule" object of a style entry (null allowed), or null.
const cJSON* RuleOf(const cJSON* styleEntry) {
    const cJSON* rule = Member(styleEntry, "rule");
    return cJSON_IsObject(rule) ? rule : nullptr;
}

// The value-part keys of every field in node and below: the names a scan
// that went on would find there.
void CollectFieldNames(const cJSON* node, std::set<std::string>& names) {
    if (cJSON_IsObject(node) && IsField(node)) {
        const cJSON* parts = Member(node, "value");
        // The array and size are checked before the second entry is fetched; otherwise key stays
        // null, which cJSON_IsString answers with false.
        const cJSON* key = cJSON_IsArray(parts) && cJSON_GetArraySize(parts) == 2
                               ? Member(cJSON_GetArrayItem(parts, 1), "key")
                               : nullptr;
        if (cJSON_IsString(key)) names.insert(key->valuestring);
    }
    // A field node is still descended into after its own name is taken, so fields nested inside it
    // are collected too. Scalars end the recursion.
    if (!cJSON_IsObject(node) && !cJSON_IsArray(node)) return;
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, node) CollectFieldNames(child, names);
}

// A "numbers" object: at least one of its marks given as a text. An object
// without them is taken for what it is otherwise (a style entry keyed "numbers").
std::optional<model::NumberFormat> ReadFormat(const cJSON* numbers) {
    if (!cJSON_IsObject(numbers)) return std::nullopt;
    const char* const kMarks[] = {"decimal", "grouping", "strip"};
    bool given = false;
    // One text mark is enough: an object holding just "decimal" counts as a format, while one
    // whose marks are all numbers or missing does not.
    for (const char* mark : kMarks) given = given || cJSON_IsString(Member(numbers, mark));
    if (!given) return std::nullopt;
    return model::NumberFormat{Text(numbers, "decimal"), Text(numbers, "grouping"), Text(numbers, "strip")};
}

}  // namespace

std::optional<model::NumberFormat> NumberFormatOf(const cJSON* styleEntry, const model::MemberIndex& styles) {
    // The two levels are not merged. An entry whose own "numbers" gives just "decimal" takes no
    // "grouping" or "strip" from the style document's object.
    if (auto own = ReadFormat(Member(styleEntry, "numbers"))) return own;
    return ReadFormat(Member(styles.object(), "numbers"));
}

const cJSON* FindRule(const cJSON* styles, const std::string& key) { return RuleOf(Member(styles, key.c_str())); }

// Nothing is scanned here; the layout is first read when a question needs the bindings. layout and
// styles are kept as plain pointers and not owned.
FieldLookup::FieldLookup(const cJSON* layout, const cJSON* data, model::TextConverter utf8ToAnsi,
                         const model::MemberIndex* styles)
    : layout_(layout), dataIndex_(data), utf8ToAnsi_(std::move(utf8ToAnsi)), styles_(styles) {}

std::string FieldLookup::LookupText(const std::string& name) const {
    const auto known = texts_.find(name);
    if (known != texts_.end()) return known->second;
    const Bindings* bindings = BindingsOf(name);
    // back() needs a non-empty list. That holds because a name enters bindings_ only together with
    // a push_back, and a name without bindings comes back as null instead.
    std::string text = bindings != nullptr ? TextOf(bindings->back()) : std::string();
    // The empty answer for an unbound name is kept as well, so asking for it again ends at the
    // first find.
    return texts_.emplace(name, std::move(text)).first->second;
}

std::vector<double> FieldLookup::LookupValues(const std::string& name, bool /*aggregate*/) const {
    const auto known = values_.find(name);
    if (known != values_.end()) return known->second;
    std::vector<double> values;
    for (const NumberRead& number : LookupNumbers(name)) values.push_back(number.value);
    return values_.emplace(name, std::move(values)).first->second;
}

const std::vector<FieldLookup::NumberRead>& FieldLookup::LookupNumbers(const std::string& name) const {
    const auto known = numbers_.find(name);
    if (known != numbers_.end()) return known->second;
    std::vector<NumberRead> numbers;
    if (const Bindings* bindings = BindingsOf(name)) {
        numbers.reserve(bindings->size());
        for (const Binding& binding : *bindings) numbers.push_back(NumberOf(binding));
    }
    // The caller gets a reference into the map. Later insertions into a std::map do not move its
    // elements, so the reference stays valid while this object lives.
    return numbers_.emplace(name, std::move(numbers)).first->second;
}

std::optional<FieldLookup::NumberRead> FieldLookup::LastNumber(const std::string& name) const {
    const std::vector<NumberRead>& numbers = LookupNumbers(name);
    if (numbers.empty()) return std::nullopt;
    // The last element belongs to the same binding that LookupText reads with back(), which keeps
    // a condition's number and text in step. This relies on LookupNumbers adding exactly one entry
    // per binding, in order.
    return numbers.back();
}

FieldLookup::NumberRead FieldLookup::NumberOf(const Binding& binding) const {
    const model::TextConverter asWritten = [](const std::string& text) { return text; };
    if (const std::optional<model::NumberFormat> format = FormatOf(binding)) {
        // The marks in format are UTF-8 like the documents, so the text must not go through the
        // printer's code page before they are applied.
        std::string text = TextOf(binding, asWritten);
        const std::string normalized = model::NormalizedNumber(text, *format);
        // Completeness is judged on the rewritten text, but the text handed back is the one before
        // rewriting, so a caller sees what the data really holds.
        const bool whole = model::IsBlank(normalized) || model::IsPlainNumber(normalized);
        return {std::move(text), model::LeadingDouble(normalized), whole};
    }
    // Without "numbers" the number is read from the printer's text, as it
    // always was. A plain number is ASCII, the same in every code page, so
    // the text as written is made only for one that is not.
    const std::string printed = TextOf(binding);
    const double value = model::LeadingDouble(printed);
    // A blank text counts as read in full, with the value 0. A text such as "12 kg" fails both
    // tests and goes on to the next line, giving 12 with whole false.
    if (model::IsBlank(printed) || model::IsPlainNumber(printed)) return {printed, value, true};
    return {TextOf(binding, asWritten), value, false};
}

std::optional<model::NumberFormat> FieldLookup::FormatOf(const Binding& binding) const {
    if (styles_ == nullptr) return std::nullopt;
    const cJSON* key = Member(binding.field, "key");
    // A field without a text "key" has no style entry, but it can still get the style document's
    // "numbers" through the null entry.
    return NumberFormatOf(cJSON_IsString(key) ? styles_->Find(key->valuestring) : nullptr, *styles_);
}

std::optional<size_t> FieldLookup::StoppedAt() const {
    // Called for its side effect: it makes sure the scan has run, since stoppedAt_ is filled in
    // there. The empty name's bindings are ignored.
    BindingsOf(std::string());
    return stoppedAt_;
}

std::vector<std::string> FieldLookup::UnreachedFieldNames() const {
    BindingsOf(std::string());
    std::vector<std::string> names;
    // A name bound both before and after the stopping element is reachable and is left out. Since
    // unreached_ is a std::set, the result is sorted and free of duplicates.
    for (const std::string& name : unreached_)
        if (bindings_.count(name) == 0) names.push_back(name);
    return names;
}

std::vector<std::string> FieldLookup::FieldNames() const {
    BindingsOf(std::string());  // indexes the layout once
    std::vector<std::string> names;
    names.reserve(bindings_.size());
    // Keys of computed table cells appear here too, because they share bindings_ with the fields.
    for (const auto& entry : bindings_) names.push_back(entry.first);
    return names;
}

double FieldLookup::Calculate(const std::string& formula, std::ostream& trace) const {
    const auto known = formulas_.find(formula);
    if (known != formulas_.end()) return known->second;
    const ValueLookup values = [this](const std::string& name, bool aggregate) { return LookupValues(name, aggregate); };
    const double value = ExpandFormula(formula, values, trace);
    // The formula's exact text is the key, so two spellings of one formula are calculated
    // separately, each writing its own trace.
    return formulas_.emplace(formula, value).first->second;
}

const FieldLookup::Bindings* FieldLookup::BindingsOf(const std::string& name) const {
    if (!indexed_) {
        Index();
        indexed_ = true;
    }
    const auto found = bindings_.find(name);
    // The pointer stays good after return, because bindings_ is not changed once the scan is over.
    return found != bindings_.end() ? &found->second : nullptr;
}

void FieldLookup::Index() const {
    if (!cJSON_IsArray(layout_)) return;
    const cJSON* element = nullptr;
    size_t index = 0;
    cJSON_ArrayForEach(element, layout_) {
        if (!Has(element, "type")) {
            stoppedAt_ = index;
            // The walk starts with the stopping element itself and follows the sibling links to
            // the end of the layout.
            for (const cJSON* rest = element; rest != nullptr; rest = rest->next) CollectFieldNames(rest, unreached_);
            return;
        }
        // Counted before the branches because the Grid branch can continue early. With typed
        // elements at 0 and 1 and an untyped one next, stoppedAt_ becomes 2.
        ++index;
        const std::string type = Text(element, "type");
        if (type == "Table") {
            IndexTable(element);
        } else if (type == "Grid") {
            const cJSON* cells = Member(element, "layout");
            if (!cJSON_IsArray(cells)) continue;
            const cJSON* cell = nullptr;
            cJSON_ArrayForEach(cell, cells) {
                if (Int(cell, "isNull") != 1 && IsField(cell)) IndexBinding(cell, Text(cell, "action"), dataIndex_);
            }
        } else if (type == "Text") {
            if (IsField(element)) IndexBinding(element, Text(element, "action"), dataIndex_);
        }
    }
}

void FieldLookup::IndexTable(const cJSON* table) const {
    const cJSON* layout = Member(table, "layout");
    const cJSON* title = Member(layout, "title");
    const cJSON* columns = Member(layout, "columns");
    // Both arrays are required up front: a table without "columns" binds not even its header
    // cells.
    if (!cJSON_IsArray(title) || !cJSON_IsArray(columns)) return;

    const cJSON* cell = nullptr;
    // Header cells are bound before the rows, against the whole data document. A name found in one
    // header cell and once in each of three rows thus has four bindings, and LookupText takes the
    // third row's.
    cJSON_ArrayForEach(cell, title) {
        // Header cells keep their binding kind in "key".
        if (TableCellSearched(cell)) IndexBinding(cell, Text(cell, "key"), dataIndex_);
    }

    const cJSON* tableName = Member(table, "tableName");
    if (!cJSON_IsString(tableName)) return;
    const cJSON* rows = dataIndex_.Find(tableName->valuestring);
    if (!cJSON_IsArray(rows)) return;
    model::ForEachTableLine(rows, columns, [this](const cJSON* row, const cJSON* line) {
        const cJSON* cell = nullptr;
        cJSON_ArrayForEach(cell, line) {
            if (TableCellSearched(cell)) {
                IndexBinding(cell, Text(cell, "action"), row);
            } else if (TableCellComputed(cell)) {
                // A computed cell is filed under its own "key", not under one from a value part.
                // Its valuePart is null, so code handling bindings must look at formula first.
                bindings_[Text(cell, "key")].push_back(
                    {cell, nullptr, model::BindingKind::kNone, row, RowFormulaOf(cell)});
            }
        }
    });
}

void FieldLookup::IndexBinding(const cJSON* field, const std::string& kind, const model::Source& source) const {
    const cJSON* parts = Member(field, "value");
    // A field that fails this test gets no binding at all, which differs from a bound field with
    // empty text: it adds no 0 to LookupValues.
    if (!cJSON_IsArray(parts) || cJSON_GetArraySize(parts) != 2 || Int(field, "exist") != 1) return;
    const cJSON* valuePart = cJSON_GetArrayItem(parts, 1);
    const cJSON* key = Member(valuePart, "key");
    if (!cJSON_IsString(key)) return;
    bindings_[key->valuestring].push_back({field, valuePart, model::KindOf(kind), source});
}

std::string FieldLookup::TextOf(const Binding& binding) const { return TextOf(binding, utf8ToAnsi_); }

std::string FieldLookup::TextOf(const Binding& binding, const model::TextConverter& converter) const {
    // Tested before kind, since a computed cell carries kNone and no value part. The converter
    // plays no part here, so the printed text and the text as written are the same.
    if (binding.formula != nullptr) {
        const cJSON* style = styles_ != nullptr ? styles_->Find(Text(binding.field, "key")) : nullptr;
        return RowFormulaText(binding.formula, binding.source, RowRoundingOf(style),
                              styles_ != nullptr ? NumberFormatOf(style, *styles_) : std::nullopt);
    }
    if (binding.kind == model::BindingKind::kPlaceholder) {
        const cJSON* member = Member(binding.field, "innerField_unique");
        // Without a text member name there is nothing to look up in the source, so the binding
        // stays but its text is empty.
        if (!cJSON_IsString(member)) return std::string();
        return model::Bind(binding.kind, binding.source, member->valuestring, true, binding.valuePart, converter).text;
    }
    return model::Bind(binding.kind, binding.source, std::string(), false, binding.valuePart, converter).text;
}

namespace {

// The callbacks hold a reference to fields, not a copy. findRule is left unset for MakeRuleLookups
// to fill, as it needs the style index.
RuleLookups FieldLookups(const FieldLookup& fields) {
    RuleLookups lookups;
    lookups.lookupValues = [&fields](const std::string& name, bool aggregate) {
        return fields.LookupValues(name, aggregate);
    };
    lookups.lookupText = [&fields](const std::string& key) { return fields.LookupText(key); };
    lookups.lookupNumber = [&fields](const std::string& key) {
        const std::optional<FieldLookup::NumberRead> number = fields.LastNumber(key);
        // A rule sees 0 for a name that nothing binds, the same number as for a field whose text
        // has none; LastNumber itself keeps the two apart.
        return number ? number->value : 0.0;
    };
    lookups.calculate = [&fields](const std::string& formula, std::ostream& trace) {
        return fields.Calculate(formula, trace);
    };
    return lookups;
}

}  // namespace

RuleLookups MakeRuleLookups(const model::MemberIndex& styles, const FieldLookup& fields) {
    RuleLookups lookups = FieldLookups(fields);
    lookups.findRule = [&styles](const std::string& key) { return RuleOf(styles.Find(key)); };
    return lookups;
}

}  // namespace orva
