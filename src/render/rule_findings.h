// The findings of a receipt's rules and formulas: what a calculation or a
// condition cannot see or cannot read, found from the template and the
// field bindings before the rule's result is printed.
#pragma once

#include <cjson/cJSON.h>

#include <set>
#include <string>

#include "model/member_index.h"
#include "render/render_context.h"
#include "rules/field_lookup.h"

namespace orva {

// Reports, once per call (the caller calls it once per formula), what makes a
// calculation formula of the element key at place count other than it reads:
// - a "#{name}" that no element binds (an error; the bound field it differs
//   from only in case), or one that only fields after an element without
//   "type" bind (an error naming that element's place: the lookups stop there);
// - an aggregate whose brackets hold anything but one placeholder (an error:
//   "sum(#{price}*#{qty})" sums the prices and multiplies by the first qty);
// - an expansion that the evaluator does not read whole (an error, saying
//   what is left over or what it could not read);
// - a data text of a named field that is not read as a number in full (a
//   warning, data.number_read_as: "6,40" counts as 6), once per key, place and
//   text of all the calls sharing reported.
void CheckFormula(const RenderContext& context, const std::string& formula, const FieldLookup& fields,
                  const std::string& key, const std::string& place, std::set<std::string>& reported);

// Reports what keeps the style's "rule" member (rule; null when there is none)
// of the element key at place from doing what it says:
// - a rule that is no rule (not an object, empty, or without a text "key"): an
//   error, since it is ignored;
// - a condition whose "when" names a field that no element binds and no style
//   entry has: an error (it tests an empty text);
// - a condition on a field whose own rule calculates its printed value: a
//   warning (conditions test the field's template or data text, not the
//   calculated value);
// - a condition comparing numbers whose field's text is not read as a number
//   in full (a warning, data.number_read_as, as CheckFormula gives it).
void CheckRule(const RenderContext& context, const cJSON* rule, const model::MemberIndex& styles,
               const FieldLookup& fields, const std::string& key, const std::string& place,
               std::set<std::string>& reported);

}  // namespace orva
