// The printer profiles' reader. The facts of the built-in profiles (their
// papers, code page tables, picture commands and features) come from
// escpos-printer-db (https://github.com/receipt-print-hq/escpos-printer-db,
// CC BY 4.0; see NOTICE), leaving out what it marks Unknown and the code pages
// no converter decodes.
#include "render/printer_profiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <list>
#include <map>
#include <mutex>
#include <set>

#include "model/json.h"
#include "model/members.h"
#include "render/built_in_printers.h"

namespace orva {

namespace {

using Kind = CharacterTable::Kind;

// The code pages a profile may name, each with the ICU converter that
// decodes it (names that carry the Windows code page number, so the Windows
// conversions find it too). Left out: the pages ICU has no converter for
// (CP720, CP747, CP853, CP1098, RK1048, TCVN-3, ...) and CP851, which the
// printer database marks unused for its implementations differ.
struct CodePageName {
    // The spelling a profile file uses, matched without regard to case; it also becomes the name
    // of the table made from it, so messages and ProfileJson show this spelling and not the
    // file's.
    const char* name;
    // What the CodePageReader is asked for. Two rows may share a converter: CP932 and Shift_JIS
    // both use cp932 and differ by kind alone, which Table passes on as a flag.
    const char* converter;
    // Decides which member may name the page: CodePageOf accepts single-byte rows in "codePages"
    // and double-byte rows in "doubleByte", and refuses the other way round.
    Kind kind;
};
constexpr CodePageName kCodePageNames[] = {
    {"CP437", "cp437", Kind::kSingleByte},
    {"CP737", "cp737", Kind::kSingleByte},
    {"CP775", "cp775", Kind::kSingleByte},
    {"CP850", "cp850", Kind::kSingleByte},
    {"CP852", "cp852", Kind::kSingleByte},
    {"CP855", "cp855", Kind::kSingleByte},
    {"CP857", "cp857", Kind::kSingleByte},
    {"CP858", "cp858", Kind::kSingleByte},
    {"CP860", "cp860", Kind::kSingleByte},
    {"CP861", "cp861", Kind::kSingleByte},
    {"CP862", "cp862", Kind::kSingleByte},
    {"CP863", "cp863", Kind::kSingleByte},
    {"CP864", "cp864", Kind::kSingleByte},
    {"CP865", "cp865", Kind::kSingleByte},
    {"CP866", "cp866", Kind::kSingleByte},
    {"CP869", "cp869", Kind::kSingleByte},
    {"CP874", "cp874", Kind::kSingleByte},
    {"CP932", "cp932", Kind::kSingleByte},  // its single bytes: the half-width katakana
    {"CP1125", "cp1125", Kind::kSingleByte},
    {"CP1250", "cp1250", Kind::kSingleByte},
    {"CP1251", "cp1251", Kind::kSingleByte},
    {"CP1252", "cp1252", Kind::kSingleByte},
    {"CP1253", "cp1253", Kind::kSingleByte},
    {"CP1254", "cp1254", Kind::kSingleByte},
    {"CP1255", "cp1255", Kind::kSingleByte},
    {"CP1256", "cp1256", Kind::kSingleByte},
    {"CP1257", "cp1257", Kind::kSingleByte},
    {"CP1258", "cp1258", Kind::kSingleByte},
    {"ISO_8859-2", "iso-8859-2", Kind::kSingleByte},
    {"ISO_8859-6", "iso-8859-6", Kind::kSingleByte},
    {"ISO_8859-7", "iso-8859-7", Kind::kSingleByte},
    {"ISO_8859-15", "iso-8859-15", Kind::kSingleByte},
    {"GBK", "windows-936-2000", Kind::kDoubleByte},
    {"GB18030", "gb18030", Kind::kDoubleByte},
    {"Big5", "windows-950-2000", Kind::kDoubleByte},
    {"Shift_JIS", "cp932", Kind::kDoubleByte},
    {"KS X 1001", "windows-949-2000", Kind::kDoubleByte},
};

// The values of the members that name one of a few things, as the file spells them.
template <class T>
struct Spelling {
    // Compared exactly by Spelt, case included, unlike member names and code page names: "FS C" is
    // taken and "fs c" is refused.
    const char* text;
    T value;
};
// The first row of this and the other spelling tables is also what SpellingOf returns for a value
// that has no row, so a new enumerator needs a row here before it can be written out and read
// back.
constexpr Spelling<DoubleByteSwitch> kSwitches[] = {
    {"always", DoubleByteSwitch::kAlwaysOn},
    {"FS &", DoubleByteSwitch::kKanjiMode},
    {"FS C", DoubleByteSwitch::kCodeSystem},
};
constexpr Spelling<PictureCommand> kPictures[] = {
    {"GS v 0", PictureCommand::kRaster},
    {"ESC *", PictureCommand::kColumn},
    {"GS ( L", PictureCommand::kGraphics},
    {"GS u 0", PictureCommand::kTwoColour},
    {"ESC GS S", PictureCommand::kStarRaster},
};
constexpr Spelling<RedDots> kRedDots[] = {
    {"black", RedDots::kBlack},
    {"leave out", RedDots::kLeaveOut},
};
constexpr Spelling<PrinterLanguage> kLanguages[] = {
    {"ESC/POS", PrinterLanguage::kEscPos},
    {"StarPRNT", PrinterLanguage::kStarPrnt},
    {"TSPL", PrinterLanguage::kTspl},
    {"ZPL", PrinterLanguage::kZpl},
};
constexpr Spelling<LabelMedia> kLabelMedia[] = {
    {"gap", LabelMedia::kGap},
    {"mark", LabelMedia::kMark},
    {"continuous", LabelMedia::kContinuous},
};
constexpr Spelling<TextOutput> kTextOutputs[] = {
    {"printer", TextOutput::kPrinter},
    {"raster", TextOutput::kRaster},
};

// The form QrEncoding returns however the file spells it; "utf-8" in a file becomes this text.
constexpr const char* kUtf8 = "UTF-8";
// The picture command of a profile that names none: the raster image every
// ESC/POS printer of the database takes.
constexpr PictureCommand kDefaultPicture = PictureCommand::kRaster;

// The members of a profile file, in the order ProfileJson writes them.
enum ProfileMember {
    // These numbers index both Members and kMemberNames, so a member added here needs its name at
    // the same position there.
    kMemberId,
    kMemberInherits,
    kMemberVendor,
    kMemberModel,
    kMemberClassic,
    kMemberPapers,
    kMemberDpi,
    kMemberCodePages,
    kMemberPageOrder,
    kMemberStartPage,
    kMemberDoubleByte,
    kMemberStartDoubleByte,
    kMemberPictures,
    kMemberRed,
    kMemberRedDots,
    kMemberCut,
    kMemberDrawer,
    kMemberQr,
    kMemberPdf417,
    kMemberModuleWidth,
    kMemberQrEncoding,
    kMemberReplacement,
    kMemberConverters,
    kMemberText,
    kMemberFonts,
    kMemberLanguage,
    kMemberPrintWidth,
    kMemberDarkness,
    kMemberSpeed,
    kMemberMedia,
    kMemberDownloadedFont,
    // Not a member: the length of Members and kMemberNames, so it has to stay last.
    kMemberCount
};
// Position is the only link to ProfileMember. A name left out would still compile, as the array
// has a fixed length, but it would shift the later names and leave a null pointer at the end, from
// which KnownMembers would build a string.
constexpr const char* kMemberNames[kMemberCount] = {
    "id",        "inherits",  "vendor",     "model",           "classic",    "papers",      "dpi",        "codePages",
    "pageOrder", "startPage", "doubleByte", "startDoubleByte", "pictures",   "red",         "redDots",    "cut",
    "drawer",    "qr",        "pdf417",     "moduleWidth",     "qrEncoding", "replacement", "converters",
    "text",      "fonts",     "language",   "printWidth",      "darkness",   "speed",       "media",
    "downloadedFont",
};
// Papers and ProfileNode address these by position, 0 to 3, so a change of order has to be made in
// both.
constexpr const char* kPaperMembers[] = {"widthMm", "dots", "columnsFontA", "columnsFontB"};
// Addressed by position in ReadDoubleBytes and ProfileNode: 0 is the encoding, 1 the switch, 2 the
// code system number.
constexpr const char* kDoubleByteMembers[] = {"encoding", "switch", "codeSystem"};

// A profile's members by ProfileMember, each null when not given; the nodes
// belong to the parsed file (or the built-in table's parsed texts).
using Members = std::array<const cJSON*, kMemberCount>;

// What is wrong with a profile; thrown and caught inside this reader only.
struct ProfileFault {
    // Tells only what is wrong, without naming the profile; ErrorOf puts the id or path in front
    // when the fault is caught.
    std::string what;
};
// Being noreturn lets functions with a result, such as Spelt and QrEncoding, end in a call of it
// without a return statement.
[[noreturn]] void Fail(std::string what) { throw ProfileFault{std::move(what)}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts to unsigned char matter where char is signed: std::tolower is undefined for negative
// values other than EOF.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Joins what name gives for each item with ", ". Anything a std::string can be built from will do
// as its result, so it serves arrays of C strings, vectors and maps alike; no items give an empty
// text.
template <class Items, class Name>
std::string Listed(const Items& items, Name name) {
    std::string list;
    for (const auto& item : items) list += (list.empty() ? "" : ", ") + std::string(name(item));
    return list;
}

// A value as the file has it, for a message; long ones cut.
std::string Shown(const cJSON* node) {
    // Counted in bytes of the printed JSON, so a message shows at most 40 of them and three dots,
    // even when a whole object stands where a number belongs.
    constexpr size_t kMostShown = 40;
    // Lets the checks below report an absent member without a test of their own: cJSON's type
    // tests are false for null, so Text on a null node fails with "is missing, not a text".
    if (node == nullptr) return "missing";
    std::string text = model::PrintJson(node, false);
    if (text.size() > kMostShown) text = text.substr(0, kMostShown) + "...";
    return text;
}

// Checks the names of an object's members against the known ones (without
// regard to case, as every member of a template is read) and returns each
// known member, null where it is not given. A misspelt member would
// otherwise leave a fact at its default without a word.
template <size_t N>
std::array<const cJSON*, N> KnownMembers(const cJSON* object, const char* const (&names)[N], const std::string& where) {
    // The braces set every pointer to null, which is what marks a member as not given.
    std::array<const cJSON*, N> found{};
    // Reads child without a test, so callers check with Object first. For an array the members
    // would have no names and each would be refused as the unknown member "".
    for (const cJSON* member = object->child; member != nullptr; member = member->next) {
        const std::string name = member->string != nullptr ? member->string : "";
        size_t index = 0;
        while (index < N && !SameName(name, names[index])) ++index;
        // The search ran past the last name, so nothing matched. The message lists the accepted
        // names to make a misspelling easy to put right.
        if (index == N)
            Fail(where + "unknown member " + Quoted(name) +
                 " (known: " + Listed(names, [](const char* known) { return known; }) + ")");
        // cJSON keeps repeated members side by side. Since case is ignored, "dpi" and "DPI" in one
        // object count as the same member and are refused here, instead of one silently winning.
        if (found[index] != nullptr) Fail(where + "member " + Quoted(names[index]) + " is given twice");
        found[index] = member;
    }
    // The pointers are borrowed from the tree that holds object and end with it.
    return found;
}

// Returns the node's own buffer, not a copy, so it is good only as long as the tree lives; callers
// that keep the text put it in a std::string.
const char* Text(const cJSON* node, const std::string& what) {
    if (!cJSON_IsString(node)) Fail(what + " is " + Shown(node) + ", not a text");
    return node->valuestring;
}

std::string NonEmptyText(const cJSON* node, const std::string& what) {
    const std::string text = Text(node, what);
    if (text.empty()) Fail(what + " is empty");
    return text;
}

// Only an absent member takes the fallback. A JSON null is a given member that is not a bool, so
// it fails.
bool Flag(const cJSON* node, const std::string& what, bool fallback) {
    if (node == nullptr) return fallback;
    if (!cJSON_IsBool(node)) Fail(what + " is " + Shown(node) + ", not true or false");
    return cJSON_IsTrue(node);
}

// The type test comes first, so the value is read only from a real number node. The floor test
// takes 203.0 and refuses 203.5, and the range is checked on the double, before the conversion to
// int, which would be undefined for a value such as 1e12.
int WholeNumber(const cJSON* node, const std::string& what, int least, int most) {
    if (!cJSON_IsNumber(node) || std::floor(node->valuedouble) != node->valuedouble ||
        node->valuedouble < double(least) || node->valuedouble > double(most)) {
        // INT_MAX as the upper bound stands for "no bound" and is not shown: 1 to INT_MAX reads "a
        // positive whole number", 0 to INT_MAX "a whole number of at least 0", and 0 to 255 is
        // written out as a range.
        const std::string range = most != INT_MAX
                                      ? "a whole number from " + std::to_string(least) + " to " + std::to_string(most)
                                  : least == 1 ? "a positive whole number"
                                               : "a whole number of at least " + std::to_string(least);
        Fail(what + " is " + Shown(node) + ", not " + range);
    }
    return int(node->valuedouble);
}

const cJSON* Array(const cJSON* node, const std::string& what) {
    if (!cJSON_IsArray(node)) Fail(what + " is " + Shown(node) + ", not an array");
    return node;
}

const cJSON* Object(const cJSON* node, const std::string& what) {
    if (!cJSON_IsObject(node)) Fail(what + " is " + Shown(node) + ", not an object");
    return node;
}

// Looks the text up row by row and returns the value of the row that equals it; on a miss the
// message lists the spellings of that table, so it needs no change when a row is added.
template <class T, size_t N>
T Spelt(const cJSON* node, const Spelling<T> (&spellings)[N], const std::string& what) {
    const std::string text = Text(node, what);
    for (const Spelling<T>& spelling : spellings)
        if (text == spelling.text) return spelling.value;
    Fail(what + " is " + Quoted(text) + ", not one of " +
         Listed(spellings, [](const Spelling<T>& s) { return Quoted(s.text); }));
}

// The reverse of Spelt, used when a profile is written out. For a value found in the table the two
// undo each other, which is what lets ReadProfile take ProfileJson's output.
template <class T, size_t N>
const char* SpellingOf(T value, const Spelling<T> (&spellings)[N]) {
    for (const Spelling<T>& spelling : spellings)
        if (spelling.value == value) return spelling.text;
    return spellings[0].text;
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown name.
// The row found gives callers the table's spelling in place of the file's.
const CodePageName* FindCodePage(const std::string& name) {
    for (const CodePageName& known : kCodePageNames)
        if (SameName(name, known.name)) return &known;
    return nullptr;
}

// Limited to one kind so that a message suggests only names the member at hand would accept.
std::string KnownCodePages(Kind kind) {
    std::string list;
    for (const CodePageName& known : kCodePageNames)
        if (known.kind == kind) list += (list.empty() ? "" : ", ") + std::string(known.name);
    return list;
}

// The code page a member names, of the kind it takes.
const CodePageName& CodePageOf(const cJSON* node, Kind kind, const std::string& what) {
    const std::string name = Text(node, what);
    const CodePageName* known = FindCodePage(name);
    // An unknown name and a known one of the wrong kind get different messages: "GBK" under
    // "codePages" is told to move to "doubleByte" and not called unknown.
    if (known == nullptr) Fail(what + ": unknown code page " + Quoted(name) + " (known: " + KnownCodePages(kind) + ")");
    if (known->kind != kind)
        Fail(what + ": " + Quoted(known->name) +
             (kind == Kind::kSingleByte ? " is a double-byte encoding: it belongs in \"doubleByte\""
                                        : " is a single-byte page: it belongs in \"codePages\""));
    return *known;
}

// The number of a "codePages" key: decimal digits, 0-255.
int PageNumber(const std::string& key) {
    const std::string what = "\"codePages\" key " + Quoted(key);
    // These tests have to come before std::stoi. It throws exceptions of its own for an empty text
    // or a number too large, which no handler here catches, and it would accept " 7" or "+7".
    // Three digits at most cannot overflow an int.
    if (key.empty() || key.size() > 3 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        Fail(what + " is not an ESC t number (a whole number from 0 to 255)");
    // Leading zeros are allowed, so "7" and "007" both give 7; ReadPages compares the numbers and
    // not the keys, and so notices that clash.
    const int number = std::stoi(key);
    if (number > 255) Fail(what + " is outside the ESC t numbers 0-255");
    return number;
}

// ---- The built-in table -------------------------------------------------

// One built-in profile's file, parsed once for the process.
struct BuiltIn {
    // Taken from the built-in table and not from the JSON, so it is set even when the text cannot
    // be read, and the profile can still be listed and its error reported by name.
    std::string id;
    model::Json tree;
    // Points into tree, so the two are kept and cleared together.
    Members own{};
    std::string error;  // why the text cannot be read (then tree and own are empty)
};

// The members of a profile file's text, checked for their names; origin names it.
model::Json ParseProfileText(const std::string& text, Members& own) {
    // Receives the place where parsing stopped. With the last argument true, cJSON also refuses
    // text that follows the JSON value.
    const char* end = nullptr;
    model::Json tree(cJSON_ParseWithOpts(text.c_str(), &end, true));
    // The second parse tolerates trailing text and so tells two failures apart. For "{} x" it
    // succeeds, and only the text up to where the first parse stopped is used to find the place;
    // for broken JSON it fails too, and the whole text is used.
    if (!tree) {
        // Text after a whole JSON value is not JSON either: its place is where that value ends.
        const model::Json head(cJSON_ParseWithOpts(text.c_str(), nullptr, false));
        const size_t stop = end != nullptr && end >= text.c_str() ? size_t(end - text.c_str()) : text.size();
        Fail("not JSON (" + model::JsonErrorPlace(head ? text.substr(0, stop) : text) + ")");
    }
    // Valid JSON need not be an object: "[1]" parses, and KnownMembers relies on having an object.
    Object(tree.get(), "the profile");
    // own now points into tree. The caller has to hold the returned tree for as long as it uses
    // own or any Members resolved from it.
    own = KnownMembers(tree.get(), kMemberNames, "");
    return tree;
}

// A profile that cannot be read does not stop the others: its fault is stored in its own entry and
// comes up only when that profile is chosen or inherited from.
std::vector<BuiltIn> ParseBuiltIns() {
    size_t count = 0;
    const BuiltInPrinterText* texts = BuiltInPrinterTexts(count);
    std::vector<BuiltIn> builtIns(count);
    for (size_t i = 0; i < count; ++i) {
        BuiltIn& builtIn = builtIns[i];
        builtIn.id = std::string(texts[i].id);
        try {
            builtIn.tree = ParseProfileText(std::string(texts[i].json), builtIn.own);
            const cJSON* id = builtIn.own[kMemberId];
            if (id == nullptr) Fail("\"id\" is missing (a built-in profile's id is its file's name)");
            // Compared exactly, because profiles are chosen and inherited by the id of the
            // built-in table; a different one in the text would give the profile two identities.
            if (Text(id, "\"id\"") != builtIn.id)
                Fail("\"id\" is " + Shown(id) + ", not its file's name " + Quoted(builtIn.id));
        } catch (const ProfileFault& fault) {
            // The fault may come after the parse succeeded, for example from a wrong id, so tree
            // and own can be filled by now. Clearing both keeps the rule that an entry with an
            // error has neither.
            builtIn.tree.reset();
            builtIn.own = Members{};
            builtIn.error = fault.what;
        }
    }
    return builtIns;
}

// The language runs a local static's initialiser once even when several threads arrive together.
// The vector is never changed afterwards, so pointers to its entries and nodes stay good while
// profiles inherit from them.
const std::vector<BuiltIn>& BuiltIns() {
    static const std::vector<BuiltIn> builtIns = ParseBuiltIns();
    return builtIns;
}

// Case counts here, as it does in ChoosePrinter, so one spelling of an id works for both choosing
// and inheriting.
const BuiltIn* FindBuiltIn(const std::string& id) {
    for (const BuiltIn& builtIn : BuiltIns())
        if (builtIn.id == id) return &builtIn;
    return nullptr;
}

std::string BuiltInList() {
    return Listed(BuiltIns(), [](const BuiltIn& builtIn) { return builtIn.id; });
}

// own with the members of the built-in profile it inherits (and of the one
// that inherits, and so on) where it gives none; chain holds the ids on the way.
Members Resolve(const Members& own, std::vector<std::string>& chain) {
    // The end of the recursion: a profile that inherits nothing stands as it is.
    if (own[kMemberInherits] == nullptr) return own;
    const std::string baseId = Text(own[kMemberInherits], "\"inherits\"");
    const BuiltIn* base = FindBuiltIn(baseId);
    if (base == nullptr)
        Fail("\"inherits\" names " + Quoted(baseId) + ", which is no built-in profile (built-in: " + BuiltInList() +
             ")");
    // Passes on the stored reason. Without this test the base's empty members would be inherited,
    // and the message would blame a missing "vendor" instead.
    if (!base->error.empty()) Fail("\"inherits\" names " + Quoted(baseId) + ", which cannot be read: " + base->error);
    // Stops an endless recursion. If A inherits B and B inherits A, choosing A starts with the
    // chain A, then adds B, then finds A in it again and reports "A, B, A".
    if (std::find(chain.begin(), chain.end(), baseId) != chain.end())
        Fail("\"inherits\" goes round: " + Listed(chain, [](const std::string& id) { return id; }) + ", " + baseId);
    chain.push_back(baseId);
    // The base is resolved completely first, then own is laid over it, so the profile nearest to
    // the one chosen wins for each member.
    Members resolved = Resolve(base->own, chain);
    // A member replaces the inherited one whole; a "codePages" of one's own is not merged with the
    // base's. "startPage" stays inherited even then, so the new pages must include that number or
    // the profile must give its own. A JSON null counts as given, which lets "startDoubleByte":
    // null override an inherited encoding.
    for (size_t i = 0; i < kMemberCount; ++i)
        if (own[i] != nullptr) resolved[i] = own[i];
    // An order of pages belongs to its pages: pages of one's own start in their numbers' order.
    if (own[kMemberCodePages] != nullptr && own[kMemberPageOrder] == nullptr) resolved[kMemberPageOrder] = nullptr;
    // Neither the id nor the inheritance itself is inherited.
    resolved[kMemberId] = own[kMemberId];
    // Everything it stood for has been laid in by now, so the result reads as a profile that
    // inherits nothing.
    resolved[kMemberInherits] = nullptr;
    return resolved;
}

// ---- From members to a profile ------------------------------------------

std::vector<PaperSize> Papers(const cJSON* node) {
    // Build calls this with null only for a printer that does not print labels, where papers are
    // required; for a label printer it calls only when the member is given.
    if (node == nullptr) Fail("\"papers\" is missing (the paper widths the printer takes, the usual one first)");
    Array(node, "\"papers\"");
    std::vector<PaperSize> papers;
    // Counts from 0, and so do the places named in the messages: "papers"[1] is the second paper.
    int index = 0;
    for (const cJSON* entry = node->child; entry != nullptr; entry = entry->next, ++index) {
        const std::string where = "\"papers\"[" + std::to_string(index) + "]";
        Object(entry, where);
        const auto members = KnownMembers(entry, kPaperMembers, where + ": ");
        // Checks one required member by its position in kPaperMembers; the same position picks the
        // name for the message and the node to read.
        const auto positive = [&](size_t member) {
            const std::string what = where + " " + Quoted(kPaperMembers[member]);
            if (members[member] == nullptr) Fail(what + " is missing");
            return WholeNumber(members[member], what, 1, INT_MAX);
        };
        PaperSize paper;
        paper.widthMm = positive(0);
        paper.dots = positive(1);
        paper.columnsFontA = positive(2);
        // The one optional member of a paper. It may also be 0, which the other three may not, and
        // ProfileNode writes it in any case, so 0 has to be readable.
        if (members[3] != nullptr)
            paper.columnsFontB = WholeNumber(members[3], where + " \"columnsFontB\"", 0, INT_MAX);
        // Widths have to differ, so that a width in millimetres stands for one paper of the
        // profile.
        for (const PaperSize& earlier : papers)
            if (earlier.widthMm == paper.widthMm)
                Fail(where + ": a second paper of " + std::to_string(paper.widthMm) + " mm");
        papers.push_back(paper);
    }
    if (papers.empty()) Fail("\"papers\" is empty (the printer takes at least one paper)");
    return papers;
}

// The table of one code page with its characters; no characters when the
// system's converter decodes none (it does not know the code page).
CharacterTable Table(const CodePageName& page, int number, DoubleByteSwitch switching,
                     const CodePageReader& codePages) {
    CharacterTable table;
    table.kind = page.kind;
    table.number = number;
    table.name = page.name;
    table.codePage = page.converter;
    table.switching = switching;
    // The flag tells the reader whether double-byte or single-byte characters are wanted, which
    // the converter's name alone does not say for cp932. emplace leaves an entry that exists
    // untouched, so the order in which the reader lists the characters decides which bytes are
    // used.
    for (const auto& [character, bytes] : codePages(page.converter, page.kind == Kind::kDoubleByte))
        table.characters.emplace(character, bytes);  // the first bytes of a character win
    return table;
}

std::string NotDecoded(const std::string& name) {
    return Quoted(name) + ", whose characters this system cannot decode";
}

// The single-byte pages, in the order of preference, and the page in force after ESC @.
void ReadPages(const Members& m, const CodePageReader& codePages, PrinterProfile& profile) {
    // An ordered map on purpose: going through it gives the pages by rising number, which the rest
    // of the order below and the list in the "startPage" message rely on. Its pointers lead into
    // the constant table of code pages.
    std::map<int, const CodePageName*> pages;
    if (m[kMemberCodePages] != nullptr) {
        Object(m[kMemberCodePages], "\"codePages\"");
        for (const cJSON* entry = m[kMemberCodePages]->child; entry != nullptr; entry = entry->next) {
            const std::string key = entry->string != nullptr ? entry->string : "";
            const int number = PageNumber(key);
            // cJSON would let a repeated key through, and "2" and "02" are different keys for one
            // number; both cases are caught here.
            if (pages.count(number) != 0) Fail("\"codePages\": ESC t " + std::to_string(number) + " is given twice");
            pages[number] = &CodePageOf(entry, Kind::kSingleByte, "\"codePages\" " + Quoted(key));
        }
    }

    // The given order first, then the remaining pages: with pages 0, 2 and 16 and "pageOrder"
    // [16], it becomes 16, 0, 2. Each number is in it once, and each is a key of pages.
    std::vector<int> order;
    if (m[kMemberPageOrder] != nullptr) {
        Array(m[kMemberPageOrder], "\"pageOrder\"");
        int index = 0;
        for (const cJSON* entry = m[kMemberPageOrder]->child; entry != nullptr; entry = entry->next, ++index) {
            const std::string what = "\"pageOrder\"[" + std::to_string(index) + "]";
            const int number = WholeNumber(entry, what, 0, 255);
            if (pages.count(number) == 0)
                Fail(what + " is " + std::to_string(number) + ", which is not one of \"codePages\"");
            if (std::find(order.begin(), order.end(), number) != order.end())
                Fail(what + ": " + std::to_string(number) + " is given twice");
            order.push_back(number);
        }
    }
    // The pages the order leaves out follow it, by their numbers.
    for (const auto& [number, page] : pages)
        if (std::find(order.begin(), order.end(), number) == order.end()) order.push_back(number);

    // Without a "startPage" the printer is taken to start in page 0, so a profile that gives pages
    // must either have page 0 among them or name another start.
    const int startPage =
        m[kMemberStartPage] != nullptr ? WholeNumber(m[kMemberStartPage], "\"startPage\"", 0, 255) : 0;
    if (!pages.empty() && pages.count(startPage) == 0)
        Fail("\"startPage\" is " + std::to_string(startPage) + ", which is not one of \"codePages\" (" +
             Listed(pages, [](const auto& page) { return std::to_string(page.first); }) + ")");

    for (int number : order) {
        // The subscript cannot add an entry to the map, for order holds only numbers found in it.
        const CodePageName& page = *pages[number];
        // A code page under several numbers is one table: the first in the order.
        if (profile.TableNamed(page.name) >= 0) continue;
        // The switch is given only because Table takes one: ReadDoubleBytes chooses a switch for
        // each encoding, while ProfileNode writes none for a single-byte table.
        CharacterTable table = Table(page, number, DoubleByteSwitch::kKanjiMode, codePages);
        // A page this system cannot decode is left out: the text is printed from the others.
        if (table.characters.empty()) continue;
        profile.tables.push_back(std::move(table));
    }
    // An index into tables, -1 when the profile gives no pages. ReadDoubleBytes only appends, so
    // the index still holds after it.
    profile.startTable = -1;
    if (!pages.empty()) {
        const std::string startName = pages[startPage]->name;
        // Searched by name because the start number itself may have no table. With pages 0 and 3
        // both CP437, "pageOrder" [3] and "startPage" 0, the one table made has number 3, and the
        // start is that table.
        profile.startTable = profile.TableNamed(startName);
        // Other pages that cannot be decoded are dropped quietly, but not this one: the printer is
        // in it after ESC @, and the profile has to be able to tell which characters it holds.
        if (profile.startTable < 0) Fail("\"startPage\" " + std::to_string(startPage) + " is " + NotDecoded(startName));
    }
}

// The double-byte encodings after the pages, and the one on after ESC @.
void ReadDoubleBytes(const Members& m, const CodePageReader& codePages, PrinterProfile& profile) {
    // Holds every encoding accepted so far, also those left out below for want of a converter.
    // That way "startDoubleByte" naming such a one is told it cannot be decoded, and not that it
    // was never given.
    std::vector<std::string> given;
    // The index in tables of the encoding that is always on, or -1; its name is kept apart for the
    // messages.
    int alwaysOn = -1;
    std::string alwaysName;
    if (m[kMemberDoubleByte] != nullptr) {
        Array(m[kMemberDoubleByte], "\"doubleByte\"");
        int index = 0;
        for (const cJSON* entry = m[kMemberDoubleByte]->child; entry != nullptr; entry = entry->next, ++index) {
            const std::string where = "\"doubleByte\"[" + std::to_string(index) + "]";
            Object(entry, where);
            const auto members = KnownMembers(entry, kDoubleByteMembers, where + ": ");
            if (members[0] == nullptr) Fail(where + " \"encoding\" is missing");
            if (members[1] == nullptr) Fail(where + " \"switch\" is missing");
            const CodePageName& encoding = CodePageOf(members[0], Kind::kDoubleByte, where + " \"encoding\"");
            const DoubleByteSwitch switching = Spelt(members[1], kSwitches, where + " \"switch\"");
            // Stays 0 for the switches that take no number, where giving one is refused below.
            int number = 0;
            if (switching == DoubleByteSwitch::kCodeSystem) {
                if (members[2] == nullptr) Fail(where + " \"codeSystem\" is missing (the n of FS C n)");
                number = WholeNumber(members[2], where + " \"codeSystem\"", 0, 255);
            } else if (members[2] != nullptr) {
                Fail(where + " \"codeSystem\" is given, but only the switch \"FS C\" takes one");
            }
            // Both sides are the table's spelling, so "gbk" after "GBK" is recognised as a repeat.
            for (const std::string& earlier : given)
                if (earlier == encoding.name) Fail(where + ": " + Quoted(encoding.name) + " is given twice");
            given.push_back(encoding.name);
            if (switching == DoubleByteSwitch::kAlwaysOn) {
                // Tested before the characters are read, so two encodings that are always on are
                // refused whether or not the system can decode them.
                if (!alwaysName.empty())
                    Fail(where + ": " + Quoted(encoding.name) + " and " + Quoted(alwaysName) +
                         " cannot both be always on");
                alwaysName = encoding.name;
            }
            CharacterTable table = Table(encoding, number, switching, codePages);
            if (table.characters.empty()) {
                // The printer is in that encoding whatever is sent: text cannot be printed without it.
                if (switching == DoubleByteSwitch::kAlwaysOn)
                    Fail(where + ": always on is " + NotDecoded(encoding.name));
                continue;  // left out, as a page the system cannot decode
            }
            // Taken before the push, when the size is the position the table is about to get:
            // after three page tables the first encoding gets index 3.
            if (switching == DoubleByteSwitch::kAlwaysOn) alwaysOn = int(profile.tables.size());
            profile.tables.push_back(std::move(table));
        }
    }

    // An encoding that is always on is also the one in force at the start, without the file saying
    // so.
    profile.startDoubleByte = alwaysOn;
    const cJSON* start = m[kMemberStartDoubleByte];
    // Absent and null mean the same: the start is the encoding that is always on, or none.
    // ProfileNode writes null for none, so this has to be accepted.
    if (start == nullptr || cJSON_IsNull(start)) return;
    const std::string name = Text(start, "\"startDoubleByte\"");
    // Finds the name without regard to case, but what is used afterwards is the entry in given, in
    // the table's spelling.
    const auto named =
        std::find_if(given.begin(), given.end(), [&](const std::string& g) { return SameName(g, name); });
    if (named == given.end())
        Fail("\"startDoubleByte\" is " + Quoted(name) + ", which is not one of \"doubleByte\"" +
             (given.empty() ? std::string(" (none given)")
                            : " (" + Listed(given, [](const std::string& g) { return g; }) + ")"));
    // Naming the encoding that is always on is allowed and changes nothing; naming another would
    // contradict it.
    if (alwaysOn >= 0 && !SameName(name, alwaysName))
        Fail("\"startDoubleByte\" is " + Quoted(name) + ", but " + Quoted(alwaysName) + " is always on");
    profile.startDoubleByte = profile.TableNamed(*named);
    if (profile.startDoubleByte < 0) Fail("\"startDoubleByte\" is " + NotDecoded(*named));
}

std::vector<PictureCommand> Pictures(const cJSON* node) {
    // Only an absent member gives the default. An empty array is accepted and leaves the profile
    // with no picture command at all.
    if (node == nullptr) return {kDefaultPicture};
    Array(node, "\"pictures\"");
    std::vector<PictureCommand> pictures;
    int index = 0;
    for (const cJSON* entry = node->child; entry != nullptr; entry = entry->next, ++index) {
        const std::string what = "\"pictures\"[" + std::to_string(index) + "]";
        const PictureCommand command = Spelt(entry, kPictures, what);
        if (std::find(pictures.begin(), pictures.end(), command) != pictures.end())
            Fail(what + ": " + Quoted(SpellingOf(command, kPictures)) + " is given twice");
        pictures.push_back(command);
    }
    return pictures;
}

// Looks among the profile's finished tables, so it has to run after ReadPages and ReadDoubleBytes.
// A page dropped there because the system cannot decode it is no choice here either.
std::string QrEncoding(const cJSON* node, const PrinterProfile& profile) {
    if (node == nullptr) return kUtf8;
    const std::string name = Text(node, "\"qrEncoding\"");
    if (SameName(name, kUtf8)) return kUtf8;
    const int table = profile.TableNamed(name);
    if (table >= 0) return profile.tables[size_t(table)].name;
    std::string choices = kUtf8;
    for (const CharacterTable& t : profile.tables) choices += ", " + t.name;
    Fail("\"qrEncoding\" is " + Quoted(name) + ", which is neither UTF-8 nor one of the profile's tables (" + choices +
         ")");
}

char Replacement(const cJSON* node) {
    if (node == nullptr) return '?';
    const std::string text = Text(node, "\"replacement\"");
    // The size is in bytes, so a letter such as é, two bytes in UTF-8, is refused by its length. A
    // single byte of 0x80 or more fails whichever way char is signed: it is either negative, and
    // so below 0x20, or above 0x7E.
    if (text.size() != 1 || text[0] < 0x20 || text[0] > 0x7E)
        Fail("\"replacement\" is " + Quoted(text) + ", not one printable ASCII character");
    return text[0];
}

// "fonts": the font families (or font files) drawn text prefers.
std::vector<std::string> Fonts(const cJSON* node) {
    // The file's order is kept, as it is the order of preference; an absent member and an empty
    // array both give no preference.
    std::vector<std::string> fonts;
    if (node == nullptr) return fonts;
    Array(node, "\"fonts\"");
    int index = 0;
    for (const cJSON* entry = node->child; entry != nullptr; entry = entry->next, ++index)
        fonts.push_back(NonEmptyText(entry, "\"fonts\"[" + std::to_string(index) + "]"));
    return fonts;
}

// "converters" is written for the readers of ProfileJson; a file may repeat it
// but not change it, for the library decodes each name with its own converter.
void CheckConverters(const cJSON* node) {
    // Nothing is taken from this member into the profile: it is either in agreement with the
    // constant table or a fault. It may name pages the profile does not use.
    if (node == nullptr) return;
    Object(node, "\"converters\"");
    for (const cJSON* entry = node->child; entry != nullptr; entry = entry->next) {
        const std::string name = entry->string != nullptr ? entry->string : "";
        const std::string what = "\"converters\" " + Quoted(name);
        const CodePageName* known = FindCodePage(name);
        if (known == nullptr)
            Fail(what + ": unknown code page (known: " + KnownCodePages(Kind::kSingleByte) + ", " +
                 KnownCodePages(Kind::kDoubleByte) + ")");
        // Text returns a char pointer, so one side has to be a std::string for the contents to be
        // compared and not the addresses. The code page's name may differ in case, the converter's
        // may not.
        if (Text(entry, what) != std::string(known->converter))
            Fail(what + " is " + Shown(entry) + ", but the library decodes " + known->name + " with " +
                 Quoted(known->converter));
    }
}

// The facts of a label printer; its dpi must be one a label printer has, for
// the label's millimetres become whole dots at 8, 12 or 24 a millimetre.
void ReadLabelSettings(const Members& m, PrinterProfile& profile) {
    // Needs the dpi read before it, which Build sees to. The match is exact: 203 passes, while 200
    // is refused and not rounded to the nearest.
    if (std::find(std::begin(kLabelDpis), std::end(kLabelDpis), profile.dpi) == std::end(kLabelDpis))
        Fail("\"dpi\" is " + std::to_string(profile.dpi) +
             ", but a label printer prints at 203, 300 or 600 dpi (8, 12 or 24 dots a millimetre)");
    // Members not given leave the defaults of LabelSettings in place; ProfileNode later leaves out
    // a width that is not positive and a darkness or speed below 0, as values never set.
    LabelSettings& label = profile.label;
    if (m[kMemberPrintWidth] != nullptr)
        label.printWidth = WholeNumber(m[kMemberPrintWidth], "\"printWidth\"", 1, 100000);
    if (m[kMemberDarkness] != nullptr) label.darkness = WholeNumber(m[kMemberDarkness], "\"darkness\"", 0, 30);
    if (m[kMemberSpeed] != nullptr) label.speed = WholeNumber(m[kMemberSpeed], "\"speed\"", 1, 14);
    if (m[kMemberMedia] != nullptr) label.media = Spelt(m[kMemberMedia], kLabelMedia, "\"media\"");
    if (m[kMemberDownloadedFont] != nullptr)
        label.downloadedFont = NonEmptyText(m[kMemberDownloadedFont], "\"downloadedFont\"");
    // ^CW names a font by device, name and extension; a caret or tilde would end the command.
    if (label.downloadedFont.find_first_of("^~,\r\n") != std::string::npos)
        Fail("\"downloadedFont\" " + Quoted(label.downloadedFont) + " holds a character a font name cannot have");
}

// A serial no other profile of the process has.
uint64_t NextSerial() {
    // Counts from 1, which leaves 0 free for "no profile" in RasterKey. A file read anew gets a
    // new serial, so rasters kept for its earlier reading no longer match; a profile served from a
    // cache keeps its serial and its rasters.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The steps depend on each other: the language decides whether papers are required, the label
// settings need the dpi, "qrEncoding" needs the tables, and the check of "text" needs the
// pictures. A fault leaves as a ProfileFault, so no half-built profile gets out.
PrinterProfile Build(const Members& m, const std::string& id, const CodePageReader& codePages) {
    PrinterProfile profile;
    profile.id = id;
    if (m[kMemberVendor] == nullptr) Fail("\"vendor\" is missing");
    profile.vendor = NonEmptyText(m[kMemberVendor], "\"vendor\"");
    if (m[kMemberModel] == nullptr) Fail("\"model\" is missing");
    profile.model = NonEmptyText(m[kMemberModel], "\"model\"");
    profile.classic = Flag(m[kMemberClassic], "\"classic\"", false);
    profile.language = m[kMemberLanguage] != nullptr ? Spelt(m[kMemberLanguage], kLanguages, "\"language\"")
                                                     : PrinterLanguage::kEscPos;
    // A label printer takes labels of any width up to its head's: it has no papers.
    if (!profile.PrintsLabels() || m[kMemberPapers] != nullptr) profile.papers = Papers(m[kMemberPapers]);
    profile.dpi = m[kMemberDpi] != nullptr ? WholeNumber(m[kMemberDpi], "\"dpi\"", 1, INT_MAX) : 203;
    // For a printer that does not print labels, the label members pass the check of names but are
    // not read.
    if (profile.PrintsLabels()) ReadLabelSettings(m, profile);
    // Pages go into tables before the double-byte encodings. ReadDoubleBytes takes its indexes
    // from the size at that point, so the two calls cannot change places without changing the
    // order of the tables.
    ReadPages(m, codePages, profile);
    ReadDoubleBytes(m, codePages, profile);
    profile.pictures = Pictures(m[kMemberPictures]);
    profile.red = Flag(m[kMemberRed], "\"red\"", false);
    profile.redDots =
        m[kMemberRedDots] != nullptr ? Spelt(m[kMemberRedDots], kRedDots, "\"redDots\"") : RedDots::kBlack;
    // The features from here to "moduleWidth" count as present unless the profile says otherwise,
    // while "red" and "classic" have to be claimed.
    profile.cut = Flag(m[kMemberCut], "\"cut\"", true);
    profile.drawer = Flag(m[kMemberDrawer], "\"drawer\"", true);
    profile.qr = Flag(m[kMemberQr], "\"qr\"", true);
    profile.pdf417 = Flag(m[kMemberPdf417], "\"pdf417\"", true);
    profile.moduleWidth = Flag(m[kMemberModuleWidth], "\"moduleWidth\"", true);
    profile.qrEncoding = QrEncoding(m[kMemberQrEncoding], profile);
    profile.replacement = Replacement(m[kMemberReplacement]);
    profile.text = m[kMemberText] != nullptr ? Spelt(m[kMemberText], kTextOutputs, "\"text\"") : TextOutput::kPrinter;
    profile.fonts = Fonts(m[kMemberFonts]);
    profile.language =
        m[kMemberLanguage] != nullptr ? Spelt(m[kMemberLanguage], kLanguages, "\"language\"") : PrinterLanguage::kEscPos;
    // Drawn lines go out as the language's raster: GS v 0, or ESC GS S on a StarPRNT printer.
    const bool star = profile.language == PrinterLanguage::kStarPrnt;
    // A profile that names no pictures has GS v 0 by default, which suits every language but
    // StarPRNT; a StarPRNT profile with drawn text has to list "ESC GS S" itself.
    if (profile.text == TextOutput::kRaster &&
        std::find(profile.pictures.begin(), profile.pictures.end(),
                  star ? PictureCommand::kStarRaster : PictureCommand::kRaster) == profile.pictures.end())
        Fail(star ? "\"text\" is \"raster\", which draws every line with ESC GS S, but \"pictures\" does not name "
                    "\"ESC GS S\""
                  : "\"text\" is \"raster\", which draws every line with GS v 0, but \"pictures\" does not name \"GS v 0\"");
    CheckConverters(m[kMemberConverters]);
    // Drawn after the last check, so a profile that is refused uses up no serial.
    profile.serial = NextSerial();
    // Goes after everything that adds to tables, since it works on the finished profile.
    IndexCharacters(profile);
    return profile;
}

// origin is the id for a built-in profile and the path for a file, whatever "id" the file gives
// itself.
std::string ErrorOf(const std::string& origin, const std::string& what) {
    return "printer profile " + Quoted(origin) + ": " + what;
}

// The id a profile file has without an "id": its file name without ".json".
std::string FileId(const std::string& path) {
    // Both kinds of slash end a directory, on every platform. A path that ends in one gives an
    // empty name, which ReadProfile reports unless the file has an "id".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string extension = ".json";
    // The extension is matched without regard to case, so "shop.JSON" gives "shop". The name has
    // to be longer than the extension: a file called just ".json" keeps its name and does not end
    // up with an empty id.
    if (name.size() > extension.size() && SameName(name.substr(name.size() - extension.size()), extension))
        name.resize(name.size() - extension.size());
    return name;
}

ProfileChoice ReadBuiltIn(const BuiltIn& builtIn, const CodePageReader& codePages) {
    if (!builtIn.error.empty()) return {nullptr, ErrorOf(builtIn.id, builtIn.error)};
    try {
        // The chain starts with the profile's own id, so that a built-in whose bases lead back to
        // it is caught on the first return.
        std::vector<std::string> chain{builtIn.id};
        const Members members = Resolve(builtIn.own, chain);
        return {std::make_shared<const PrinterProfile>(Build(members, builtIn.id, codePages)), ""};
    } catch (const ProfileFault& fault) {
        return {nullptr, ErrorOf(builtIn.id, fault.what)};
    }
}

// ---- The process's profiles ---------------------------------------------

// The built-in profiles, each read at its first choice and kept.
ProfileChoice CachedBuiltIn(size_t index, const CodePageReader& codePages) {
    static std::mutex mutex;
    static std::vector<ProfileChoice> read(BuiltIns().size());
    // Held while the profile is read, too, so two threads choosing the same one at first get a
    // single reading with a single serial. The returned copy is made before the lock is released.
    const std::lock_guard<std::mutex> lock(mutex);
    ProfileChoice& choice = read[index];
    // No profile and no error means not read yet. A failure leaves its error text behind, so it is
    // kept as well and not tried again, even with a different codePages.
    if (!choice.profile && choice.error.empty()) choice = ReadBuiltIn(BuiltIns()[index], codePages);
    return choice;
}

// Profile files read lately, by path and text: a host renders many receipts
// for one or two printers, and reading a file's tables costs milliseconds.
// The most recently chosen come first; the oldest goes beyond kMostKeptFiles
// (each may hold a double-byte table of some 20000 characters).
constexpr size_t kMostKeptFiles = 16;
struct KeptFile {
    std::string path;
    std::string text;
    // The result of the reading, good or bad: a file with a fault is answered from here with the
    // same error until its text changes.
    ProfileChoice choice;
};

ProfileChoice CachedFile(const std::string& path, const std::string& text, const CodePageReader& codePages) {
    static std::mutex mutex;
    static std::list<KeptFile> kept;
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // Both have to match: the text, so that an edited file is read again, and the path,
        // because it goes into the messages and may supply the id.
        if (it->path != path || it->text != text) continue;
        // Moves the list node to the front without copying the text or the profile; from then on
        // front() is the entry that was found.
        kept.splice(kept.begin(), kept, it);
        return kept.front().choice;
    }
    // The reading is done before the entry is added, and under the lock, so other choices of files
    // wait for it.
    kept.push_front(KeptFile{path, text, ReadProfile(text, path, codePages)});
    // One entry is added at a time, so dropping one is enough. A profile already handed out lives
    // on, for its holder shares its ownership.
    if (kept.size() > kMostKeptFiles) kept.pop_back();
    return kept.front().choice;
}

// ---- A profile as a file ------------------------------------------------

cJSON* NumberNode(int value) { return model::NewNode(cJSON_CreateNumber(value)); }
cJSON* TextNode(const std::string& text) { return model::NewNode(cJSON_CreateString(text.c_str())); }
cJSON* FlagNode(bool value) { return model::NewNode(cJSON_CreateBool(value)); }

// Writes the profile as read, with inheritance and defaults worked out, so there is no "inherits"
// and the text stands alone. What this writes must be accepted by the readers above, which is the
// reason for most of the conditions below.
model::Json ProfileNode(const PrinterProfile& profile) {
    model::Json root(model::NewNode(cJSON_CreateObject()));
    cJSON* node = root.get();
    const auto add = [node](ProfileMember member, cJSON* value) {
        model::AddMember(node, kMemberNames[member], value);
    };
    add(kMemberId, TextNode(profile.id));
    add(kMemberVendor, TextNode(profile.vendor));
    add(kMemberModel, TextNode(profile.model));
    add(kMemberClassic, FlagNode(profile.classic));

    // A label printer's file may name no papers (an empty list would be refused).
    if (!profile.PrintsLabels() || !profile.papers.empty()) {
        cJSON* papers = model::NewNode(cJSON_CreateArray());
        add(kMemberPapers, papers);
        for (const PaperSize& paper : profile.papers) {
            cJSON* entry = model::NewNode(cJSON_CreateObject());
            cJSON_AddItemToArray(papers, entry);
            model::AddMember(entry, kPaperMembers[0], NumberNode(paper.widthMm));
            model::AddMember(entry, kPaperMembers[1], NumberNode(paper.dots));
            model::AddMember(entry, kPaperMembers[2], NumberNode(paper.columnsFontA));
            model::AddMember(entry, kPaperMembers[3], NumberNode(paper.columnsFontB));
        }
    }
    add(kMemberDpi, NumberNode(profile.dpi));

    // Two views of the same tables: the map gives "codePages" by rising number, the array keeps
    // the order of preference. Tables 16, 0, 2 are written as the keys 0, 2, 16 and the
    // "pageOrder" [16, 0, 2].
    std::map<int, std::string> pages;
    cJSON* order = model::NewNode(cJSON_CreateArray());
    for (const CharacterTable& table : profile.tables) {
        if (table.IsDoubleByte()) continue;
        pages[table.number] = table.name;
        cJSON_AddItemToArray(order, NumberNode(table.number));
    }
    cJSON* codePages = model::NewNode(cJSON_CreateObject());
    add(kMemberCodePages, codePages);
    for (const auto& [number, name] : pages)
        model::AddMember(codePages, std::to_string(number).c_str(), TextNode(name));
    add(kMemberPageOrder, order);
    // The index is checked at both ends before use. Without a start table 0 is written, which
    // ReadPages accepts when there are no pages.
    const bool hasStart = profile.startTable >= 0 && size_t(profile.startTable) < profile.tables.size();
    add(kMemberStartPage, NumberNode(hasStart ? profile.tables[size_t(profile.startTable)].number : 0));

    cJSON* doubleBytes = model::NewNode(cJSON_CreateArray());
    add(kMemberDoubleByte, doubleBytes);
    for (const CharacterTable& table : profile.tables) {
        if (!table.IsDoubleByte()) continue;
        cJSON* entry = model::NewNode(cJSON_CreateObject());
        cJSON_AddItemToArray(doubleBytes, entry);
        model::AddMember(entry, kDoubleByteMembers[0], TextNode(table.name));
        model::AddMember(entry, kDoubleByteMembers[1], TextNode(SpellingOf(table.switching, kSwitches)));
        // The reader refuses a "codeSystem" with any other switch, so the 0 that those tables
        // carry must not be written.
        if (table.switching == DoubleByteSwitch::kCodeSystem)
            model::AddMember(entry, kDoubleByteMembers[2], NumberNode(table.number));
    }
    // Having none is written as a null and not left out, so a reader of the text sees that the
    // printer starts with no double-byte encoding; ReadDoubleBytes takes the two alike.
    const bool hasDoubleByte = profile.startDoubleByte >= 0 && size_t(profile.startDoubleByte) < profile.tables.size();
    add(kMemberStartDoubleByte, hasDoubleByte ? TextNode(profile.tables[size_t(profile.startDoubleByte)].name)
                                              : model::NewNode(cJSON_CreateNull()));

    cJSON* pictures = model::NewNode(cJSON_CreateArray());
    add(kMemberPictures, pictures);
    for (PictureCommand command : profile.pictures)
        cJSON_AddItemToArray(pictures, TextNode(SpellingOf(command, kPictures)));
    add(kMemberRed, FlagNode(profile.red));
    add(kMemberRedDots, TextNode(SpellingOf(profile.redDots, kRedDots)));
    add(kMemberCut, FlagNode(profile.cut));
    add(kMemberDrawer, FlagNode(profile.drawer));
    add(kMemberQr, FlagNode(profile.qr));
    add(kMemberPdf417, FlagNode(profile.pdf417));
    add(kMemberModuleWidth, FlagNode(profile.moduleWidth));
    add(kMemberQrEncoding, TextNode(profile.qrEncoding));
    add(kMemberReplacement, TextNode(std::string(1, profile.replacement)));

    cJSON* converters = model::NewNode(cJSON_CreateObject());
    add(kMemberConverters, converters);
    // Single-byte and double-byte tables go into one object under their names, with the converter
    // each was really read with, which is what CheckConverters compares when the text is read
    // again.
    for (const CharacterTable& table : profile.tables)
        if (!model::Has(converters, table.name.c_str()))
            model::AddMember(converters, table.name.c_str(), TextNode(table.codePage));
    add(kMemberText, TextNode(SpellingOf(profile.text, kTextOutputs)));
    cJSON* fonts = model::NewNode(cJSON_CreateArray());
    add(kMemberFonts, fonts);
    for (const std::string& font : profile.fonts) cJSON_AddItemToArray(fonts, TextNode(font));
    add(kMemberLanguage, TextNode(SpellingOf(profile.language, kLanguages)));
    // Only for label printers, whose settings Build reads. A width, darkness, speed or font that
    // was not set is left out, because the reader would refuse a width of 0, a negative number or
    // an empty name.
    if (profile.PrintsLabels()) {
        const LabelSettings& label = profile.label;
        if (label.printWidth > 0) add(kMemberPrintWidth, NumberNode(label.printWidth));
        if (label.darkness >= 0) add(kMemberDarkness, NumberNode(label.darkness));
        if (label.speed >= 0) add(kMemberSpeed, NumberNode(label.speed));
        add(kMemberMedia, TextNode(SpellingOf(label.media, kLabelMedia)));
        if (!label.downloadedFont.empty()) add(kMemberDownloadedFont, TextNode(label.downloadedFont));
    }
    return root;
}

}  // namespace

// In the order of the built-in table, including profiles whose text could not be read; choosing
// one of those gives its error.
std::vector<std::string> BuiltInProfileIds() {
    std::vector<std::string> ids;
    for (const BuiltIn& builtIn : BuiltIns()) ids.push_back(builtIn.id);
    return ids;
}

// Does no caching: each call parses anew and gives the profile a new serial. A fault in the
// profile comes back as the error of the choice, with a null profile, and not as an exception.
ProfileChoice ReadProfile(const std::string& json, const std::string& origin, const CodePageReader& codePages) {
    try {
        Members own{};
        // Has to stay alive until Build is done, since own and the resolved members point into it;
        // the finished profile needs it no longer.
        const model::Json tree = ParseProfileText(json, own);
        std::string id = FileId(origin);
        // Taken from the file's own members before inheritance, as a base's id is not passed on.
        // It replaces the file's name, so it may not be empty.
        if (own[kMemberId] != nullptr) id = NonEmptyText(own[kMemberId], "\"id\"");
        if (id.empty()) Fail("\"id\" is missing and the file's name gives none");
        // Starts empty, for a file is not a built-in profile and nothing can inherit from it; it
        // may even bear the id of the one it inherits.
        std::vector<std::string> chain;
        const Members members = Resolve(own, chain);
        return {std::make_shared<const PrinterProfile>(Build(members, id, codePages)), ""};
    } catch (const ProfileFault& fault) {
        return {nullptr, ErrorOf(origin, fault.what)};
    }
}

ProfileChoice ChoosePrinter(const std::string& idOrPath, const ProfileFileReader& readFile,
                            const CodePageReader& codePages) {
    if (idOrPath.empty()) return {nullptr, "no printer profile given: an empty id (built-in: " + BuiltInList() + ")"};
    const std::vector<BuiltIn>& builtIns = BuiltIns();
    // Built-in profiles go first, so a name spelt exactly like one of their ids never reaches
    // readFile, even if such a file exists.
    for (size_t i = 0; i < builtIns.size(); ++i)
        if (builtIns[i].id == idOrPath) return CachedBuiltIn(i, codePages);
    // The file is read at every choice and only the work on its text is saved by the cache, so an
    // edit takes effect at the next call. With no readFile given, only built-in profiles can be
    // chosen.
    const std::optional<std::string> text = readFile ? readFile(idOrPath) : std::nullopt;
    if (!text)
        return {nullptr, "no built-in printer profile has the id " + Quoted(idOrPath) +
                             " and no profile file can be read at that path (built-in: " + BuiltInList() + ")"};
    return CachedFile(idOrPath, *text, codePages);
}

// ReadProfile can take this text back. Pages and encodings that this system could not decode have
// no table and so are missing from it.
std::string ProfileJson(const PrinterProfile& profile) { return model::PrintJson(ProfileNode(profile).get(), true); }

}  // namespace orva
