// The findings of the template documents themselves, found before anything
// prints: members that nothing reads, rules placed where they never apply.
#pragma once

#include <cjson/cJSON.h>

#include <vector>

#include "model/member_index.h"
#include "render/render_context.h"

namespace orva {

// Reports, as a warning each, a member of an element, of a table's layout,
// of a cell, of a field's part or of a style entry that no element type,
// style entry or cell knows (src/model/known_members.h), naming the known
// member it is nearest to ("symbolgy": did you mean "symbology"?). Elements
// of a type not in knownTypes are left alone: their type is reported.
void CheckMembers(const RenderContext& context, const cJSON* layout, const cJSON* styles,
                  const std::vector<const char*>& knownTypes);

// Whether the renderer applies rules at all (receipts, on the values of
// their fields) or never (labels).
enum class RulesApplied { kOnFieldValues, kNever };

// Reports, as an error once per style entry and place, a style entry's "rule"
// that the renderer never applies: on the entry of an element or cell that
// is no field, of a field cell's share, of a field's label; rules apply
// through a field's value part only, so the message says where it would.
void CheckRulePlaces(const RenderContext& context, const cJSON* layout, const model::MemberIndex& styles,
                     RulesApplied applied);

}  // namespace orva
