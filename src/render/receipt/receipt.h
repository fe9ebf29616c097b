// The working state of one receipt rendering and the element handlers that
// the walk dispatches to, one per element type.
#pragma once

#include <set>
#include <string>
#include <unordered_set>

#include <cjson/cJSON.h>

#include "command/esc_command.h"
#include "command/receipt_command.h"
#include "model/element.h"
#include "model/member_index.h"
#include "render/picture_rasters.h"
#include "render/render_context.h"
#include "render/receipt/template_memo.h"
#include "rules/field_lookup.h"
#include "rules/rule_engine.h"

namespace orva::receipt {

// Shared by every element of one rendering; discarded at its end.
struct Receipt {
    const cJSON* layout;  // the layout document: an array of elements
    const model::MemberIndex& styles;  // the style document: style entries by key
    const cJSON* data;    // the business data document
    const model::MemberIndex& dataIndex;  // its members by name
    ReceiptCommand& esc;  // the builder of the printer's language
    const RenderContext& context;
    RuleOutcomeMap& outcomes;          // rule outcomes by field key, filled on demand
    const RuleLookups& lookups;        // rules' view of this template and data
    const RuleEnvironment& rules;      // the clock, code page and console of the rules
    TemplateMemo& memo;                // what was read from the documents so far
    std::string place = {};            // the place of the element being printed ("innerJson[2]")
    std::string key = {};              // and its key
    PictureRasters* rasters = nullptr;  // the finished pictures kept with the record, if any
    const FieldLookup* fields = nullptr;  // the field bindings the rules see
    std::set<std::string> reported = {};  // findings given once per element, by code, place and key
    std::unordered_set<const cJSON*> checkedRules = {};  // the rules whose template was checked
    // The place of the QR code printed last when nothing has been printed
    // after it yet: the next text would start inside its quiet zone.
    std::string qrEndsAt = {};
};

// Hands a finding to the rendering's sink once per code, place and key: a
// table's cells meet the same fault in every row.
void ReportOnce(Receipt& receipt, int severity, const std::string& code, std::string message);

using model::Element;

// Whether the walk appends CR LF after the element.
enum class LineEnd { kYes, kNo };

// Plain elements.
LineEnd PrintText(Receipt& receipt, const Element& element);
LineEnd PrintTime(Receipt& receipt, const Element& element);
LineEnd PrintLine(Receipt& receipt, const Element& element);
LineEnd PrintEmpty(Receipt& receipt, const Element& element);
// Rows of cells: labelled fields, grids and item tables.
LineEnd PrintFieldText(Receipt& receipt, const Element& element);
LineEnd PrintGrid(Receipt& receipt, const Element& element);
LineEnd PrintTable(Receipt& receipt, const Element& element);
// Codes. A barcode is CODE39 of its content as it is, or of the style's
// "symbology" with that symbology's data rules; a refused one prints nothing
// but its line end.
LineEnd PrintBarcode(Receipt& receipt, const Element& element);
// Throws CommandTooLarge, failing the rendering, for QR data over 65,532 bytes.
LineEnd PrintQrcode(Receipt& receipt, const Element& element);
// Pictures ("Image" and "Controller" alike): a two-colour raster the style's
// "width" share of the printable width wide. Throws PictureError, failing the
// rendering, for a picture that does not decode or has no printed size.
LineEnd PrintImage(Receipt& receipt, const Element& element);
// Paper handling: "Feed" (style "lines", default 3), "Cut" (style "mode",
// "partial" by default or "full"), "Drawer" (style "pin" 2 or 5, default 2,
// "pulseOn" and "pulseOff" in milliseconds, 0-510, default 100 and 500).
// They end without a line end, which would feed paper; a value out of range
// prints nothing.
LineEnd PrintFeed(Receipt& receipt, const Element& element);
LineEnd PrintCut(Receipt& receipt, const Element& element);
LineEnd PrintDrawer(Receipt& receipt, const Element& element);
// Element types whose printing the receipt does not have: nothing but the line end.
LineEnd PrintNothing(Receipt& receipt, const Element& element);

}  // namespace orva::receipt
