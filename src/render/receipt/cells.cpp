#include "render/receipt/cells.h"

#include <algorithm>

#include "render/element_findings.h"
#include "render/receipt/printed_text.h"
#include "render/rule_findings.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::receipt {

namespace {

// How the label and the value of a field behave in each place.
struct PlaceRules {
    FieldPlace place;
    bool labelNeedsText;  // the label is shown only when its text is not empty
    bool labelWraps;
    bool labelWithinCell;  // the label's share is limited to the cell's
    bool expandTabs;       // TABs of the bound value become two blanks
    bool labelSpacing;     // the label's style counts for the line spacing
    bool valueSpacing;     // the value's style counts for the line spacing
};
constexpr PlaceRules kPlaceRules[] = {
    {FieldPlace::kTextElement, true, true, false, true, false, false},
    {FieldPlace::kGridCell, false, true, false, true, true, true},
    {FieldPlace::kTableHeader, false, false, true, false, false, true},
    {FieldPlace::kTableRow, false, false, true, true, false, true},
};

const PlaceRules& RulesOf(FieldPlace place) {
    for (const PlaceRules& rules : kPlaceRules)
        if (rules.place == place) return rules;
    return kPlaceRules[0];
}

// The rule outcome of a field whose value style has a rule: the one this
// rendering already holds for the field's key, else the rule applied now.
std::optional<RuleOutcome> OutcomeOf(Receipt& receipt, const StyleValues& valueStyle, const std::string& fieldKey) {
    const cJSON* rule = valueStyle.rule;
    if (rule == nullptr) return std::nullopt;
    if (receipt.context.findings && receipt.fields != nullptr && receipt.checkedRules.insert(rule).second)
        CheckRule(receipt.context, rule, receipt.styles, *receipt.fields, fieldKey, receipt.place,
                  receipt.reported);
    auto held = receipt.outcomes.find(fieldKey);
    if (held != receipt.outcomes.end()) return held->second;
    return ApplyRule(rule, receipt.outcomes, receipt.lookups, receipt.rules);
}

// A cell of text printed as a style entry's values ask.
ColumnCell StyledCell(std::string text, const StyleValues& style, double ratio, bool wrap) {
    ColumnCell cell;
    cell.text = std::move(text);
    cell.align = style.align;
    cell.color = style.color;
    cell.reverse = style.reverse;
    cell.size = style.sizeIndex;
    cell.bold = style.bold;
    cell.ratio = ratio;
    cell.wrap = wrap;
    return cell;
}

}  // namespace

double SpacingContribution(const StyleValues& style) {
    const double size = style.hasFontSize ? style.sizeIndex : 1;
    return 32.0 * (size + 2) * style.lineFactor;
}

void CellRow::AddEmpty(double ratio) {
    ColumnCell cell;
    cell.ratio = ratio;
    cell.wrap = true;
    cells_.push_back(std::move(cell));
}

void CellRow::AddPlain(std::string text, const cJSON* styleEntry, double ratio) {
    const StyleValues& style = receipt_.memo.Style(styleEntry);
    const int size = style.sizeIndex;
    ConsiderStyle(style, styleEntry);
    text = PrintedText(receipt_, std::move(text));
    if (style.isWhole == 1) text = receipt_.esc.AlignInColumn(text, size, style.alignCode, ratio);
    cells_.push_back(StyledCell(std::move(text), style, ratio, /*wrap=*/true));
}

