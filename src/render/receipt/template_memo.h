// What a receipt rendering reads from its template documents, read once. A
// table prints the same few cells, fields and style entries for every one of
// its rows; looking each member up again by name (without regard to case)
// and converting the same label texts again cost more than printing them.
#pragma once

#include <string>
#include <unordered_map>

#include <cjson/cJSON.h>

#include "model/member_index.h"
#include "render/render_context.h"
#include "model/template_model.h"

namespace orva::receipt {

// The values of a style entry that cells and elements print with, read as
// the template model reads each member; a null entry reads as all 0.
struct StyleValues {
    int sizeIndex = 0;  // "fontSize"
    bool hasFontSize = false;
    int align = 0;      // "align" as given
    int alignCode = 0;  // 0 left, 1 centre, else 2
    int color = 0;
    int reverse = 0;
    int bold = 0;
    int isWhole = 0;
    int displayValue = 0;
    double ratio = 0;       // the cell's share of the line
    double lineFactor = 0;  // "row_height" as a number
    const cJSON* rule = nullptr;
    // Whether it holds the nine members a top-level element's entry must
    // have (model::HasRequiredStyle), found in the same pass.
    bool hasRequiredStyle = false;
};

// A cell of a grid or table line.
struct CellFacts {
    bool hasType = false;
    bool nullType = false;  // "type" is "Null"
    bool isField = false;
    model::BindingKind kind = model::BindingKind::kNone;  // of its own "action"
    std::string key;
    const cJSON* style = nullptr;  // the style entry named by "key"
};

// A field (a labelled element or cell) and its two-part "value".
struct FieldFacts {
    bool visible = false;   // "exist" and "isFieldShow" are 1
    bool twoParts = false;  // "value" is an array of exactly two parts
    const cJSON* labelPart = nullptr;
    const cJSON* valuePart = nullptr;
    std::string valueKey;                // the value part's "key"
    const cJSON* valueStyle = nullptr;   // the style entry of valueKey
    const cJSON* labelStyle = nullptr;   // the style entry of the label part's "key"
    std::string memberName;              // "innerField_unique": the data member bound
};

StyleValues ReadStyleValues(const cJSON* style);
// The facts of a cell and of a field, their style entries found in styles.
CellFacts ReadCellFacts(const cJSON* cell, const model::MemberIndex& styles);
FieldFacts ReadFieldFacts(const cJSON* field, const model::MemberIndex& styles);

class ReceiptPlan;

// The facts of one rendering, by the node they were read from. The documents
// must not change while it is used; texts are converted with the rendering's
// code page.
class TemplateMemo {
public:
    // plan (null allowed) gives the values and facts it read before.
    explicit TemplateMemo(const model::MemberIndex& styles, const ReceiptPlan* plan = nullptr)
        : styles_(styles), plan_(plan) {}

    const StyleValues& Style(const cJSON* style);
    const CellFacts& Cell(const cJSON* cell);
    const FieldFacts& Field(const cJSON* field);

    // The string value of item (empty when it is not a string) in the
    // printer's code page, its control bytes blanked.
    const std::string& PrintableText(const cJSON* item, const RenderContext& context);

private:
    const model::MemberIndex& styles_;
    const ReceiptPlan* plan_;
    std::unordered_map<const cJSON*, StyleValues> styleValues_;
    std::unordered_map<const cJSON*, CellFacts> cells_;
    std::unordered_map<const cJSON*, FieldFacts> fields_;
    std::unordered_map<const cJSON*, std::string> texts_;
};

}  // namespace orva::receipt
