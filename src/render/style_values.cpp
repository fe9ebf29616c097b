/*
 * Reads style entries into plain values and converts printed texts, keeping both under the address
 * of their node so that a repeated request costs one map lookup.
 */
#include "render/style_values.h"

#include "render/template_model.h"

namespace orva::receipt {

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
    // This points into the style document and is valid only while that tree lives.
    values.rule = model::Member(style, "rule");
    return values;
}

const StyleValues& StyleMemo::Of(const cJSON* style) {
    auto found = values_.find(style);
    // References into an unordered_map survive later insertions, so a caller may hold one entry
    // while asking for another.
    if (found == values_.end()) found = values_.emplace(style, ReadStyleValues(style)).first;
    return found->second;
}

const std::string& StyleMemo::PrintableText(const cJSON* item, const RenderContext& context) {
    auto found = texts_.find(item);
    if (found == texts_.end()) {
        const std::string text = cJSON_IsString(item) ? item->valuestring : std::string();
        // The item alone is the key: the first call's context decides the bytes, and a converter
        // that reports findings runs once per node.
        found = texts_.emplace(item, model::PrintableText(context.utf8ToAnsi(text))).first;
    }
    return found->second;
}

}  // namespace orva::receipt
