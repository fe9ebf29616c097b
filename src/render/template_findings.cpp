/*
 * Walks a template's parsed layout and style entries and reports, through context.Report, what
 * will have no effect when it prints. One pass compares the member names of each object with those
 * the model knows for its kind of holder. The other visits the places where the layout uses a
 * style entry and reports a rule whose entry no field value applies. The two passes do not depend
 * on each other: both only read the documents and keep nothing between calls. Places are built
 * from the element's index downwards, so indexes must count skipped items too.
 */
#include "render/template_findings.h"

#include <set>
#include <string>
#include <utility>

#include "model/known_members.h"
#include "model/members.h"
#include "model/template_model.h"
#include "render/finding.h"
#include "render/quoted_input.h"

namespace orva {

namespace {

using model::MemberHolder;

// What an object of each holder is called in a message.
struct HolderWords {
    MemberHolder holder;
    const char* words;
};
// Searched by holder, so the order of the rows is free. A holder added without a row here is still
// reported, but as "the object".
constexpr HolderWords kHolderWords[] = {
    {MemberHolder::kElement, "the element"},          {MemberHolder::kTableLayout, "the table's \"layout\""},
    {MemberHolder::kCell, "the cell"},                {MemberHolder::kFieldPart, "the field's part"},
    {MemberHolder::kStyleEntry, "the style entry"},   {MemberHolder::kStyleTop, "the style document"},
};

const char* WordsFor(MemberHolder holder) {
    for (const HolderWords& entry : kHolderWords)
        if (entry.holder == holder) return entry.words;
    return "the object";
}

// Reports each member of object (when it is one) that holder does not know;
// place() names the object, asked only for a report: nearly every member of
// a template is known, and the places of all its objects are many texts.
template <class Place>
void CheckObject(const RenderContext& context, const cJSON* object, MemberHolder holder, const std::string& type,
                 const std::string& key, Place&& place) {
    // Callers pass array items and members without testing them, so null and values that are not
    // objects end here without a report.
    if (!cJSON_IsObject(object)) return;
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, object) {
        // Named without a copy: nearly every member is known.
        if (model::IsKnownMember(holder, member->string != nullptr ? member->string : "", type)) continue;
        const std::string name = member->string != nullptr ? member->string : "";
        std::string message = std::string(WordsFor(holder)) + " has a member " + Quoted(name) +
                              " that no element type, style entry or cell reads, so it changes nothing";
        // The nearest name is looked for only once a member is known to be unknown. An empty
        // result means there is no suggestion, and the message then gives general advice instead.
        const std::string nearest = model::NearestKnownMember(holder, name, type);
        if (!nearest.empty())
            message += "; did you mean " + Quoted(nearest) + "?";
        else
            message += "; remove it, or name a member the renderers read";
        context.Report(kFindingWarning, "member.unknown", key, place(), std::move(message));
    }
}

// The parts of a field's two-part "value".
template <class Place>
void CheckFieldParts(const RenderContext& context, const cJSON* field, const std::string& key, Place&& place) {
    // Only a field's "value" has parts to check; an array under "value" in an object that is no
    // field is passed over. Unlike the walk over style uses, this accepts an array of any length.
    if (!model::IsField(field)) return;
    const cJSON* parts = model::Member(field, "value");
    if (!cJSON_IsArray(parts)) return;
    int index = 0;
    const cJSON* part = nullptr;
    cJSON_ArrayForEach(part, parts) {
        // The place reads index by reference, and CheckObject calls it before returning, so it
        // must run before the increment: the second part is named ".value[1]".
        CheckObject(context, part, MemberHolder::kFieldPart, "", key,
                    [&] { return place() + ".value[" + std::to_string(index) + "]"; });
        ++index;
    }
}

// Checks each cell of a list twice: its own members, then, if it is a field, those of its parts.
// With place() giving "P.layout", the first part of the second cell is named
// "P.layout[1].value[0]". A list that is not an array is skipped.
template <class Place>
void CheckCells(const RenderContext& context, const cJSON* cells, const std::string& key, Place&& place) {
    if (!cJSON_IsArray(cells)) return;
    int index = 0;
    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, cells) {
        auto cellPlace = [&] { return place() + "[" + std::to_string(index) + "]"; };
        CheckObject(context, cell, MemberHolder::kCell, "", key, cellPlace);
        CheckFieldParts(context, cell, key, cellPlace);
        ++index;
    }
}

// Compares whole names with regard to case, so a type that differs only in case counts as unknown
// and CheckMembers skips its element. The list must not hold null pointers.
bool KnownType(const std::string& type, const std::vector<const char*>& knownTypes) {
    for (const char* known : knownTypes)
        if (type == known) return true;
    return false;
}

// Visits each use of a style entry by the layout: the entry's name, the place
// and whether the renderer applies the entry's rule there.
enum class RuleUse { kApplied, kElement, kCell, kCellShare, kLabelPart };

