#include "render/printer_profiles.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/json.h"

namespace {

using orva::BuiltInProfileIds;
using orva::CharacterTable;
using orva::ChoosePrinter;
using orva::CodePageCharacters;
using orva::DoubleByteSwitch;
using orva::PictureCommand;
using orva::PrinterProfile;
using orva::ProfileChoice;
using orva::ProfileJson;
using orva::ReadProfile;
using orva::TextOutput;

// Every code page holds one character: "é" at 0x82 on a page, "中" at D6 D0
// in a double-byte encoding. The tests read the tables' numbers and names,
// not the system's characters.
CodePageCharacters FakeCharacters(const std::string&, bool doubleByte) {
    // One character is enough, but there must be at least one: an empty result means that the
    // system cannot decode the page, and the table would then be dropped or the profile refused.
    if (doubleByte) return {{U'\u4E2D', 0xD6D0}};
    return {{U'\u00E9', 0x82}};
}

// A code page this system would not decode: its reader gives nothing.
orva::CodePageReader Lacking(const std::string& missing) {
    // The name is captured by copy, since the returned reader is used after this call has ended.
    // It is compared with the converter's name, such as "cp1125", not with the table's name
    // "CP1125".
    return [missing](const std::string& codePage, bool doubleByte) {
        return codePage == missing ? CodePageCharacters{} : FakeCharacters(codePage, doubleByte);
    };
}

// With this reader anything that is not a built-in id ends in an error, so a test that gets a
// profile knows it came from the built-in ones.
std::optional<std::string> NoFile(const std::string&) { return std::nullopt; }

// A built-in is read once for the process, so the characters it holds are those of the reader
// passed the first time. Passing FakeCharacters here each time keeps the result the same whichever
// test runs first.
ProfileChoice BuiltIn(const std::string& id) { return ChoosePrinter(id, NoFile, FakeCharacters); }

// A table as "number name converter", with " FS &" and the like for a double-byte one.
std::string Described(const CharacterTable& table) {
    // For a page the number is the n of ESC t; for a table switched by FS C it is the code system,
    // as in "1 Shift_JIS cp932 FS C". The other double-byte tables in these tests show 0.
    std::string text = std::to_string(table.number) + " " + table.name + " " + table.codePage;
    if (!table.IsDoubleByte()) return text;
    // A switch kind without a case falls through to the plain text below and would read like a
    // single-byte page, so a new kind needs its own suffix here.
    switch (table.switching) {
    case DoubleByteSwitch::kAlwaysOn: return text + " always";
    case DoubleByteSwitch::kKanjiMode: return text + " FS &";
    case DoubleByteSwitch::kCodeSystem: return text + " FS C";
    }
    return text;
}

// Keeps the profile's own order, because startTable and startDoubleByte are indexes into that
// order and the tests check them against it.
std::vector<std::string> Tables(const PrinterProfile& profile) {
    std::vector<std::string> tables;
    for (const CharacterTable& table : profile.tables) tables.push_back(Described(table));
    return tables;
}

// A bare member without braces or a comma after it, so that it can be spliced into an object;
// whoever adds members behind it must supply the comma.
const char* kPaper = R"("papers":[{"widthMm":80,"dots":576,"columnsFontA":48}])";

// A small whole profile file, members given after its papers.
std::string File(const std::string& members) {
    // The comma is written only when members follow, as File("") must still be valid JSON. Vendor,
    // model and papers are the members a receipt profile must give, so an error from such a file
    // comes from the members under test. A member named here again would count as given twice.
    return std::string(R"({"vendor":"Shop","model":"Till",)") + kPaper + (members.empty() ? "" : ",") + members + "}";
}

// The order is part of the check: the same sequence is spelled out in the error messages for an
// unknown id, an empty id and an unknown "inherits".
TEST(PrinterProfiles, TheBuiltInIdsInTheTablesOrder) {
    EXPECT_EQ(BuiltInProfileIds(), (std::vector<std::string>{"classic", "epson", "tm-t20iii", "tm-t88v", "tm-t88v-j",
                                                             "pos-5890", "zj-5870", "pos-80", "two-colour-80",
                                                             "raster-58", "raster-80", "starprnt", "star-mcprint3", "star-tsp654",
                                                             "star-tsp143iv", "tsc-203", "tsc-300", "zebra-203",
                                                             "zebra-300", "zebra-600"}));
}

// The double-byte column holds the text Described gives for the last table, and the start column
// holds only a table's name. A font B count of 0 stands for a paper that gives none, as with
// classic and zj-5870.
TEST(PrinterProfiles, EveryBuiltInReadsWithItsFacts) {
    struct Case {
        const char* id;
        const char* vendor;
        bool classic;
        std::vector<int> paper;  // the usual one: mm, dots, font A and font B columns
        size_t papers;
        int dpi;
        std::vector<PictureCommand> pictures;
        bool red, cut, qr, pdf417, moduleWidth;
        const char* doubleByte;       // the last table, "" for none
        const char* startDoubleByte;  // "" for none
        const char* qrEncoding;
    };
    using P = PictureCommand;
    // The comparison with a profile's pictures is by vector, so the order of the commands counts
    // as well as their presence.
    const std::vector<P> epsonPictures = {P::kRaster, P::kColumn, P::kGraphics};
    const Case cases[] = {
        {"classic", "orva", true, {80, 576, 48, 0}, 2, 203, {P::kRaster}, false, true, true, true, true, "", "",
         "UTF-8"},
        {"epson", "Epson", false, {80, 576, 48, 64}, 2, 203, epsonPictures, false, true, true, true, true,
         "1 Shift_JIS cp932 FS C", "", "UTF-8"},
        {"tm-t20iii", "Epson", false, {80, 576, 48, 64}, 1, 203, epsonPictures, false, true, true, true, true, "", "",
         "UTF-8"},
        {"tm-t88v", "Epson", false, {80, 512, 42, 56}, 1, 180, epsonPictures, false, true, true, true, true, "", "",
         "UTF-8"},
        {"tm-t88v-j", "Epson", false, {80, 512, 42, 56}, 1, 180, epsonPictures, false, true, true, true, true,
         "1 Shift_JIS cp932 FS C", "", "UTF-8"},
        {"pos-5890", "Zjiang", false, {58, 384, 32, 42}, 1, 203, {P::kRaster}, false, false, false, false, false,
         "0 GBK windows-936-2000 FS &", "GBK", "GBK"},
        {"zj-5870", "ZiJiang", false, {58, 384, 32, 0}, 1, 203, {P::kRaster, P::kColumn}, false, false, false, false,
         false, "0 GBK windows-936-2000 FS &", "GBK", "GBK"},
        {"pos-80", "Netum", false, {80, 576, 48, 64}, 1, 203, epsonPictures, false, true, true, true, true,
         "0 GBK windows-936-2000 FS &", "GBK", "GBK"},
        {"two-colour-80", "Generic", false, {80, 576, 48, 0}, 2, 203, {P::kTwoColour, P::kRaster}, true, true, true,
         false, true, "0 GBK windows-936-2000 always", "GBK", "GBK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ProfileChoice choice = BuiltIn(c.id);
        // ASSERT leaves the whole test, not just this case, because everything below dereferences
        // the profile. The trace names the id at which it stopped.
        ASSERT_NE(choice.profile, nullptr) << choice.error;
        EXPECT_EQ(choice.error, "");
        const PrinterProfile& p = *choice.profile;
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.vendor, c.vendor);
        EXPECT_EQ(p.classic, c.classic);
        // Must hold before papers[0] is read below; each case expects at least one paper, so a
        // passing check means that index exists.
        ASSERT_EQ(p.papers.size(), c.papers);
        EXPECT_EQ((std::vector<int>{p.papers[0].widthMm, p.papers[0].dots, p.papers[0].columnsFontA,
                                    p.papers[0].columnsFontB}),
                  c.paper);
        EXPECT_EQ(p.dpi, c.dpi);
        EXPECT_EQ(p.pictures, c.pictures);
        EXPECT_EQ(p.red, c.red);
        EXPECT_EQ(p.cut, c.cut);
        EXPECT_TRUE(p.drawer);
        EXPECT_EQ(p.qr, c.qr);
        EXPECT_EQ(p.pdf417, c.pdf417);
        EXPECT_EQ(p.moduleWidth, c.moduleWidth);
        EXPECT_EQ(p.qrEncoding, c.qrEncoding);
        EXPECT_EQ(p.replacement, '?');
        // Double-byte tables stand after all the pages, so the last table tells whether there is
        // one. The emptiness test comes first because back() on an empty vector is undefined.
        const bool hasDoubleByte = !p.tables.empty() && p.tables.back().IsDoubleByte();
        EXPECT_EQ(hasDoubleByte ? Described(p.tables.back()) : "", c.doubleByte);
        // startDoubleByte is an index into tables, with -1 for none, so the sign is checked before
        // the cast to size_t. The epson profile shows the difference between having and starting:
        // it holds Shift_JIS but starts in no double-byte table.
        EXPECT_EQ(p.startDoubleByte >= 0 ? p.tables[size_t(p.startDoubleByte)].name : "", c.startDoubleByte);
        // Only that a serial was given is checked here, since its value depends on how many
        // profiles the process has read before; that serials differ is checked further down.
        EXPECT_NE(p.serial, 0u);
        EXPECT_EQ(p.text, TextOutput::kPrinter);
    }
}

// The printers that print nothing but pictures: every line drawn, no commands they lack.
TEST(PrinterProfiles, TheRasterOnlyProfilesDrawEveryText) {
    // Both tuples must deduce to the same type for the braced list to compile, so a further row
    // needs a text and two ints as well.
    for (const auto& [id, widthMm, dots] : {std::tuple{"raster-58", 58, 384}, std::tuple{"raster-80", 80, 576}}) {
        SCOPED_TRACE(id);
        const ProfileChoice choice = BuiltIn(id);
        ASSERT_NE(choice.profile, nullptr) << choice.error;
        const PrinterProfile& p = *choice.profile;
        EXPECT_EQ(p.text, TextOutput::kRaster);
        EXPECT_EQ(p.pictures, std::vector<PictureCommand>{PictureCommand::kRaster});
        EXPECT_EQ((std::vector<int>{p.papers[0].widthMm, p.papers[0].dots}), (std::vector<int>{widthMm, dots}));
        EXPECT_FALSE(p.qr);
        EXPECT_FALSE(p.pdf417);
        EXPECT_FALSE(p.cut);
        EXPECT_FALSE(p.drawer);
        EXPECT_TRUE(p.fonts.empty());
    }
}

// Pins the complete table order: the pages named in the page order, then the rest by rising
// number, then the double-byte table. CP932 and Shift_JIS both show number 1 and converter cp932
// without clashing, because the first is the n of ESC t and the second the n of FS C.
TEST(PrinterProfiles, EpsonsEscTNumbersAndTheirCodePages) {
    const ProfileChoice epson = BuiltIn("epson");
    ASSERT_NE(epson.profile, nullptr) << epson.error;
    const std::vector<std::string> expected = {
        "0 CP437 cp437",
        "19 CP858 cp858",
        "16 CP1252 cp1252",
        "2 CP850 cp850",
        "40 ISO_8859-15 iso-8859-15",
        "18 CP852 cp852",
        "45 CP1250 cp1250",
        "39 ISO_8859-2 iso-8859-2",
        "17 CP866 cp866",
        "46 CP1251 cp1251",
        // the pages the order leaves out, by their numbers
        "1 CP932 cp932",
        "3 CP860 cp860",
        "4 CP863 cp863",
        "5 CP865 cp865",
        "13 CP857 cp857",
        "14 CP737 cp737",
        "15 ISO_8859-7 iso-8859-7",
        "21 CP874 cp874",
        "33 CP775 cp775",
        "34 CP855 cp855",
        "35 CP861 cp861",
        "36 CP862 cp862",
        "37 CP864 cp864",
        "38 CP869 cp869",
        "44 CP1125 cp1125",
        "47 CP1253 cp1253",
        "48 CP1254 cp1254",
        "49 CP1255 cp1255",
        "50 CP1256 cp1256",
        "51 CP1257 cp1257",
        "52 CP1258 cp1258",
        "1 Shift_JIS cp932 FS C",
    };
    EXPECT_EQ(Tables(*epson.profile), expected);
    // An index into tables, not an ESC t number; for this profile the two agree, as CP437 is both
    // first in the order and number 0.
    EXPECT_EQ(epson.profile->startTable, 0);
    EXPECT_EQ(epson.profile->startDoubleByte, -1);
}

TEST(PrinterProfiles, ACodePageUnderSeveralNumbersIsOneTableTheFirst) {
    // POS-5890 has CP437 at 0, 50 and 52, CP858 at 19 and 53.
    const ProfileChoice pos = BuiltIn("pos-5890");
    ASSERT_NE(pos.profile, nullptr) << pos.error;
    const std::vector<std::string> tables = Tables(*pos.profile);
    ASSERT_GE(tables.size(), 5u);
    EXPECT_EQ(tables[0], "0 CP437 cp437");
    EXPECT_EQ(tables[9], "19 CP858 cp858");
    std::set<std::string> names;
    // insert gives false in second for a name already in the set, so a code page listed twice
    // fails here with its name. Names have to be unique for TableNamed to have one answer.
    for (const CharacterTable& table : pos.profile->tables) EXPECT_TRUE(names.insert(table.name).second) << table.name;
    EXPECT_EQ(pos.profile->TableNamed("CP437"), 0);
}

// The order [19,16] puts CP858 and CP1252 first, and the unnamed pages 0 and 2 follow by number.
// The start page 2 is an ESC t number, so it becomes index 3, the place where CP850 ended up.
TEST(PrinterProfiles, ThePageOrderComesFirstThenTheRestByNumber) {
    const ProfileChoice choice = ReadProfile(
        File(R"("codePages":{"0":"CP437","2":"CP850","16":"CP1252","19":"CP858"},"pageOrder":[19,16],"startPage":2)"),
        "till.json", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    EXPECT_EQ(Tables(*choice.profile),
              (std::vector<std::string>{"19 CP858 cp858", "16 CP1252 cp1252", "0 CP437 cp437", "2 CP850 cp850"}));
    // Reading startTable as an ESC t number would be wrong here: index 3 holds the page whose
    // number is 2.
    EXPECT_EQ(choice.profile->startTable, 3);
    EXPECT_EQ(choice.profile->id, "till");
}

// The file gives no "startDoubleByte", yet the index is 0, because a table that is always on is in
// force without being switched to. With no "codePages" there is no page to start in, which is
// shown as -1 and must be tested for before indexing.
TEST(PrinterProfiles, AlwaysOnIsOnAfterInitialisationAndNoPageMeansNoStartPage) {
    const ProfileChoice choice =
        ReadProfile(File(R"("doubleByte":[{"encoding":"Big5","switch":"always"}])"), "big5.json", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    EXPECT_EQ(Tables(*choice.profile), (std::vector<std::string>{"0 Big5 windows-950-2000 always"}));
    EXPECT_EQ(choice.profile->startDoubleByte, 0);
    EXPECT_EQ(choice.profile->startTable, -1);
}

TEST(PrinterProfiles, TheDefaultsOfAFileThatGivesOnlyWhatIsRequired) {
    // The file gives no id, so it comes from the path: the directory and the extension are cut
    // off, the extension in capitals as well, which turns "/etc/printers/front-till.JSON" into
    // "front-till".
    const ProfileChoice choice = ReadProfile(File(""), "/etc/printers/front-till.JSON", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    const PrinterProfile& p = *choice.profile;
    EXPECT_EQ(p.id, "front-till");
    EXPECT_FALSE(p.classic);
    EXPECT_EQ(p.dpi, 203);
    EXPECT_TRUE(p.tables.empty());
    EXPECT_EQ(p.startTable, -1);
    EXPECT_EQ(p.startDoubleByte, -1);
    EXPECT_EQ(p.pictures, (std::vector<PictureCommand>{PictureCommand::kRaster}));
    EXPECT_FALSE(p.red);
    EXPECT_EQ(p.redDots, orva::RedDots::kBlack);
    // What the printer can do defaults to true apart from red, so a profile for a printer without
    // a cutter or QR commands has to say so itself.
    EXPECT_TRUE(p.cut && p.drawer && p.qr && p.pdf417 && p.moduleWidth);
    EXPECT_EQ(p.qrEncoding, "UTF-8");
    EXPECT_EQ(p.replacement, '?');
}

// Each text has one thing wrong, so that exactly one message can be expected. ReadProfile gets the
// text directly; the path serves for the start of the message and, in a good file, for the default
// id.
TEST(PrinterProfiles, BadFilesGiveClearErrors) {
    struct Case {
        const char* name;
        std::string json;
        std::string error;  // the whole message after "printer profile \"shop/till.json\": "
    };
    // One page under number 0, with no comma behind it, so cases append theirs. With "startPage"
    // 16 the number is in range but not among the pages; with 300 the range check answers instead.
    const std::string cp = R"("codePages":{"0":"CP437"})";
    // The messages quote the value as given and name the place, with array positions counted from
    // 0, as in "papers"[0]. Lists of known names are expected in full and in order: the members,
    // the single-byte pages in two cases, the double-byte encodings and the built-in ids. Whoever
    // extends one of these sets has to extend the text here too.
    const Case cases[] = {
        {"not JSON", "{\n  \"vendor\": \"Shop\",\n  oops\n}", "not JSON (line 3, column 4)"},
        {"text after the object", "{} x", "not JSON (line 1, column 4)"},
        {"empty", "", "not JSON (line 1, column 1)"},
        {"not an object", "[1]", "the profile is [1], not an object"},
        {"no papers", R"({"vendor":"Shop","model":"Till"})",
         "\"papers\" is missing (the paper widths the printer takes, the usual one first)"},
        {"no vendor", std::string("{\"model\":\"Till\",") + kPaper + "}", "\"vendor\" is missing"},
        {"no model", std::string("{\"vendor\":\"Shop\",") + kPaper + "}", "\"model\" is missing"},
        {"vendor a number", std::string("{\"vendor\":5,\"model\":\"Till\",") + kPaper + "}",
         "\"vendor\" is 5, not a text"},
        {"papers empty", R"({"vendor":"Shop","model":"Till","papers":[]})",
         "\"papers\" is empty (the printer takes at least one paper)"},
        {"papers an object", R"({"vendor":"Shop","model":"Till","papers":{}})", "\"papers\" is {}, not an array"},
        {"paper of no dots", R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":80,"dots":0,"columnsFontA":48}]})",
         "\"papers\"[0] \"dots\" is 0, not a positive whole number"},
        {"paper of negative columns",
         R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":80,"dots":576,"columnsFontA":-48}]})",
         "\"papers\"[0] \"columnsFontA\" is -48, not a positive whole number"},
        {"paper without width", R"({"vendor":"Shop","model":"Till","papers":[{"dots":576,"columnsFontA":48}]})",
         "\"papers\"[0] \"widthMm\" is missing"},
        {"paper of half a millimetre",
         R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":57.5,"dots":384,"columnsFontA":32}]})",
         "\"papers\"[0] \"widthMm\" is 57.5, not a positive whole number"},
        {"paper misspelt", R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":80,"dot":576,"columnsFontA":48}]})",
         "\"papers\"[0]: unknown member \"dot\" (known: widthMm, dots, columnsFontA, columnsFontB)"},
        {"two papers of one width",
         R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":80,"dots":576,"columnsFontA":48},)"
         R"({"widthMm":80,"dots":512,"columnsFontA":42}]})",
         "\"papers\"[1]: a second paper of 80 mm"},
        {"unknown member", File(R"("symbolgy":"qr")"),
         "unknown member \"symbolgy\" (known: id, inherits, vendor, model, classic, papers, dpi, codePages, "
         "pageOrder, startPage, doubleByte, startDoubleByte, pictures, red, redDots, cut, drawer, qr, pdf417, "
         "moduleWidth, qrEncoding, replacement, converters, text, fonts, language, printWidth, darkness, speed, media, "
         "downloadedFont)"},
        {"member twice", File(R"("dpi":203,"DPI":180)"), "member \"dpi\" is given twice"},
        {"text neither printer nor raster", File(R"("text":"pictures")"),
         "\"text\" is \"pictures\", not one of \"printer\", \"raster\""},
        {"raster text without GS v 0", File(R"("text":"raster","pictures":["ESC *"])"),
         "\"text\" is \"raster\", which draws every line with GS v 0, but \"pictures\" does not name \"GS v 0\""},
        {"fonts a text", File(R"("fonts":"Noto Sans Arabic")"), "\"fonts\" is \"Noto Sans Arabic\", not an array"},
        {"a font of no name", File(R"("fonts":["Noto Sans Arabic",""])"), "\"fonts\"[1] is empty"},
        {"dpi a text", File(R"("dpi":"203")"), "\"dpi\" is \"203\", not a positive whole number"},
        {"cut a number", File(R"("cut":1)"), "\"cut\" is 1, not true or false"},
        {"ESC t number too big", File(R"("codePages":{"256":"CP437"})"),
         "\"codePages\" key \"256\" is outside the ESC t numbers 0-255"},
        {"ESC t number negative", File(R"("codePages":{"-1":"CP437"})"),
         "\"codePages\" key \"-1\" is not an ESC t number (a whole number from 0 to 255)"},
        {"ESC t number a word", File(R"("codePages":{"latin":"CP437"})"),
         "\"codePages\" key \"latin\" is not an ESC t number (a whole number from 0 to 255)"},
        {"ESC t number twice", File(R"("codePages":{"0":"CP437","00":"CP850"})"),
         "\"codePages\": ESC t 0 is given twice"},
        {"unknown code page", File(R"("codePages":{"0":"CP9999"})"),
         "\"codePages\" \"0\": unknown code page \"CP9999\" (known: CP437, CP737, CP775, CP850, CP852, CP855, "
         "CP857, CP858, CP860, CP861, CP862, CP863, CP864, CP865, CP866, CP869, CP874, CP932, CP1125, CP1250, "
         "CP1251, CP1252, CP1253, CP1254, CP1255, CP1256, CP1257, CP1258, ISO_8859-2, ISO_8859-6, ISO_8859-7, "
         "ISO_8859-15)"},
        {"a code page the database marks unused", File(R"("codePages":{"11":"CP851"})"),
         "\"codePages\" \"11\": unknown code page \"CP851\" (known: CP437, CP737, CP775, CP850, CP852, CP855, "
         "CP857, CP858, CP860, CP861, CP862, CP863, CP864, CP865, CP866, CP869, CP874, CP932, CP1125, CP1250, "
         "CP1251, CP1252, CP1253, CP1254, CP1255, CP1256, CP1257, CP1258, ISO_8859-2, ISO_8859-6, ISO_8859-7, "
         "ISO_8859-15)"},
        {"double-byte as a page", File(R"("codePages":{"0":"GBK"})"),
         "\"codePages\" \"0\": \"GBK\" is a double-byte encoding: it belongs in \"doubleByte\""},
        {"page order outside the pages", File(cp + R"(,"pageOrder":[16])"),
         "\"pageOrder\"[0] is 16, which is not one of \"codePages\""},
        {"page order twice", File(cp + R"(,"pageOrder":[0,0])"), "\"pageOrder\"[1]: 0 is given twice"},
        {"start page not a page", File(cp + R"(,"startPage":16)"),
         "\"startPage\" is 16, which is not one of \"codePages\" (0)"},
        {"start page outside 0-255", File(cp + R"(,"startPage":300)"),
         "\"startPage\" is 300, not a whole number from 0 to 255"},
        {"unknown switch", File(R"("doubleByte":[{"encoding":"GBK","switch":"FS @"}])"),
         "\"doubleByte\"[0] \"switch\" is \"FS @\", not one of \"always\", \"FS &\", \"FS C\""},
        {"unknown double-byte encoding", File(R"("doubleByte":[{"encoding":"EUC-TW","switch":"FS &"}])"),
         "\"doubleByte\"[0] \"encoding\": unknown code page \"EUC-TW\" (known: GBK, GB18030, Big5, Shift_JIS, "
         "KS X 1001)"},
        {"page as double-byte", File(R"("doubleByte":[{"encoding":"CP437","switch":"FS &"}])"),
         "\"doubleByte\"[0] \"encoding\": \"CP437\" is a single-byte page: it belongs in \"codePages\""},
        {"code system missing", File(R"("doubleByte":[{"encoding":"Shift_JIS","switch":"FS C"}])"),
         "\"doubleByte\"[0] \"codeSystem\" is missing (the n of FS C n)"},
        {"code system without FS C", File(R"("doubleByte":[{"encoding":"GBK","switch":"FS &","codeSystem":1}])"),
         "\"doubleByte\"[0] \"codeSystem\" is given, but only the switch \"FS C\" takes one"},
        {"two always on",
         File(R"("doubleByte":[{"encoding":"GBK","switch":"always"},)"
              R"({"encoding":"Big5","switch":"always"}])"),
         "\"doubleByte\"[1]: \"Big5\" and \"GBK\" cannot both be always on"},
        {"start double-byte not given", File(R"("startDoubleByte":"GBK")"),
         "\"startDoubleByte\" is \"GBK\", which is not one of \"doubleByte\" (none given)"},
        {"start double-byte another than always on",
         File(R"("doubleByte":[{"encoding":"GBK","switch":"always"},{"encoding":"Big5","switch":"FS &"}],)"
              R"("startDoubleByte":"Big5")"),
         "\"startDoubleByte\" is \"Big5\", but \"GBK\" is always on"},
        {"unknown picture", File(R"("pictures":["GS v 0","ESC K"])"),
         "\"pictures\"[1] is \"ESC K\", not one of \"GS v 0\", \"ESC *\", \"GS ( L\", \"GS u 0\", \"ESC GS S\""},
        {"picture twice", File(R"("pictures":["GS v 0","GS v 0"])"), "\"pictures\"[1]: \"GS v 0\" is given twice"},
        {"unknown red dots", File(R"("redDots":"red")"), "\"redDots\" is \"red\", not one of \"black\", \"leave out\""},
        {"QR in a table it lacks", File(cp + R"(,"qrEncoding":"GBK")"),
         "\"qrEncoding\" is \"GBK\", which is neither UTF-8 nor one of the profile's tables (UTF-8, CP437)"},
        {"replacement of two characters", File(R"("replacement":"??")"),
         "\"replacement\" is \"??\", not one printable ASCII character"},
        {"replacement not ASCII", File("\"replacement\":\"\xC2\xBF\""),
         "\"replacement\" is \"\xC2\xBF\", not one printable ASCII character"},
        {"unknown inherited id", File(R"("inherits":"epsom")"),
         "\"inherits\" names \"epsom\", which is no built-in profile (built-in: classic, epson, tm-t20iii, tm-t88v, "
         "tm-t88v-j, pos-5890, zj-5870, pos-80, two-colour-80, raster-58, raster-80, starprnt, star-mcprint3, "
         "star-tsp654, star-tsp143iv, tsc-203, tsc-300, zebra-203, zebra-300, zebra-600)"},
        {"a converter of its own", File(R"("converters":{"CP437":"cp850"})"),
         "\"converters\" \"CP437\" is \"cp850\", but the library decodes CP437 with \"cp437\""},
        {"empty id", File(R"("id":"")"), "\"id\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileChoice choice = ReadProfile(c.json, "shop/till.json", FakeCharacters);
        EXPECT_EQ(choice.profile, nullptr);
        // The whole message is compared, so changes of wording count as changes of behaviour and
        // need the table above brought along.
        EXPECT_EQ(choice.error, "printer profile \"shop/till.json\": " + c.error);
    }
}

// Code page names are matched the same way: "cp437" is accepted, and the table then carries the
// library's own spelling "CP437", which is what TableNamed and the printed profile work with.
TEST(PrinterProfiles, MemberNamesMatchWithoutRegardToCase) {
    const ProfileChoice choice = ReadProfile(File(R"("DPI":180,"CodePages":{"0":"cp437"})"), "x.json", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    EXPECT_EQ(choice.profile->dpi, 180);
    EXPECT_EQ(Tables(*choice.profile), (std::vector<std::string>{"0 CP437 cp437"}));
}

// A member given in the file takes the place of the inherited one as a whole and nothing inside it
// is merged; members not given keep the built-in's value. The id is never inherited: it is the
// file's own or comes from its name.
TEST(PrinterProfiles, InheritingStartsFromTheBuiltInAndReplacesWholeMembers) {
    const ProfileChoice choice = ReadProfile(
        R"({"inherits":"tm-t88v-j","model":"Front till","papers":[{"widthMm":58,"dots":360,"columnsFontA":30}],)"
        R"("codePages":{"16":"CP1252"},"startPage":16,"cut":false})",
        "/srv/till/front.json", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    const PrinterProfile& p = *choice.profile;
    EXPECT_EQ(p.id, "front");
    EXPECT_EQ(p.vendor, "Epson");  // from tm-t88v, through tm-t88v-j
    EXPECT_EQ(p.model, "Front till");
    ASSERT_EQ(p.papers.size(), 1u);  // the papers replaced, not added to
    EXPECT_EQ(p.papers[0].dots, 360);
    EXPECT_EQ(p.dpi, 180);
    // Giving "codePages" dropped all the inherited pages, while Shift_JIS stays because
    // "doubleByte" was not given. Page 16 is now the only page, so the start index below is 0.
    EXPECT_EQ(Tables(p), (std::vector<std::string>{"16 CP1252 cp1252", "1 Shift_JIS cp932 FS C"}));
    EXPECT_EQ(p.startTable, 0);
    EXPECT_FALSE(p.cut);
    EXPECT_TRUE(p.qr);

    // The built-in's own members, and a file's id over its file name.
    const ProfileChoice same = ReadProfile(R"({"id":"mine","inherits":"tm-t88v-j"})", "other.json", FakeCharacters);
    ASSERT_NE(same.profile, nullptr) << same.error;
    EXPECT_EQ(same.profile->id, "mine");
    EXPECT_EQ(same.profile->model, "TM-T88V (Japanese model)");
    // Past its id, the file's profile is the built-in one.
    const std::string mine = ProfileJson(*same.profile);
    const std::string builtIn = ProfileJson(*BuiltIn("tm-t88v-j").profile);
    EXPECT_EQ(mine.substr(mine.find("\"vendor\"")), builtIn.substr(builtIn.find("\"vendor\"")));
}

// Pages differ from system to system, so a missing one costs only its table and the profile stays
// usable. Inheriting a built-in still asks the reader passed here, not the characters of the kept
// built-in, and that is what lets Lacking take effect.
TEST(PrinterProfiles, ATableTheSystemCannotDecodeIsLeftOut) {
    const ProfileChoice noCp1125 = ReadProfile(R"({"inherits":"epson"})", "e.json", Lacking("cp1125"));
    ASSERT_NE(noCp1125.profile, nullptr) << noCp1125.error;
    EXPECT_EQ(noCp1125.profile->TableNamed("CP1125"), -1);
    // Exactly one table fewer than the built-in read with all its characters, so nothing else went
    // with CP1125.
    EXPECT_EQ(noCp1125.profile->tables.size(), BuiltIn("epson").profile->tables.size() - 1);

    // ...but not a table the printer is in whatever is sent.
    struct Case {
        const char* name;
        std::string json;
        const char* missing;
        std::string error;
    };
    // These tables are in force without any switch being sent: the start page, the start
    // double-byte table and one that is always on. Leaving one out would leave the profile without
    // the table its printer is in, so the profile is refused and the message tells which role the
    // table has.
    const Case cases[] = {
        {"start page", R"({"inherits":"epson"})", "cp437",
         "\"startPage\" 0 is \"CP437\", whose characters this system cannot decode"},
        {"start double-byte", R"({"inherits":"pos-80"})", "windows-936-2000",
         "\"startDoubleByte\" is \"GBK\", whose characters this system cannot decode"},
        {"always on", R"({"inherits":"two-colour-80"})", "windows-936-2000",
         "\"doubleByte\"[0]: always on is \"GBK\", whose characters this system cannot decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileChoice choice = ReadProfile(c.json, "e.json", Lacking(c.missing));
        EXPECT_EQ(choice.profile, nullptr);
        EXPECT_EQ(choice.error, "printer profile \"e.json\": " + c.error);
    }
}

// The reader is asked once for each table, by the converter's name rather than the table's: CP858
// asks for "cp858" and Shift_JIS for "cp932". Pages are asked for before double-byte encodings.
TEST(PrinterProfiles, TheCharactersComeFromTheReaderTheFirstBytesWinning) {
    std::vector<std::string> asked;
    const orva::CodePageReader reader = [&asked](const std::string& codePage, bool doubleByte) {
        asked.push_back(codePage + (doubleByte ? " double" : " single"));
        // The same character under two byte pairs, as double-byte encodings can hold duplicates.
        // The first pair, 0x93FA, must stay; a map that let later entries overwrite would end with
        // 0xE0A0.
        if (doubleByte) return CodePageCharacters{{U'\u65E5', 0x93FA}, {U'\u65E5', 0xE0A0}};
        return CodePageCharacters{{U'\u20AC', 0xD5}, {U'\u00FC', 0x81}};
    };
    const ProfileChoice choice = ReadProfile(
        File(R"("codePages":{"19":"CP858"},"startPage":19,"doubleByte":[{"encoding":"Shift_JIS","switch":"FS &"}])"),
        "x.json", reader);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    EXPECT_EQ(asked, (std::vector<std::string>{"cp858 single", "cp932 double"}));
    const auto& page = choice.profile->tables[0].characters;
    EXPECT_EQ(page.size(), 2u);
    EXPECT_EQ(page.at(U'\u20AC'), 0xD5);
    EXPECT_EQ(page.at(U'\u00FC'), 0x81);
    const auto& kanji = choice.profile->tables[1].characters;
    // Two entries came from the reader and one is left, so the duplicate was dropped and not
    // stored beside the first.
    EXPECT_EQ(kanji.size(), 1u);
    EXPECT_EQ(kanji.at(U'\u65E5'), 0x93FA);
}

// Even the same text under the same name gives a new serial, so a serial stands for one reading
// and not for the contents. ReadProfile shares nothing between calls; the sharing is done by
// ChoosePrinter.
TEST(PrinterProfiles, EachReadingHasItsOwnSerial) {
    const ProfileChoice a = ReadProfile(File(""), "a.json", FakeCharacters);
    const ProfileChoice b = ReadProfile(File(""), "a.json", FakeCharacters);
    ASSERT_NE(a.profile, nullptr);
    ASSERT_NE(b.profile, nullptr);
    EXPECT_NE(a.profile->serial, b.profile->serial);
    EXPECT_NE(a.profile->serial, BuiltIn("epson").profile->serial);
}

TEST(ChoosePrinter, ABuiltInIsReadOnceForTheProcess) {
    int reads = 0;
    // Counts the calls, so the test can show that a built-in id is settled without asking for a
    // file at all.
    const orva::ProfileFileReader counting = [&reads](const std::string&) {
        ++reads;
        return std::optional<std::string>();
    };
    const ProfileChoice first = ChoosePrinter("tm-t20iii", counting, FakeCharacters);
    const ProfileChoice again = ChoosePrinter("tm-t20iii", counting, FakeCharacters);
    ASSERT_NE(first.profile, nullptr) << first.error;
    // Compares the pointers, not the contents: both calls must give the very same profile object.
    EXPECT_EQ(first.profile, again.profile);
    EXPECT_NE(ChoosePrinter("tm-t88v", counting, FakeCharacters).profile, first.profile);
    EXPECT_EQ(reads, 0);  // ids are never paths
}

TEST(ChoosePrinter, ThreadsChoosingAtOnceShareOneProfile) {
    std::vector<orva::ProfilePtr> chosen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts, so it never reallocates and
    // each thread writes only its own element, which needs no lock. The index is captured by value
    // because the loop goes on changing it while the threads run.
    for (size_t i = 0; i < chosen.size(); ++i)
        threads.emplace_back([&chosen, i] { chosen[i] = ChoosePrinter("pos-80", NoFile, FakeCharacters).profile; });
    // All threads must be joined before the results are read: the join is what makes their writes
    // visible here, and a std::thread destroyed while joinable ends the process.
    for (std::thread& thread : threads) thread.join();
    ASSERT_NE(chosen[0], nullptr);
    for (const orva::ProfilePtr& profile : chosen) EXPECT_EQ(profile, chosen[0]);
}

TEST(ChoosePrinter, AFileIsKeptByItsTextSoAnEditedFileIsReadAgain) {
    std::map<std::string, std::string> files = {{"/p/till.json", File(R"("dpi":180)")}};
    // Captures the map by reference, so a later change to it looks like an edit on disk. The
    // return type is written out because the two returns, nullopt and a string, would not deduce
    // to one type.
    const orva::ProfileFileReader reader = [&files](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
    const ProfileChoice first = ChoosePrinter("/p/till.json", reader, FakeCharacters);
    ASSERT_NE(first.profile, nullptr) << first.error;
    EXPECT_EQ(first.profile->id, "till");
    // The path and the text are unchanged, so the second choice gives the profile already read.
    EXPECT_EQ(ChoosePrinter("/p/till.json", reader, FakeCharacters).profile, first.profile);

    // Only the text changes and the path stays, so a store keyed by path alone would still give
    // the profile of 180 dpi.
    files["/p/till.json"] = File(R"("dpi":203)");
    const ProfileChoice edited = ChoosePrinter("/p/till.json", reader, FakeCharacters);
    ASSERT_NE(edited.profile, nullptr) << edited.error;
    EXPECT_NE(edited.profile, first.profile);
    EXPECT_EQ(edited.profile->dpi, 203);

    // A file that is not a profile, with its path in the error.
    files["/p/broken.json"] = "{\"vendor\":";
    const ProfileChoice broken = ChoosePrinter("/p/broken.json", reader, FakeCharacters);
    EXPECT_EQ(broken.profile, nullptr);
    // The text is ten characters long and breaks off after the colon, so the error is placed at
    // column 11, just past its end.
    EXPECT_EQ(broken.error, "printer profile \"/p/broken.json\": not JSON (line 1, column 11)");
}

TEST(ChoosePrinter, TheSixteenFilesChosenLastAreKept) {
    // Each path its own text: /k/N.json of N dpi.
    const orva::ProfileFileReader reader = [](const std::string& path) -> std::optional<std::string> {
        // Cuts the number out of the path: 3 characters of "/k/" in front and 5 of ".json" behind
        // make the 8. "/k/100.json" has 11 characters, which leaves 3 from position 3, "100".
        return File("\"dpi\":" + path.substr(3, path.size() - 8));
    };
    const auto choose = [&reader](int n) {
        // Adding 100 keeps each number at a valid dpi, as 0 would be refused, and gives every path
        // a different text.
        return ChoosePrinter("/k/" + std::to_string(n + 100) + ".json", reader, FakeCharacters).profile;
    };
    std::vector<orva::ProfilePtr> first;
    // Fills all sixteen places. Files chosen by other tests in the same process were chosen longer
    // ago, so they are the first to go and do not disturb the count.
    for (int n = 0; n < 16; ++n) first.push_back(choose(n));
    ASSERT_NE(first[0], nullptr);
    EXPECT_EQ(first[0]->dpi, 100);
    // Being chosen again moves 0 to the newest place, so the order from oldest is now 1, 2, 3 up
    // to 15, then 0. Were age counted from the first reading, 0 would go next.
    EXPECT_EQ(choose(0), first[0]);  // now the latest chosen
    choose(16);
    choose(17);  // the two chosen longest ago go: 1 and 2
    EXPECT_EQ(choose(0), first[0]);
    // File 3 was the oldest one left after 1 and 2 went, so finding it shows that no more than two
    // were dropped.
    EXPECT_EQ(choose(3), first[3]);
    // This has to come last: reading 1 again takes a place and pushes out the oldest file. Asked
    // before 3, it would have pushed out 3 and made that check fail.
    EXPECT_NE(choose(1), first[1]);
}

// The message says that both ways failed, as an id and as a path, because the caller's text could
// have been meant as either. An empty id gets a wording of its own.
TEST(ChoosePrinter, NeitherAnIdNorAFileIsAnError) {
    const ProfileChoice unknown = ChoosePrinter("tm-t99", NoFile, FakeCharacters);
    EXPECT_EQ(unknown.profile, nullptr);
    EXPECT_EQ(unknown.error,
              "no built-in printer profile has the id \"tm-t99\" and no profile file can be read at that path "
              "(built-in: classic, epson, tm-t20iii, tm-t88v, tm-t88v-j, pos-5890, zj-5870, pos-80, two-colour-80, "
              "raster-58, raster-80, starprnt, star-mcprint3, star-tsp654, star-tsp143iv, tsc-203, tsc-300, "
              "zebra-203, zebra-300, zebra-600)");
    const ProfileChoice empty = ChoosePrinter("", NoFile, FakeCharacters);
    EXPECT_EQ(empty.profile, nullptr);
    EXPECT_EQ(empty.error,
              "no printer profile given: an empty id (built-in: classic, epson, tm-t20iii, tm-t88v, tm-t88v-j, "
              "pos-5890, zj-5870, pos-80, two-colour-80, raster-58, raster-80, starprnt, star-mcprint3, "
              "star-tsp654, star-tsp143iv, tsc-203, tsc-300, zebra-203, zebra-300, zebra-600)");
}

// The printed form is normalised, not a copy of the input. Page 50 disappears because CP437 is
// already there under 0, the pages are sorted by number, and "pageOrder" [16] is completed to
// [16,0]. "gbk" is printed as "GBK", and members not given appear with their defaults. The
// converters follow the order of the tables.
TEST(ProfileJson, IsTheFileFormatWithEveryMemberAndTheConverters) {
    const ProfileChoice choice = ReadProfile(
        R"({"vendor":"Shop","model":"Till","papers":[{"widthMm":58,"dots":384,"columnsFontA":32}],)"
        R"("codePages":{"16":"CP1252","0":"CP437","50":"CP437"},"pageOrder":[16],)"
        R"("doubleByte":[{"encoding":"Shift_JIS","switch":"FS C","codeSystem":1},{"encoding":"GBK","switch":"FS &"}],)"
        R"("startDoubleByte":"GBK","qrEncoding":"gbk","replacement":"*"})",
        "/x/till.json", FakeCharacters);
    ASSERT_NE(choice.profile, nullptr) << choice.error;
    // Parsing and printing again makes the comparison independent of spacing and line breaks; the
    // order of the members still counts.
    const orva::model::Json printed = orva::model::Parse(ProfileJson(*choice.profile));
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(
        orva::model::PrintJson(printed.get(), false),
        R"({"id":"till","vendor":"Shop","model":"Till","classic":false,)"
        R"("papers":[{"widthMm":58,"dots":384,"columnsFontA":32,"columnsFontB":0}],"dpi":203,)"
        R"("codePages":{"0":"CP437","16":"CP1252"},"pageOrder":[16,0],"startPage":0,)"
        R"("doubleByte":[{"encoding":"Shift_JIS","switch":"FS C","codeSystem":1},{"encoding":"GBK","switch":"FS &"}],)"
        R"("startDoubleByte":"GBK","pictures":["GS v 0"],"red":false,"redDots":"black","cut":true,)"
        R"("drawer":true,"qr":true,"pdf417":true,"moduleWidth":true,"qrEncoding":"GBK","replacement":"*",)"
        R"("converters":{"CP1252":"cp1252","CP437":"cp437","Shift_JIS":"cp932","GBK":"windows-936-2000"},)"
        R"("text":"printer","fonts":[],"language":"ESC/POS"})");
}

// Covers the built-ins that have no table of expected facts above, as the loop runs over the full
// list of ids.
TEST(ProfileJson, EveryBuiltInRoundTripsThroughTheReader) {
    for (const std::string& id : BuiltInProfileIds()) {
        SCOPED_TRACE(id);
        const ProfileChoice builtIn = BuiltIn(id);
        ASSERT_NE(builtIn.profile, nullptr) << builtIn.error;
        const std::string json = ProfileJson(*builtIn.profile);
        // The printed profile stands on its own: whatever a built-in takes from another is written
        // out, so the text does not depend on the other profile.
        EXPECT_EQ(json.find("inherits"), std::string::npos);
        const ProfileChoice read = ReadProfile(json, "/tmp/copy.json", FakeCharacters);
        ASSERT_NE(read.profile, nullptr) << read.error;
        // The id in the text wins over the file name, which would have given "copy".
        EXPECT_EQ(read.profile->id, id);
        EXPECT_EQ(Tables(*read.profile), Tables(*builtIn.profile));
        EXPECT_EQ(read.profile->startTable, builtIn.profile->startTable);
        EXPECT_EQ(read.profile->startDoubleByte, builtIn.profile->startDoubleByte);
        // Printing what was read must give the same text again. This also covers the members not
        // compared one by one above, such as papers, pictures and label settings.
        EXPECT_EQ(ProfileJson(*read.profile), json);
    }
}

}  // namespace

namespace {

// A label printer's profile file: no papers, its language and members after it.
std::string LabelFile(const std::string& members) {
    // The language is what allows "papers" to be absent: a ZPL profile is read without them, while
    // a receipt profile lacking them is refused. As in File, the comma is written only when
    // members follow.
    return std::string(R"({"vendor":"Zebra","model":"ZT","language":"ZPL")") + (members.empty() ? "" : ",") + members +
           "}";
}

TEST(PrinterProfiles, LabelProfilesReadTheirSettings) {
    // ASSERT_TRUE on the profile guards the dereferences that follow, as ASSERT_NE against nullptr
    // does in the tests above.
    const ProfileChoice zebra = BuiltIn("zebra-300");
    ASSERT_TRUE(zebra.profile) << zebra.error;
    EXPECT_EQ(zebra.profile->language, orva::PrinterLanguage::kZpl);
    EXPECT_EQ(zebra.profile->dpi, 300);
    EXPECT_EQ(zebra.profile->label.printWidth, 1248);
    EXPECT_TRUE(zebra.profile->papers.empty());
    const ProfileChoice tsc = BuiltIn("tsc-203");
    ASSERT_TRUE(tsc.profile) << tsc.error;
    EXPECT_EQ(tsc.profile->language, orva::PrinterLanguage::kTspl);
    EXPECT_EQ(tsc.profile->dpi, 203);

    // Gives every label setting a value of its own, so that one stored in the wrong field would
    // show up in the checks below.
    const ProfileChoice file = ReadProfile(
        LabelFile(R"("dpi":600,"printWidth":2400,"darkness":20,"speed":4,"media":"mark","downloadedFont":"E:CJK.TTF")"),
        "shop/zt.json", FakeCharacters);
    ASSERT_TRUE(file.profile) << file.error;
    const orva::LabelSettings& label = file.profile->label;
    EXPECT_EQ(label.printWidth, 2400);
    EXPECT_EQ(label.darkness, 20);
    EXPECT_EQ(label.speed, 4);
    EXPECT_EQ(label.media, orva::LabelMedia::kMark);
    EXPECT_EQ(label.downloadedFont, "E:CJK.TTF");
    // Written out and read back, the same settings.
    const ProfileChoice again = ReadProfile(orva::ProfileJson(*file.profile), "again.json", FakeCharacters);
    ASSERT_TRUE(again.profile) << again.error;
    EXPECT_EQ(again.profile->label.media, orva::LabelMedia::kMark);
    EXPECT_EQ(again.profile->label.downloadedFont, "E:CJK.TTF");
    EXPECT_EQ(again.profile->dpi, 600);
}

TEST(PrinterProfiles, BadLabelProfilesGiveClearErrors) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // The numbers lie just past the allowed ranges where there is one: 31 for a darkness of 0 to
    // 30, 0 for a speed of 1 to 14, 0 for a print width from 1. In ZPL a caret begins a command
    // and ^XZ ends the label, so a font name holding one could not be sent as a plain name.
    const Case cases[] = {
        {"a dpi of no label printer", LabelFile(R"("dpi":250)"),
         "\"dpi\" is 250, but a label printer prints at 203, 300 or 600 dpi (8, 12 or 24 dots a millimetre)"},
        {"180 dpi, a receipt printer's", LabelFile(R"("dpi":180)"),
         "\"dpi\" is 180, but a label printer prints at 203, 300 or 600 dpi (8, 12 or 24 dots a millimetre)"},
        {"darkness past 30", LabelFile(R"("darkness":31)"), "\"darkness\" is 31, not a whole number from 0 to 30"},
        {"speed 0", LabelFile(R"("speed":0)"), "\"speed\" is 0, not a whole number from 1 to 14"},
        {"unknown media", LabelFile(R"("media":"roll")"),
         "\"media\" is \"roll\", not one of \"gap\", \"mark\", \"continuous\""},
        {"a font name with a caret", LabelFile(R"("downloadedFont":"E:A^XZ.TTF")"),
         "\"downloadedFont\" \"E:A^XZ.TTF\" holds a character a font name cannot have"},
        {"no print width", LabelFile(R"("printWidth":0)"), "\"printWidth\" is 0, not a whole number from 1 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileChoice choice = ReadProfile(c.json, "shop/zt.json", FakeCharacters);
        EXPECT_EQ(choice.profile, nullptr);
        EXPECT_EQ(choice.error, std::string("printer profile \"shop/zt.json\": ") + c.error);
    }
    // A receipt printer may have any dpi.
    EXPECT_TRUE(ReadProfile(File(R"("dpi":180)"), "till.json", FakeCharacters).profile);
}

}  // namespace
