#include "render/receipt/receipt_plan.h"

#include "model/members.h"
#include "model/template_model.h"
#include "render/finding.h"

namespace orva::receipt {

ReceiptPlan::ReceiptPlan(const cJSON* layout, const cJSON* styles) : styles_(styles) {
    if (cJSON_IsObject(styles)) {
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
        element.index = index++;
        if (!model::HasRequiredMembers(node)) {
            element.check = ElementCheck::kLacksMembers;
        } else if ((element.style = model::StyleEntry(styles_, node)) == nullptr) {
            element.check = ElementCheck::kNoStyleEntry;
        } else if (!model::HasRequiredStyle(element.style)) {
            element.check = ElementCheck::kLacksStyle;
        } else {
            element.place = LayoutPlace(element.index);
            element.key = model::Text(node, "key");
            element.type = model::Text(node, "type");
        }
        elements_.push_back(std::move(element));
    }
}

const StyleValues* ReceiptPlan::ValuesOf(const cJSON* style) const {
    const auto found = styleValues_.find(style);
    return found == styleValues_.end() ? nullptr : &found->second;
}

}  // namespace orva::receipt
