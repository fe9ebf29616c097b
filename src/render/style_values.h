// The values of a receipt style entry that the cells of a row read, taken
// from the entry once per rendering. A table prints the same few entries for
// every one of its rows; looking each member up again (by name, without
// regard to case) cost more than printing the cell.
#pragma once

#include <string>
#include <unordered_map>

#include <cjson/cJSON.h>

#include "render/render_context.h"

namespace orva::receipt {

// Read as the template model reads each member; a null entry reads as all 0.
struct StyleValues {
    int sizeIndex = 0;       // "fontSize"
    bool hasFontSize = false;
    int align = 0;           // "align" as given
    int alignCode = 0;       // 0 left, 1 centre, else 2
    int color = 0;
    int reverse = 0;
    int bold = 0;
    int isWhole = 0;
    int displayValue = 0;
    double ratio = 0;        // the cell's share of the line
    double lineFactor = 0;   // "row_height" as a number
    const cJSON* rule = nullptr;
};

StyleValues ReadStyleValues(const cJSON* style);

// Style values and converted texts of one rendering. The documents must not
// change while it is used; the code page of the conversions is the
// rendering's.
class StyleMemo {
public:
    const StyleValues& Of(const cJSON* style);

    // The string value of item (empty when it is not a string) in the
    // printer's code page, its control bytes blanked.
    const std::string& PrintableText(const cJSON* item, const RenderContext& context);

private:
    std::unordered_map<const cJSON*, StyleValues> values_;
    std::unordered_map<const cJSON*, std::string> texts_;
};

}  // namespace orva::receipt
