#include "render/receipt/template_memo.h"

#include "model/members.h"
#include "render/receipt/receipt_plan.h"

namespace orva::receipt {

namespace {

// The entry of map for node, read by read the first time.
template <typename Value, typename Read>
const Value& Memo(std::unordered_map<const cJSON*, Value>& map, const cJSON* node, Read read) {
    auto found = map.find(node);
    if (found == map.end()) found = map.emplace(node, read()).first;
    return found->second;
}

}  // namespace

StyleValues ReadStyleValues(const cJSON* style) {
    StyleValues values;
    values.sizeIndex = model::SizeIndex(style);
    values.hasFontSize = model::Has(style, "fontSize");
    values.align = model::Int(style, "align");
    values.alignCode = model::AlignCode(style);
    values.color = model::Int(style, "color");
    values.reverse = model::Int(style, "reverse");
    values.bold = model::Int(style, "bold");
    values.isWhole = model::Int(style, "isWhole");
    values.displayValue = model::Int(style, "displayValue");
    values.ratio = model::Number(style, "ratio");
    values.lineFactor = model::LineFactor(style);
    values.rule = model::Member(style, "rule");
    return values;
}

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
    facts.kind = model::KindOf(model::Text(cell, "action"));
    facts.key = model::Text(cell, "key");
    facts.style = styles.Find(facts.key);
    return facts;
}

FieldFacts ReadFieldFacts(const cJSON* field, const model::MemberIndex& styles) {
    FieldFacts facts;
    facts.visible = model::FieldVisible(field);
    const cJSON* parts = model::Member(field, "value");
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

const std::string& TemplateMemo::PrintableText(const cJSON* item, const RenderContext& context) {
    return Memo(texts_, item, [item, &context] {
        const std::string text = model::StringValue(item);
        return model::PrintableText(context.utf8ToAnsi(text));
    });
}

}  // namespace orva::receipt
