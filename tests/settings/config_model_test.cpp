// Small pieces of the settings model: colours, sections, background placements, booleans.
#include "settings/config.h"

#include <gtest/gtest.h>

namespace quillmox {
namespace {

// Stored colours keep red in the low byte, and ColorToRgb gives 0xRRGGBB, so ColorFromRgb(1, 2, 3)
// comes back as 0x010203. System colours are looked up by index. None, default, an unknown index
// and -1 give no colour.
TEST(ConfigModel, ColoursConvertToRgb) {
    struct Case {
        std::int32_t stored;
        std::optional<std::uint32_t> rgb;
    };
    const Case kCases[] = {
        {255, 0xFF0000u}, // red in the low byte
        {ColorFromRgb(1, 2, 3), 0x010203u},
        {16777215, 0xFFFFFFu},
        {SystemColor(5), 0xFFFFFFu}, // window
        {-16777208, 0x000000u},      // window text, as a file stores it
        {kColorNone, std::nullopt},
        {kColorDefault, std::nullopt},
        {SystemColor(200), std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ColorToRgb(c.stored), c.rgb);
    }
}

TEST(ConfigModel, FontSectionsMapToTheirStyles) {
    // The sections, in enum order, map to styles 0 and 7 through 12, and back again.
    const int kStyles[] = {0, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < kFontSectionCount; ++i) {
        const auto section = static_cast<FontSection>(i);
        EXPECT_EQ(FontSectionInfoOf(section).styleNumber, kStyles[i]);
        EXPECT_EQ(FontSectionOfStyle(kStyles[i]), section);
    }
    EXPECT_EQ(FontSectionOfStyle(13), std::nullopt); // "Logical" keeps its designed font
    // Pins the close tag text exactly as it stands.
    EXPECT_EQ(FontSectionInfoOf(FontSection::OperatorFont).closeTag, "<\\OperatopFont>");
}

TEST(ConfigModel, BackgroundPlacementNames) {
    // Every placement's name reads back as the same placement. An unknown name such as
    // "stretched", or an empty one, gives NoBitmap.
    for (int i = 0; i < kBackgroundPlacementCount; ++i) {
        const auto placement = static_cast<BackgroundPlacement>(i);
        EXPECT_EQ(BackgroundStyleFromName(BackgroundStyleName(placement)), placement);
    }
    EXPECT_EQ(BackgroundStyleName(BackgroundPlacement::TiledAndScrolled), "TiledAndScrolled");
    EXPECT_EQ(BackgroundStyleFromName("stretched"), BackgroundPlacement::NoBitmap);
    EXPECT_EQ(BackgroundStyleFromName(""), BackgroundPlacement::NoBitmap);
}

TEST(ConfigModel, BooleanTexts) {
    // Only the word true, in any casing and with nothing around it, counts as true; "1", "yes" and
    // " true" are false.
    const std::pair<const char*, bool> kCases[] = {{"true", true},   {"TRUE", true}, {"tRuE", true},
                                                   {"1", false},     {"", false},    {"truee", false},
                                                   {" true", false}, {"yes", false}, {"false", false}};
    for (const auto& [text, expected] : kCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsTrueText(text), expected);
    }
    EXPECT_EQ(BoolText(true), "true");
    EXPECT_EQ(BoolText(false), "false");
}

} // namespace
} // namespace quillmox
