/*
 * Turns a profile's JSON text into a PrinterProfile, checking each member it uses as it goes.
 * ReadPrinterProfile owns the cJSON tree while the helpers walk it through plain pointers; names
 * are copied into std::string, so the result needs nothing of the tree. The order of reading
 * matters: "converters" comes before the tables that look names up in it, and pages and encodings
 * come before the start values that must be among them. The first wrong member ends the reading
 * through Fail. RollDots later answers from the papers read here.
 */
#include "preview/printer_profile.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <cjson/cJSON.h>

namespace orva::preview {

namespace {

// Frees the whole tree from its root, also when Fail throws halfway through the reading.
struct JsonDelete {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDelete>;

// A wider roll than any receipt printer's (300 mm at 8 dots a millimetre):
// the bound keeps a mistyped profile from asking for a huge picture.
constexpr int kMostDots = 2400;

// The "switch" names of double-byte encodings.
struct SwitchName {
    const char* name;
    DoubleByteSwitch switching;
};
// Names are compared exactly, so "fs &" is refused. A name added here also belongs in the message
// of ReadDoubleByte, which lists them by hand.
const SwitchName kSwitchNames[] = {
    {"always", DoubleByteSwitch::kAlways},
    {"FS &", DoubleByteSwitch::kKanjiMode},
    {"FS C", DoubleByteSwitch::kCodeSystem},
};

// Being noreturn, it lets callers use a value straight after its check. The exception type is the
// one Preview promises for a profile it cannot read.
[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("printer profile: " + what); }

// A non-empty where ends with a space and becomes the subject of the message: "paper 2 " gives:
// paper 2 has no "dots". A member holding JSON null counts as present and is returned, which
// "startDoubleByte" relies on.
const cJSON* Member(const cJSON* object, const char* name, const std::string& where) {
    const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, name);
    if (member == nullptr) Fail((where.empty() ? std::string("no member ") : where + "has no ") + "\"" + name + "\"");
    return member;
}

// A whole number from min to max.
int Whole(const cJSON* value, int min, int max, const std::string& what) {
    // The range is checked on the double, before the cast, because casting a double that int
    // cannot hold is undefined. 80 and 80.0 pass, 80.5 does not.
    if (!cJSON_IsNumber(value) || value->valuedouble != std::floor(value->valuedouble) || value->valuedouble < min ||
        value->valuedouble > max)
        Fail(what + " is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return int(value->valuedouble);
}

std::string Text(const cJSON* value, const std::string& what) {
    if (!cJSON_IsString(value) || *value->valuestring == '\0') Fail(what + " is not a name");
    return value->valuestring;
}

// The table of that name, with its converter.
ProfileTable Table(const cJSON* converters, const std::string& name) {
    // The table's name is the key to its converter, so every page and encoding named in a profile
    // needs an entry in "converters".
    const cJSON* converter = cJSON_GetObjectItemCaseSensitive(converters, name.c_str());
    if (converter == nullptr) Fail("\"converters\" has no converter for the table " + name);
    return {name, Text(converter, "the converter of " + name)};
}

std::vector<ProfilePaper> ReadPapers(const cJSON* papers) {
    // An empty list is refused here because RollDots falls back on the first paper.
    if (!cJSON_IsArray(papers) || cJSON_GetArraySize(papers) == 0) Fail("\"papers\" is not a list of papers");
    std::vector<ProfilePaper> result;
    const cJSON* paper = nullptr;
    cJSON_ArrayForEach(paper, papers) {
        // The paper is added only after its checks, so size + 1 is the number, from 1, of the one
        // being read.
        const std::string where = "paper " + std::to_string(result.size() + 1) + " ";
        if (!cJSON_IsObject(paper)) Fail(where + "is not an object");
        const int widthMm = Whole(Member(paper, "widthMm", where), 1, kMostDots, where + "\"widthMm\"");
        const int dots = Whole(Member(paper, "dots", where), 1, kMostDots, where + "\"dots\"");
        result.push_back({widthMm, dots});
    }
    return result;
}

std::map<int, ProfileTable> ReadPages(const cJSON* pages, const cJSON* converters) {
    if (!cJSON_IsObject(pages)) Fail("\"codePages\" is not an object of ESC t numbers");
    std::map<int, ProfileTable> result;
    const cJSON* page = nullptr;
    cJSON_ArrayForEach(page, pages) {
        const std::string key = page->string;
        char* end = nullptr;
        const long number = std::strtol(key.c_str(), &end, 10);
        // The end test refuses "16a", where strtol stops at the "a". An empty key leaves end on
        // the terminator too, so it needs its own test. A number too long for long comes back as
        // the largest or smallest long and fails the range.
        if (key.empty() || *end != '\0' || number < 0 || number > 255)
            Fail("\"codePages\" has \"" + key + "\", no ESC t number (0 to 255)");
        // Keys are stored by value, so "1" and "01" are the same page and the later one replaces
        // the earlier.
        result[int(number)] = Table(converters, Text(page, "code page " + key));
    }
    return result;
}

std::vector<DoubleByteTable> ReadDoubleByte(const cJSON* encodings, const cJSON* converters) {
    if (!cJSON_IsArray(encodings)) Fail("\"doubleByte\" is not a list of encodings");
    std::vector<DoubleByteTable> result;
    const cJSON* encoding = nullptr;
    cJSON_ArrayForEach(encoding, encodings) {
        const std::string where = "double-byte encoding " + std::to_string(result.size() + 1) + " ";
        if (!cJSON_IsObject(encoding)) Fail(where + "is not an object");
        DoubleByteTable table;
        table.table = Table(converters, Text(Member(encoding, "encoding", where), where + "\"encoding\""));
        const std::string switchName = Text(Member(encoding, "switch", where), where + "\"switch\"");
        const SwitchName* known = nullptr;
        for (const SwitchName& name : kSwitchNames)
            if (switchName == name.name) known = &name;
        if (known == nullptr)
            Fail(where + "has the switch \"" + switchName + "\", not \"always\", \"FS &\" or \"FS C\"");
        table.switching = known->switching;
        // Only FS C needs a number; for the other switches codeSystem stays -1 and the member is
        // not looked at.
        if (table.switching == DoubleByteSwitch::kCodeSystem)
            table.codeSystem = Whole(Member(encoding, "codeSystem", where), 0, 255, where + "\"codeSystem\"");
        result.push_back(table);
    }
    return result;
}

}  // namespace

// With papers of 80 mm (576 dots) and 58 mm (384 dots), 58 gives 384, while 112 matches none and
// gives the first paper's 576.
int PrinterProfile::RollDots(int paperMm) const {
    for (const ProfilePaper& paper : papers)
        if (paper.widthMm == paperMm) return paper.dots;
    // Papers are empty in a classic or label profile, which ReadPrinterProfile returns before
    // reading them.
    return papers.empty() ? 0 : papers.front().dots;
}

PrinterProfile ReadPrinterProfile(std::string_view json) {
    const char* end = nullptr;
    // The length is passed because a string_view need not end in a zero byte. With false as the
    // last argument, text after the JSON value is not refused.
    const JsonTree tree(cJSON_ParseWithLengthOpts(json.data(), json.size(), &end, false));
    if (!tree) {
        // The parser can fail without setting end, as on empty input; the position is then given
        // as 0.
        const size_t at = end != nullptr && end >= json.data() ? size_t(end - json.data()) : 0;
        Fail("not JSON (at byte " + std::to_string(at) + ")");
    }
    const cJSON* root = tree.get();
    if (!cJSON_IsObject(root)) Fail("not a JSON object");
    PrinterProfile profile;
    // A profile file need not say that it is not the classic one.
    if (const cJSON* classic = cJSON_GetObjectItemCaseSensitive(root, "classic")) {
        if (!cJSON_IsBool(classic)) Fail("\"classic\" is not true or false");
        profile.classic = cJSON_IsTrue(classic);
    }
    // Returning before any required member is looked up makes {"classic": true} a complete
    // profile.
    if (profile.classic) return profile;
    const cJSON* language = cJSON_GetObjectItemCaseSensitive(root, "language");
    // A "language" that is no string passes this test and is refused by Text further down.
    if (cJSON_IsString(language) &&
        (std::string(language->valuestring) == "TSPL" || std::string(language->valuestring) == "ZPL")) {
        profile.label = true;
        return profile;
    }

    const cJSON* converters = Member(root, "converters", "");
    if (!cJSON_IsObject(converters)) Fail("\"converters\" is not an object of table names");
    profile.papers = ReadPapers(Member(root, "papers", ""));
    profile.pages = ReadPages(Member(root, "codePages", ""), converters);
    profile.startPage = Whole(Member(root, "startPage", ""), 0, 255, "\"startPage\"");
    // A profile may have no pages at all; its startPage then only has to be within 0 to 255.
    if (!profile.pages.empty() && profile.pages.count(profile.startPage) == 0)
        Fail("\"startPage\" " + std::to_string(profile.startPage) + " is none of its \"codePages\"");
    profile.doubleByte = ReadDoubleByte(Member(root, "doubleByte", ""), converters);
    const cJSON* startDoubleByte = Member(root, "startDoubleByte", "");
    // Null is how a profile says that no double-byte encoding is on at the start; the index keeps
    // its -1.
    if (!cJSON_IsNull(startDoubleByte)) {
        const std::string name = Text(startDoubleByte, "\"startDoubleByte\"");
        // The index is both result and stop sign: the loop ends at the first match, so of two
        // encodings with one name the earlier is taken, and -1 afterwards means none matched.
        for (size_t i = 0; i < profile.doubleByte.size() && profile.startDoubleByte < 0; ++i)
            if (profile.doubleByte[i].table.name == name) profile.startDoubleByte = int(i);
        if (profile.startDoubleByte < 0) Fail("\"startDoubleByte\" " + name + " is none of its \"doubleByte\"");
    }
    // A profile without "language" speaks ESC/POS.
    if (const cJSON* language = cJSON_GetObjectItemCaseSensitive(root, "language"))
        profile.starPrnt = Text(language, "\"language\"") == "StarPRNT";
    const cJSON* red = Member(root, "red", "");
    if (!cJSON_IsBool(red)) Fail("\"red\" is not true or false");
    profile.red = cJSON_IsTrue(red);
    return profile;
}

}  // namespace orva::preview
