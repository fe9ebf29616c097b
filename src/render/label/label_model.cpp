/*
 * Decides from an element's cJSON members whether it can print, turns template units into dots and
 * fetches the element's text. Each check and its lacking-members counterpart read the same list,
 * so a name added there changes both the refusal and its report. The two Content overloads end in
 * one Bind call, the first only picking the context's utf8ToAnsi as converter.
 */
#include "render/label/label_model.h"

#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::label {

namespace {

constexpr double kUnitsPerDot = 1.25;

// A text line's offset from the element's top in units, and in dots after the conversion.
constexpr double kTextTopUnits = 3.5;
constexpr double kTextTopDots = 1.0;

}  // namespace

namespace {

constexpr std::initializer_list<const char*> kElementMembers = {"id", "key", "title", "type", "action", "value"};
constexpr std::initializer_list<const char*> kStyleMembers = {
    "bold", "scale", "backgroundColor", "fontFamily", "fontSize", "color", "width", "height", "reverse", "x", "y"};

}  // namespace

bool HasRequiredMembers(const cJSON* element) { return model::HasAll(element, kElementMembers); }

std::vector<const char*> LackingMembers(const cJSON* element) { return model::Lacking(element, kElementMembers); }

std::vector<const char*> LackingStyle(const cJSON* style) { return model::Lacking(style, kStyleMembers); }

bool HasRequiredStyle(const cJSON* style) {
    return model::HasAll(style, kStyleMembers);
}

bool Visible(const cJSON* element) {
    // Tested before the value is read, so that an absent member hides the element instead of
    // passing for 0.
    if (!model::Has(element, "isField")) return false;
    const int isField = model::Int(element, "isField");
    if (isField == 0) return true;
    // An "isField" other than 0 or 1 hides the element whatever "exist" holds.
    return isField == 1 && model::Has(element, "exist") && model::Int(element, "exist") == 1;
}

// 99 units are 79.2 dots and give 79; -1 unit is -0.8 and gives 0.
int Dots(int units) { return model::TruncToInt(double(units) / kUnitsPerDot); }

// For y = 10 this is 13.5 / 1.25 + 1 = 11.8, so 11, where Dots gives 8.
int TextY(int units) { return model::TruncToInt((double(units) + kTextTopUnits) / kUnitsPerDot + kTextTopDots); }

std::string Content(const cJSON* element, const model::Source& data, bool expandTabs, const RenderContext& context) {
    return Content(element, data, expandTabs, context.utf8ToAnsi);
}

std::string Content(const cJSON* element, const model::Source& data, bool expandTabs,
                    const model::TextConverter& converter) {
    const model::BindingKind kind = model::KindOf(model::Text(element, "action"));
    // A placeholder without a field name has nothing to look up.
    if (kind == model::BindingKind::kPlaceholder && !cJSON_IsString(model::Member(element, "innerField_unique")))
        return {};
    return model::Bind(kind, data, model::Text(element, "innerField_unique"), expandTabs, element, converter).text;
}

}  // namespace orva::label