// Calls visit in layout order with the entry name, the element's key, the place and the kind of
// use. An entry used in several places is visited once for each, so a visitor that wants a single
// report must filter for itself.
template <class Visit>
void ForEachStyleUse(const cJSON* layout, Visit&& visit) {
    if (!cJSON_IsArray(layout)) return;
    int index = 0;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, layout) {
        // The index advances here, before the continue further down, so elements after a text
        // field keep their true position.
        const std::string place = LayoutPlace(size_t(index++));
        const std::string type = model::Text(element, "type");
        // Cells and parts pass on this key of the enclosing element; their own "key" serves as the
        // entry name.
        const std::string key = model::Text(element, "key");
        // A field's two parts: the label's entry, then the value's (where rules apply).
        auto fieldParts = [&](const cJSON* field, const std::string& fieldPlace) {
            const cJSON* parts = model::Member(field, "value");
            // Only exactly two parts count as label and value. With one or three, nothing is
            // visited and false is returned, so a cell is then treated as a plain one.
            if (!model::IsField(field) || !cJSON_IsArray(parts) || cJSON_GetArraySize(parts) != 2) return false;
            visit(model::Text(cJSON_GetArrayItem(parts, 0), "key"), key, fieldPlace + ".value[0]", RuleUse::kLabelPart);
            visit(model::Text(cJSON_GetArrayItem(parts, 1), "key"), key, fieldPlace + ".value[1]", RuleUse::kApplied);
            return true;
        };
        auto cells = [&](const cJSON* list, const std::string& listPlace) {
            int cellIndex = 0;
            const cJSON* cell = nullptr;
            cJSON_ArrayForEach(cell, list) {
                const std::string cellPlace = listPlace + "[" + std::to_string(cellIndex++) + "]";
                const std::string cellKey = model::Text(cell, "key");
                // A two-part field cell makes three visits: label part, value part, then the
                // cell's own entry for its share. Any other cell makes one.
                if (fieldParts(cell, cellPlace)) {
                    visit(cellKey, key, cellPlace, RuleUse::kCellShare);
                } else {
                    visit(cellKey, key, cellPlace, RuleUse::kCell);
                }
            }
        };
        // The element's own entry is the only use visited for a text field; its parts and any
        // "layout" are not looked into.
        if (type == "Text" && model::IsField(element)) {
            visit(key, key, place, RuleUse::kApplied);  // a text field's value prints with the element's entry
            continue;
        }
        visit(key, key, place, RuleUse::kElement);
        const cJSON* cellLayout = model::Member(element, "layout");
        if (type == "Grid" && cJSON_IsArray(cellLayout)) cells(cellLayout, place + ".layout");
        if (type == "Table" && cJSON_IsObject(cellLayout)) {
            const cJSON* title = model::Member(cellLayout, "title");
            if (cJSON_IsArray(title)) cells(title, place + ".layout.title");
            const cJSON* columns = model::Member(cellLayout, "columns");
            int line = 0;
            const cJSON* cellsOfLine = nullptr;
            // "columns" is a list of lines, each a list of cells. The loop macro accepts null, so
            // a table without "columns" simply makes no visits here.
            cJSON_ArrayForEach(cellsOfLine, columns) {
                // The line number advances even when the line is not an array and is skipped, so
                // later lines keep their index in the document.
                const std::string linePlace = place + ".layout.columns[" + std::to_string(line++) + "]";
                if (cJSON_IsArray(cellsOfLine)) cells(cellsOfLine, linePlace);
            }
        }
    }
}

// Where a rule does not apply, in words, and where it would.
struct UseWords {
    RuleUse use;
    const char* words;
};
// There is no row for kApplied: CheckRulePlaces returns before it would ask for those words. A new
// kind of use needs a row, or its message has a gap where the empty text goes.
constexpr UseWords kUseWords[] = {
    {RuleUse::kElement, "an element that is no text field, which prints without rules"},
    {RuleUse::kCell, "a cell that is no field (a calculation or a condition on a plain cell does nothing)"},
    {RuleUse::kCellShare, "a field cell's own entry (its share of the line), which rules pass over"},
    {RuleUse::kLabelPart, "a field's label part, which prints without rules"},
};

const char* WordsFor(RuleUse use) {
    for (const UseWords& entry : kUseWords)
        if (entry.use == use) return entry.words;
    return "";
}

}  // namespace

