// What a receipt's walk decides from its layout and style documents alone:
// the style document's index and the values of each of its entries, for
// each top-level element whether its checks pass, its style entry, its type
// and key, and the facts of the cells and fields that passing elements hold. None of it depends on the
// data, the paper or the code page, so a record parsed once is planned once
// and every rendering of it walks the plan.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <cjson/cJSON.h>

#include "model/member_index.h"
#include "render/finding.h"
#include "render/receipt/template_memo.h"

namespace orva::receipt {

// The outcome of a top-level element's checks, in the order they are made.
enum class ElementCheck {
    kPasses,
    kLacksMembers,   // one of the five members every element needs is missing
    kNoStyleEntry,   // its "key" names no style entry
    kLacksStyle,     // its style entry lacks one of the nine members
};

struct PlannedElement {
    const cJSON* node = nullptr;
    size_t index = 0;              // its place in the layout array
    ElementCheck check = ElementCheck::kPasses;
    const cJSON* style = nullptr;  // its style entry (null unless it was found)
    std::string place;             // "innerJson[index]"
    std::string key;               // its "key" text
    std::string type;              // its "type" text
};

// The plan of one pair of documents, which must outlive it unchanged. Only
// read once made, so several renderings may share it.
class ReceiptPlan {
public:
    // layout: the layout document (anything but an array holds no element);
    // styles: the style document (null allowed).
    ReceiptPlan(const cJSON* layout, const cJSON* styles);
    ReceiptPlan(const ReceiptPlan&) = delete;
    ReceiptPlan& operator=(const ReceiptPlan&) = delete;

    const model::MemberIndex& Styles() const { return styles_; }
    // The layout's elements in layout order.
    const std::vector<PlannedElement>& Elements() const { return elements_; }
    // The values of style, an entry of the style document; null for any other node.
    const StyleValues* ValuesOf(const cJSON* style) const;
    // The facts of a cell of a passing table or grid, and of a field among
    // them or a passing field element; null for any other node.
    const CellFacts* CellOf(const cJSON* cell) const;
    const FieldFacts* FieldOf(const cJSON* field) const;
    // The findings of the documents themselves (members that nothing reads,
    // rules where they never apply), made by find on the first call and kept
    // for every later rendering: they depend on the documents alone. Safe on
    // several threads at once.
    const std::vector<Finding>& TemplateFindings(const std::function<std::vector<Finding>()>& find) const;

private:
    model::MemberIndex styles_;
    // Reads the facts of the cells of an array (null allowed), fields among them too.
    void PlanCells(const cJSON* cells);
    // model::HasRequiredStyle of an entry, from its values when they were read.
    bool HasRequiredStyle(const cJSON* style) const;

    std::unordered_map<const cJSON*, StyleValues> styleValues_;
    std::unordered_map<const cJSON*, CellFacts> cells_;
    std::unordered_map<const cJSON*, FieldFacts> fields_;
    std::vector<PlannedElement> elements_;
    mutable std::once_flag templateFindingsMade_;
    mutable std::vector<Finding> templateFindings_;
};

}  // namespace orva::receipt
