// Printer profiles made by hand for the builder's and the renderer's tests:
// a few characters of each table, their bytes spelled out from the code page
// charts, so that a test never derives what it expects from the tables the
// library reads.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "command/printer_profile.h"

namespace orva::testing {

inline CharacterTable Page(int number, const std::string& name,
                           std::unordered_map<char32_t, uint16_t> characters) {
    CharacterTable table;
    table.kind = CharacterTable::Kind::kSingleByte;
    table.number = number;
    table.name = name;
    table.codePage = name;
    table.characters = std::move(characters);
    return table;
}

inline CharacterTable DoubleByte(const std::string& name, DoubleByteSwitch switching, int codeSystem,
                                 std::unordered_map<char32_t, uint16_t> characters) {
    CharacterTable table;
    table.kind = CharacterTable::Kind::kDoubleByte;
    table.number = codeSystem;
    table.name = name;
    table.codePage = name;
    table.switching = switching;
    table.characters = std::move(characters);
    return table;
}

// Pages as an Epson printer numbers them.
inline CharacterTable Cp437() { return Page(0, "CP437", {{U'ü', 0x81}, {U'é', 0x82}, {U'ä', 0x84}, {U'ß', 0xE1}}); }
inline CharacterTable Cp1252() {
    return Page(16, "CP1252", {{U'€', 0x80}, {U'é', 0xE9}, {U'ü', 0xFC}, {U'ß', 0xDF}, {U'ä', 0xE4}});
}
inline CharacterTable Cp866() {
    return Page(17, "CP866", {{U'А', 0x80}, {U'П', 0x8F}, {U'р', 0xE0}, {U'и', 0xA8}, {U'в', 0xA2},
                              {U'е', 0xA5}, {U'т', 0xE2}});
}
inline CharacterTable Cp858() { return Page(19, "CP858", {{U'€', 0xD5}, {U'ü', 0x81}, {U'é', 0x82}}); }
// Shift_JIS Kanji: 日 93 FA, 本 96 7B, 語 8C EA.
inline CharacterTable ShiftJis() {
    return DoubleByte("Shift_JIS", DoubleByteSwitch::kCodeSystem, 1, {{U'日', 0x93FA}, {U'本', 0x967B}, {U'語', 0x8CEA}});
}
// GBK: 中 D6 D0, 文 CE C4, and é as the full-width A8 A6 it has too.
inline CharacterTable Gbk(DoubleByteSwitch switching) {
    return DoubleByte("GBK", switching, 0, {{U'中', 0xD6D0}, {U'文', 0xCEC4}, {U'é', 0xA8A6}});
}

// An Epson-like 80 and 58 mm printer: four pages and Shift_JIS Kanji, no red.
inline ProfilePtr EpsonLikeProfile() {
    auto profile = std::make_shared<PrinterProfile>();
    profile->id = "test-epson";
    profile->papers = {{80, 576, 48, 64}, {58, 384, 32, 42}};
    profile->tables = {Cp437(), Cp1252(), Cp866(), Cp858(), ShiftJis()};
    profile->pictures = {PictureCommand::kRaster};
    profile->serial = 9001;
    return profile;
}

// A Chinese clone: in GBK mode after ESC @ (FS . leaves it), one page.
inline ProfilePtr CloneProfile() {
    auto profile = std::make_shared<PrinterProfile>();
    profile->id = "test-clone";
    profile->papers = {{58, 384, 32, 42}};
    profile->tables = {Cp437(), Gbk(DoubleByteSwitch::kKanjiMode)};
    profile->startDoubleByte = 1;
    profile->pictures = {PictureCommand::kRaster};
    profile->qrEncoding = "GBK";
    profile->qr = false;
    profile->cut = false;
    profile->serial = 9002;
    return profile;
}

// A two-colour GBK printer whose GBK cannot be left.
inline ProfilePtr TwoColourProfile() {
    auto profile = std::make_shared<PrinterProfile>();
    profile->id = "test-two-colour";
    profile->papers = {{80, 576, 48, 64}};
    profile->tables = {Cp437(), Gbk(DoubleByteSwitch::kAlwaysOn)};
    profile->pictures = {PictureCommand::kTwoColour, PictureCommand::kRaster};
    profile->red = true;
    profile->serial = 9003;
    return profile;
}

// A narrow 80 mm printer: 512 dots, 42 columns of font A.
inline ProfilePtr NarrowProfile() {
    auto profile = std::make_shared<PrinterProfile>();
    profile->id = "test-narrow";
    profile->papers = {{80, 512, 42, 56}};
    profile->dpi = 180;
    profile->tables = {Cp437()};
    profile->pictures = {PictureCommand::kRaster};
    profile->redDots = RedDots::kLeaveOut;
    profile->serial = 9004;
    return profile;
}

// A StarPRNT printer, its pages numbered as ESC GS t numbers them: CP437 1,
// CP858 4, CP1252 32; Star's raster; a second printer like it that takes
// nothing but pictures.
inline ProfilePtr StarProfile() {
    auto profile = std::make_shared<PrinterProfile>();
    profile->id = "test-star";
    profile->language = PrinterLanguage::kStarPrnt;
    profile->papers = {{80, 576, 48, 64}, {58, 384, 32, 42}};
    profile->tables = {Page(1, "CP437", {{U'ü', 0x81}, {U'é', 0x82}, {U'ä', 0x84}, {U'ß', 0xE1}}),
                       Page(4, "CP858", {{U'€', 0xD5}, {U'ü', 0x81}, {U'é', 0x82}}),
                       Page(32, "CP1252", {{U'€', 0x80}, {U'é', 0xE9}, {U'ü', 0xFC}, {U'ß', 0xDF}, {U'ä', 0xE4}})};
    profile->pictures = {PictureCommand::kStarRaster};
    profile->pdf417 = false;
    profile->serial = 9005;
    return profile;
}
inline ProfilePtr StarRasterProfile() {
    auto profile = std::make_shared<PrinterProfile>(*StarProfile());
    profile->id = "test-star-raster";
    profile->text = TextOutput::kRaster;
    profile->qr = false;
    profile->serial = 9006;
    return profile;
}

}  // namespace orva::testing