FieldResult CellRow::AddField(FieldPlace place, const cJSON* field, const cJSON* valueStyleEntry,
                              model::BindingKind kind, const model::Source& source, double cellRatio, bool* labelAdded,
                              bool* bound) {
    const PlaceRules& rules = RulesOf(place);
    const bool isCell = place != FieldPlace::kTextElement;
    const bool counted = place == FieldPlace::kGridCell || place == FieldPlace::kTableRow;

    const FieldFacts& facts = receipt_.memo.Field(field);
    if (!facts.visible) {
        if (isCell) AddEmpty(cellRatio);
        if (counted) NotPrintable();
        return FieldResult::kHidden;
    }
    if (!facts.twoParts) {
        // A grid keeps the cell's place; a table leaves the cell out.
        if (place == FieldPlace::kGridCell) {
            AddEmpty(cellRatio);
            NotPrintable();
        }
        return FieldResult::kMalformed;
    }
    if (isCell) valueStyleEntry = facts.valueStyle;
    const StyleValues& valueStyle = receipt_.memo.Style(valueStyleEntry);

    // Label: shown when its style does not hide it ("displayValue" 0 or absent).
    const StyleValues& labelStyle = receipt_.memo.Style(facts.labelStyle);
    double labelRatio = 0;
    const std::string& labelText =
        receipt_.memo.PrintableText(model::Member(facts.labelPart, "value"), receipt_.context);
    const bool showLabel = labelStyle.displayValue == 0 && !(rules.labelNeedsText && labelText.empty());
    if (showLabel) {
        const int labelSize = labelStyle.sizeIndex;
        labelRatio = (double(labelSize) + 1) * double(receipt_.esc.Columns(labelText)) / receipt_.esc.GetCharsPerLine();
        if (rules.labelWithinCell) labelRatio = std::min(labelRatio, cellRatio);
        ColumnCell cell = StyledCell(labelText, labelStyle, labelRatio, rules.labelWraps);
        cell.align = 0;  // a label stands at the left of its share, whatever its style's "align"
        cells_.push_back(std::move(cell));
    }
    if (labelAdded != nullptr) *labelAdded = showLabel;
    if (rules.labelSpacing) ConsiderStyle(labelStyle, facts.labelStyle);
    if (rules.valueSpacing) ConsiderStyle(valueStyle, valueStyleEntry);
    if (showLabel && receipt_.context.findings)
        PrintedText(receipt_, model::StringValue(model::Member(facts.labelPart, "value")));

    // Value: bound from the data (or the field's own text), padded when asked.
    const cJSON* member = kind == model::BindingKind::kPlaceholder ? source.Find(facts.memberName) : nullptr;
    CheckPlaceholderMember(receipt_.context, kind, member, facts.memberName, facts.valueKey, receipt_.place,
                           place == FieldPlace::kTableRow ? MissingMember::kFine : MissingMember::kWarn);
    model::BoundText value =
        model::BindFound(kind, member, rules.expandTabs, facts.valuePart, receipt_.context.utf8ToAnsi);
    if (bound != nullptr) *bound = value.bound;
    if (place == FieldPlace::kTableRow && kind == model::BindingKind::kPlaceholder && !value.bound) NotPrintable();
    const double valueRatio = cellRatio - labelRatio;
    const int valueSize = valueStyle.sizeIndex;
    std::string text = PrintedText(receipt_, std::move(value.text));
    if (valueStyle.isWhole == 1) text = receipt_.esc.AlignInColumn(text, valueSize, valueStyle.alignCode, valueRatio);

    const std::optional<RuleOutcome> outcome = OutcomeOf(receipt_, valueStyle, facts.valueKey);
    if (outcome && outcome->value) {
        text = PrintedText(receipt_, *outcome->value);  // already in the printer code page
    } else if (outcome && outcome->calc) {
        text = model::PrintableText(*outcome->calc);
    }
    ColumnCell cell = StyledCell(std::move(text), valueStyle, valueRatio, /*wrap=*/true);
    if (outcome && outcome->reverse) cell.reverse = int(*outcome->reverse);
    if (outcome && outcome->bold) cell.bold = int(*outcome->bold);
    cells_.push_back(std::move(cell));
    return FieldResult::kAdded;
}

void CellRow::ConsiderStyle(const StyleValues& style, const cJSON* styleEntry) {
    const double spacing = SpacingContribution(style);
    CheckLineSpacing(receipt_, spacing, TextHeight(style.sizeIndex), styleEntry);
    Consider(spacing);
}

void CellRow::Print() {
    receipt_.esc.SetLineSpacing(uint8_t(model::TruncToInt(spacing_)));
    PrintCells();
}

void CellRow::PrintCells() { receipt_.esc.PrintColumns(std::move(cells_)); }

}  // namespace orva::receipt