// The layout and the styles are checked independently: a layout that is not an array does not keep
// the style entries from being checked.
void CheckMembers(const RenderContext& context, const cJSON* layout, const cJSON* styles,
                  const std::vector<const char*>& knownTypes) {
    if (cJSON_IsArray(layout)) {
        int index = 0;
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, layout) {
            // Counted before the skip below, so an element of unknown type still takes up its
            // index. The copy is constant, and the place function captures it by value.
            const size_t elementIndex = size_t(index++);
            auto place = [elementIndex] { return LayoutPlace(elementIndex); };
            const std::string type = model::Text(element, "type");
            if (!cJSON_IsObject(element) || !KnownType(type, knownTypes)) continue;
            const std::string key = model::Text(element, "key");
            CheckObject(context, element, MemberHolder::kElement, type, key, place);
            CheckFieldParts(context, element, key, place);
            const cJSON* cellLayout = model::Member(element, "layout");
            auto layoutPlace = [&] { return place() + ".layout"; };
            if (type == "Grid") CheckCells(context, cellLayout, key, layoutPlace);
            if (type == "Table" && cJSON_IsObject(cellLayout)) {
                CheckObject(context, cellLayout, MemberHolder::kTableLayout, "", key, layoutPlace);
                CheckCells(context, model::Member(cellLayout, "title"), key, [&] { return place() + ".layout.title"; });
                int line = 0;
                const cJSON* cells = nullptr;
                cJSON_ArrayForEach(cells, model::Member(cellLayout, "columns")) {
                    // CheckCells ignores a line that is not an array, but the counter below still
                    // moves on, which keeps the places right.
                    CheckCells(context, cells, key,
                               [&] { return place() + ".layout.columns[" + std::to_string(line) + "]"; });
                    ++line;
                }
            }
        }
    }
    if (!cJSON_IsObject(styles)) return;
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, styles) {
        const std::string name = entry->string != nullptr ? entry->string : "";
        // The document's own members ("numbers") are no entries.
        if (model::IsKnownMember(MemberHolder::kStyleTop, name)) continue;
        // A style entry belongs to no element, so its own name stands in as the key of the
        // finding.
        CheckObject(context, entry, MemberHolder::kStyleEntry, "", name, [&name] { return "innerStyleJson." + name; });
    }
}

// Uses two walks, because an entry may be met on a plain element first and on a field's value
// later. Its rule does work then, so neither use may be reported, whatever their order in the
// layout.
void CheckRulePlaces(const RenderContext& context, const cJSON* layout, const model::MemberIndex& styles,
                     RulesApplied applied) {
    // Without an entry that has a rule there is nothing to report, and the
    // layout is not walked (twice, naming every place) for it.
    bool anyRule = false;
    const cJSON* entry = nullptr;
    if (cJSON_IsObject(styles.object())) {
        cJSON_ArrayForEach(entry, styles.object()) {
            const cJSON* rule = model::Member(entry, "rule");
            if (rule != nullptr && !cJSON_IsNull(rule)) {
                anyRule = true;
                break;
            }
        }
    }
    if (!anyRule) return;
    // The entries whose rule some field's value applies.
    std::set<const cJSON*> appliedEntries;
    // For kNever the set stays empty, so the second walk reports every use of an entry that has a
    // rule, field values included.
    if (applied == RulesApplied::kOnFieldValues) {
        ForEachStyleUse(layout, [&](const std::string& entryName, const std::string&, const std::string&, RuleUse use) {
            // Entries are kept by address, not by name, so names that lead Find to the same entry
            // count as one.
            if (use == RuleUse::kApplied) appliedEntries.insert(styles.Find(entryName));
        });
    }
    std::set<std::string> reported;
    ForEachStyleUse(layout, [&](const std::string& entryName, const std::string& key, const std::string& place,
                                RuleUse use) {
        const cJSON* entry = styles.Find(entryName);
        const cJSON* rule = model::Member(entry, "rule");
        // A JSON null counts as no rule, as in the search above. One applied use anywhere in the
        // layout silences the entry at all its other places.
        if (rule == nullptr || cJSON_IsNull(rule) || appliedEntries.count(entry) != 0) return;
        if (applied == RulesApplied::kOnFieldValues && use == RuleUse::kApplied) return;
        // The newline keeps name and place apart: without it, "ab" at "c" and "a" at "bc" would
        // give the same text. An entry used wrongly in two places is reported twice.
        if (!reported.insert(entryName + '\n' + place).second) return;
        std::string message = "the style entry " + Quoted(entryName) + " has a \"rule\", but ";
        if (applied == RulesApplied::kNever) {
            message += "labels apply no rules, so it changes nothing; compute the value before it is sent";
        } else {
            message += std::string("it is the entry of ") + WordsFor(use) +
                       "; rules apply only to the value of a field (\"isField\": 1 with a two-part \"value\"): "
                       "move the rule to the style entry of the field's value part";
            // The visitor is told only the kind of use, so a table's row cell is recognised by its
            // place. This text must match the one ForEachStyleUse builds; Grid cells and title
            // cells do not get the advice on "formula".
            if (use == RuleUse::kCell && place.find(".layout.columns[") != std::string::npos)
                message += ", or give the row cell a \"formula\" (\"#{qty}*#{price}\"), which computes it for each row";
        }
        context.Report(kFindingError, "rule.not_applied", key, place, std::move(message));
    });
}

}  // namespace orva
