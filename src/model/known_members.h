// The members a template's objects may hold: those the renderers read and
// those the designer writes for itself (its "fontColor", "scale",
// "fontFamily"), by the kind of object that holds them. One table for
// receipts and labels; names compare as members are looked up, without
// regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orva::model {

// The kinds of template object whose members are known.
enum class MemberHolder {
    kElement,      // an element of the layout (with the members of its type)
    kTableLayout,  // a Table element's "layout": its header and its lines
    kCell,         // a cell of a table header or line, or of a grid
    kFieldPart,    // one of the two parts of a field's "value"
    kStyleEntry,   // an entry of the style document
    kStyleTop,     // the style document's own members that are not entries
};

// Whether name is a member an object of holder may hold; elementType
// (compared exactly, as types are) adds the members of that element type to
// those of every element.
bool IsKnownMember(MemberHolder holder, std::string_view name, std::string_view elementType = {});

// The known member nearest to name (as a misspelling is near: a letter
// added, left out, changed, or two swapped), compared without regard to case;
// "" when none is near enough to be meant.
std::string NearestKnownMember(MemberHolder holder, const std::string& name, const std::string& elementType = "");

}  // namespace orva::model
