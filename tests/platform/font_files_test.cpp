// The fonts of drawn text: those of a directory given, fontconfig's matches
// of the library's families (those of Debian's fonts-noto-core and
// fonts-noto-mono, which setup installs), the font for one character.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/font_files.h"

namespace {

using orva::platform::FindFonts;
using orva::platform::FontFor;
using orva::platform::FontSearch;
using orva::platform::FontsOfDirectory;
using orva::platform::ReadFontFile;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::vector<std::string> FileNames(const FontSearch& search) {
    std::vector<std::string> names;
    for (const auto& font : search.fonts) names.push_back(FileName(font.path));
    return names;
}

TEST(FontFiles, ADirectoryGivenIsTheWholeChoice) {
    const std::string dir = ORVA_FONT_FIXTURES;
    const FontSearch search = FindFonts({"Noto Sans Mono"}, dir);
    // every .ttf in the order of the names (upper case first), the README and licence left out
    EXPECT_EQ(FileNames(search),
              (std::vector<std::string>{"NotoSansArabic-Subset.ttf", "NotoSansDevanagari-Subset.ttf",
                                        "NotoSansHebrew-Subset.ttf", "NotoSansMono-Subset.ttf",
                                        "NotoSansThai-Subset.ttf", "not-a-font.ttf"}));
    EXPECT_EQ(search.lookedIn, "ORVA_POS_FONT_DIR=" + dir);
    for (const auto& font : search.fonts) {
        SCOPED_TRACE(font.path);
        ASSERT_TRUE(font.bytes);
        EXPECT_EQ(font.bytes->size(), std::filesystem::file_size(font.path));
        EXPECT_EQ(font.faceIndex, 0);
    }
    EXPECT_FALSE(FontFor(U'\u0628', dir).has_value());
}

TEST(FontFiles, ADirectoryThatIsNotThereGivesNoFonts) {
    const std::string dir = std::string(ORVA_FONT_FIXTURES) + "/no-such-directory";
    const FontSearch search = FindFonts({}, dir);
    EXPECT_TRUE(search.fonts.empty());
    EXPECT_EQ(search.lookedIn, "ORVA_POS_FONT_DIR=" + dir + " (no such directory)");
    // a directory without font files, and a file in the place of the directory
    const std::string readme = std::string(ORVA_FONT_FIXTURES) + "/README.md";
    EXPECT_EQ(FontsOfDirectory(readme).lookedIn, "ORVA_POS_FONT_DIR=" + readme + " (no such directory)");
    const std::string fixtures = std::filesystem::path(ORVA_FONT_FIXTURES).parent_path().string() + "/pictures";
    const FontSearch none = FontsOfDirectory(fixtures);
    EXPECT_TRUE(none.fonts.empty());
    EXPECT_EQ(none.lookedIn, "ORVA_POS_FONT_DIR=" + fixtures + " (no font files)");
}

TEST(FontFiles, FontconfigFindsTheLibrarysFamilies) {
    const FontSearch search = FindFonts({}, "");
    // fonts-noto-mono and fonts-noto-core hold the first five of the library's choice
    const std::vector<std::string> names = FileNames(search);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "NotoSansMono-Regular.ttf");
    EXPECT_EQ(names[1], "NotoSansArabic-Regular.ttf");
    EXPECT_EQ(names[2], "NotoSansHebrew-Regular.ttf");
    EXPECT_EQ(names[3], "NotoSansThai-Regular.ttf");
    EXPECT_EQ(names[4], "NotoSansDevanagari-Regular.ttf");
    EXPECT_EQ(search.lookedIn.rfind("fontconfig: Noto Sans Mono, Noto Sans Arabic, Noto Sans Hebrew, ", 0), 0u)
        << search.lookedIn;
    for (const auto& font : search.fonts) {
        SCOPED_TRACE(font.path);
        ASSERT_TRUE(font.bytes);
        EXPECT_FALSE(font.bytes->empty());
    }
}

TEST(FontFiles, AFamilyTheSystemLacksIsLeftOutNotReplaced) {
    const FontSearch search = FindFonts({"Orva No Such Family", "Noto Sans Hebrew"}, "");
    const std::vector<std::string> names = FileNames(search);
    ASSERT_GE(names.size(), 2u);
    // the profile's Hebrew first, not again in the library's own place
    EXPECT_EQ(names[0], "NotoSansHebrew-Regular.ttf");
    EXPECT_EQ(names[1], "NotoSansMono-Regular.ttf");
    EXPECT_EQ(std::count(names.begin(), names.end(), "NotoSansHebrew-Regular.ttf"), 1);
    EXPECT_NE(search.lookedIn.find("not on this system: Orva No Such Family"), std::string::npos) << search.lookedIn;
}

TEST(FontFiles, AProfileMayNameFontFiles) {
    const std::string mono = std::string(ORVA_FONT_FIXTURES) + "/NotoSansMono-Subset.ttf";
    const std::string missing = std::string(ORVA_FONT_FIXTURES) + "/missing.ttf";
    const FontSearch search = FindFonts({missing, mono}, "");
    ASSERT_FALSE(search.fonts.empty());
    EXPECT_EQ(search.fonts[0].path, mono);
    EXPECT_NE(search.lookedIn.find("not on this system: " + missing), std::string::npos) << search.lookedIn;
}

TEST(FontFiles, FontconfigFindsAFontForOneCharacter) {
    const auto arabic = FontFor(U'\u0628', "");
    ASSERT_TRUE(arabic.has_value());
    ASSERT_TRUE(arabic->bytes);
    EXPECT_FALSE(arabic->bytes->empty());
    // a private-use code of plane 16: no font of the system has it
    EXPECT_FALSE(FontFor(U'\U0010FFFD', "").has_value());
}

TEST(FontFiles, ACollectionGivesEveryFace) {
    // fonts-wqy-zenhei's collection: Zen Hei, Zen Hei Mono and Zen Hei Sharp
    const auto faces = ReadFontFile("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    ASSERT_EQ(faces.size(), 3u);
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i].faceIndex, int(i));
        EXPECT_EQ(faces[i].bytes, faces[0].bytes);  // one copy of the file
    }
    EXPECT_TRUE(ReadFontFile(std::string(ORVA_FONT_FIXTURES) + "/missing.ttf").empty());
    EXPECT_TRUE(ReadFontFile(ORVA_FONT_FIXTURES).empty());  // a directory
}

}  // namespace
