// The readable form of a template record and the stored one: in the readable
// form "innerJson" and "innerStyleJson" are the layout array and the style
// object themselves, in the stored form (the one get_command reads) they are
// texts of them. Packing also fills the style members a hand-written style
// entry may leave out because their value is neutral. Only the engine and the
// tools pack; get_command reads the stored form alone.
#pragma once

#include <string>
#include <vector>

#include "model/template_record.h"

namespace orva::model {

// The style members packing filled in for one element.
struct FilledStyle {
    std::string key;                   // the element's key, which names its style entry
    bool madeEntry = false;            // the record had no style entry for it at all
    std::vector<std::string> members;  // "bold 0", "fontFamily \"SimSun\"": the name and the value as JSON
};

// What packing or unpacking gives. status kOk: text is the record in the other
// form; kEmpty for an empty text; kNotJson for a text that is not a JSON
// object; kBadMember for a layout or style that is neither a text nor a JSON
// array or object.
struct PackedRecord {
    RecordParse status = RecordParse::kNotJson;
    std::string text;
    std::vector<FilledStyle> filled;  // packing only, in the layout's order
};

// The stored form of a record in either form: the record's members in their
// order, the layout and style documents (given as JSON, or as texts of JSON)
// as their compact JSON texts (a text that is not JSON is kept as it is),
// "width" and "height" given as numbers as their decimal texts; formatted as
// the library stores records (one member per line, tabs). When the layout is
// an array and the style an object, a style entry of an element that lacks a
// neutral member gets the value the designer gives new elements, and a
// receipt element without any style entry gets an entry of those values.
// Deterministic: the same text always packs to the same bytes, and packing a
// packed record gives it back byte for byte. Throws std::bad_alloc when out
// of memory.
PackedRecord PackRecord(const std::string& text);

// The readable form of a record in either form: the layout and style texts
// that are JSON become the array and object they hold (one that is not JSON
// stays a text), everything else as it is, formatted as PackRecord formats.
// PackRecord(UnpackRecord(r).text) gives PackRecord(r) back byte for byte.
PackedRecord UnpackRecord(const std::string& text);

// A finding's message for filled: which members, and the values they got.
std::string FilledStyleMessage(const FilledStyle& filled);

}  // namespace orva::model
