// How the label renderer reads its template: the checks an element must pass,
// its visibility, the conversion of template units into printer dots, and the
// binding of its content.
//
// Labels read a subset of the receipt model with checks of their own: six
// required element members ("value" among them) and a style entry that holds
// the element's position and size.
#pragma once

#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "render/render_context.h"
#include "model/template_model.h"

namespace orva::label {

// The six members every label element has: "id", "key", "title", "type",
// "action", "value".
bool HasRequiredMembers(const cJSON* element);

// The members a label element's style entry must have: "bold", "scale",
// "backgroundColor", "fontFamily", "fontSize", "color", "width", "height",
// "reverse", "x", "y". "fontColor" may be absent.
bool HasRequiredStyle(const cJSON* style);
// Which of those members a label element or style entry lacks, in that order.
std::vector<const char*> LackingMembers(const cJSON* element);
std::vector<const char*> LackingStyle(const cJSON* style);

// Whether an element prints: "isField" present and 0, or present and 1 with
// "exist" present and 1. Without "isField" an element does not print.
bool Visible(const cJSON* element);

// Template units to printer dots: 1.25 units make one dot, truncated toward zero.
int Dots(int units);

// The y in dots of a "Text" element's line: truncate((y + 3.5) / 1.25 + 1).
int TextY(int units);

// An element's content in the printer's code page:
// - action "placeholder": the data member named by "innerField_unique"
//   (case-insensitive), its string value (empty when not a string), TABs
//   expanded when expandTabs; empty when there is no such member;
// - action "default": the element's "value";
// - any other action: empty.
// Control bytes and quotes are left in: the command builder neutralises them.
std::string Content(const cJSON* element, const model::Source& data, bool expandTabs, const RenderContext& context);
// The same content through converter (UTF-8 as it is, for one that keeps it).
std::string Content(const cJSON* element, const model::Source& data, bool expandTabs,
                    const model::TextConverter& converter);

}  // namespace orva::label
