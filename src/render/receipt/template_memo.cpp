/*
 * Reads style entries, cells and fields into plain structs, so that repeated printing needs no
 * further search by member name. The Read functions do the reading, both for ReceiptPlan ahead of
 * time and for TemplateMemo on demand. The memo asks the plan first and otherwise reads the node
 * once and keeps the result under its address. Converted texts are kept in the memo alone, since
 * they depend on the rendering's code page.
 */
#include "render/receipt/template_memo.h"

#include <cstring>
#include <vector>

#include "model/members.h"
#include "model/template_model.h"
#include "render/receipt/receipt_plan.h"

namespace orva::receipt {

namespace {

// The entry of map for node, read by read the first time.
template <typename Value, typename Read>
const Value& Memo(std::unordered_map<const cJSON*, Value>& map, const cJSON* node, Read read) {
    // The returned reference survives later insertions, as an unordered_map does not move its
    // elements when it grows. Callers rely on this when they hold one cell's facts while looking
    // up others.
    auto found = map.find(node);
    if (found == map.end()) found = map.emplace(node, read()).first;
    return found->second;
}

}  // namespace

namespace {

// The members ReadStyleValues reads, and then those of the nine required
// ones that are not among them: all looked up in one pass over an entry.
enum Key { kFontSize, kAlign, kColor, kReverse, kBold, kIsWhole, kDisplayValue, kRatio, kRowHeight, kRule, kValueKeys };
struct StyleKeys {
    std::vector<const char*> names;
    std::vector<size_t> required;  // the places in names of the nine
};

const StyleKeys& KeysOfStyle() {
    static const StyleKeys keys = [] {
        StyleKeys made;
        // These names must stand in the order of Key, whose values index the results: kRatio is 7,
        // and "ratio" is at place 7.
        made.names = {"fontSize", "align", "color", "reverse", "bold", "isWhole", "displayValue", "ratio", "row_height",
                      "rule"};
        for (const char* name : model::RequiredStyleMembers()) {
            // A required name already in the list reuses its place; otherwise at equals the old
            // size, which is the place push_back gives it.
            size_t at = 0;
            while (at < made.names.size() && std::strcmp(made.names[at], name) != 0) ++at;
            if (at == made.names.size()) made.names.push_back(name);
            made.required.push_back(at);
        }
        return made;
    }();
    return keys;
}

}  // namespace

StyleValues ReadStyleValues(const cJSON* style) {
    // The entry's members read in one pass, each as Member finds it.
    const StyleKeys& keys = KeysOfStyle();
    // Sized for the case where no required name is among the first ten. With overlaps the last
    // slots stay unset, so only places below names.size() may be read.
    const cJSON* found[kValueKeys + model::kRequiredStyleCount];
    model::FindMembers(style, keys.names.data(), keys.names.size(), found);
    // A missing member reads as 0, the same as a given 0; hasFontSize keeps the two apart for the
    // font size.
    const auto intOf = [&found](Key key) { return found[key] != nullptr ? found[key]->valueint : 0; };

    StyleValues values;
    values.sizeIndex = intOf(kFontSize);
    values.hasFontSize = found[kFontSize] != nullptr;
    values.align = intOf(kAlign);
    values.alignCode = model::AlignCodeOf(values.align);
    values.color = intOf(kColor);
    values.reverse = intOf(kReverse);
    values.bold = intOf(kBold);
    values.isWhole = intOf(kIsWhole);
    values.displayValue = intOf(kDisplayValue);
    values.ratio = model::NumberValue(found[kRatio]);
    values.lineFactor = model::LineFactorOf(found[kRowHeight]);
    // Points into the style document rather than copying the rule, so the document must outlive
    // these values.
    values.rule = found[kRule];
    values.hasRequiredStyle = style != nullptr;
    for (size_t at : keys.required)
        if (found[at] == nullptr) values.hasRequiredStyle = false;
    return values;
}

// The plan knows only entries of its style document; any other node, null included, is read here
// and kept.
const StyleValues& TemplateMemo::Style(const cJSON* style) {
    if (plan_ != nullptr)
        if (const StyleValues* planned = plan_->ValuesOf(style)) return *planned;
    return Memo(styleValues_, style, [style] { return ReadStyleValues(style); });
}

CellFacts ReadCellFacts(const cJSON* cell, const model::MemberIndex& styles) {
    CellFacts facts;
    facts.hasType = model::Has(cell, "type");
    facts.nullType = model::Text(cell, "type") == "Null";
    facts.isField = model::IsField(cell);
    // This is the cell's own action; field cells of a table are bound by the table's action
    // instead.
    facts.kind = model::KindOf(model::Text(cell, "action"));
    facts.key = model::Text(cell, "key");
    facts.style = styles.Find(facts.key);
    return facts;
}

FieldFacts ReadFieldFacts(const cJSON* field, const model::MemberIndex& styles) {
    FieldFacts facts;
    facts.visible = model::FieldVisible(field);
    const cJSON* parts = model::Member(field, "value");
    // An array of one or three parts leaves both part pointers null, and the reads below then
    // start from a null node.
    facts.twoParts = cJSON_IsArray(parts) && cJSON_GetArraySize(parts) == 2;
    if (facts.twoParts) {
        facts.labelPart = cJSON_GetArrayItem(parts, 0);
        facts.valuePart = cJSON_GetArrayItem(parts, 1);
    }
    facts.valueKey = model::Text(facts.valuePart, "key");
    facts.valueStyle = styles.Find(facts.valueKey);
    facts.labelStyle = styles.Find(model::Text(facts.labelPart, "key"));
    facts.memberName = model::Text(field, "innerField_unique");
    return facts;
}

const CellFacts& TemplateMemo::Cell(const cJSON* cell) {
    if (plan_ != nullptr)
        if (const CellFacts* planned = plan_->CellOf(cell)) return *planned;
    return Memo(cells_, cell, [this, cell] { return ReadCellFacts(cell, styles_); });
}

const FieldFacts& TemplateMemo::Field(const cJSON* field) {
    if (plan_ != nullptr)
        if (const FieldFacts* planned = plan_->FieldOf(field)) return *planned;
    return Memo(fields_, field, [this, field] { return ReadFieldFacts(field, styles_); });
}

// The context is not part of the key: a second call for the same item returns the first
// conversion, so one memo serves one code page. Blanking comes after the conversion and so works
// on the printer's bytes.
const std::string& TemplateMemo::PrintableText(const cJSON* item, const RenderContext& context) {
    return Memo(texts_, item, [item, &context] {
        const std::string text = model::StringValue(item);
        return model::PrintableText(context.utf8ToAnsi(text));
    });
}

}  // namespace orva::receipt
