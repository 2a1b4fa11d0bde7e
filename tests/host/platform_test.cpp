/*
 * Checks the small platform helpers of the host: text conversion, launch arguments and the title
 * bar's theme. The shared rule for text is that an invalid piece becomes an empty string as a
 * whole and is not repaired or cut. The theme helper gets its reading and its setting as
 * functions, so it runs here without a registry or a window.
 */
#include "host/platform/platform.h"
#include "host/platform/text_conversion.h"
#include "host/platform/title_bar_theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(WideToUtf8, ConvertsValidTextAndGivesEmptyForInvalidText) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"empty", u"", ""},
        {"ascii with a blank", u"a b", "a b"},
        {"chinese", u"门店工作台", "门店工作台"},
        {"surrogate pair", u"\U0001F43E", "\xF0\x9F\x90\xBE"},
        {"unpaired high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, ""},
        {"unpaired low surrogate", std::u16string{u'a', char16_t(0xDC3E)}, ""},
        {"swapped pair", std::u16string{char16_t(0xDC3E), char16_t(0xD83D)}, ""},
        {"high surrogate at the end", std::u16string{u'x', char16_t(0xD83D)}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf8(c.text.c_str()), c.expected) << c.name;
    }
    // A null pointer is allowed and reads as empty text. The cast picks the parameter type, which
    // a bare nullptr does not state.
    EXPECT_EQ(WideToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

TEST(WideToUtf8, ConvertsAtMostTheFirst32767Units) {
    const std::u16string longer(kMaxWideTextUnits + 100, u'x');
    EXPECT_EQ(WideToUtf8(longer.c_str()), std::string(kMaxWideTextUnits, 'x'));

    // A pair cut in half by the limit leaves an unpaired surrogate: not valid text.
    std::u16string cut(kMaxWideTextUnits + 1, u'x');
    // This index is the last unit inside the limit, and the low half follows just outside it. The
    // conversion sees only the high half, so the whole text comes back empty.
    cut[kMaxWideTextUnits - 1] = u'\xD83D'; // U+1F43E as its two halves, set in place
    cut[kMaxWideTextUnits] = u'\xDC3E';
    EXPECT_EQ(WideToUtf8(cut.c_str()), "");
}

TEST(CollectLaunchArguments, HandsOnEveryArgumentAfterTheProgramNameInItsPlace) {
    const char* none[] = {"movik_pos", nullptr};
    EXPECT_TRUE(CollectLaunchArguments(1, none).empty());

    const char* mixed[] = {"movik_pos", "--store", "a b", "\xff\xfe bad", "", "门店", "\xed\xa0\x80", "\xc0\xaf", "\xe9\x97", nullptr};
    // Nine entries less the program name give eight. Invalid UTF-8, such as an encoded surrogate,
    // an overlong form or a cut sequence, becomes an empty argument and is not left out, so later
    // arguments keep their positions.
    EXPECT_EQ(CollectLaunchArguments(9, mixed), (std::vector<std::string>{"--store", "a b", "", "", "门店", "", "", ""}));
}

TEST(ApplyTitleBarTheme, FollowsAppsUseLightTheme) {
    struct Case {
        std::optional<std::uint32_t> value;
        std::optional<bool> dark; // what is set; empty: nothing
    };
    // Only 0 means dark, and other numbers such as 7 count as light. With no value the setter must
    // not be called at all, so the window keeps what it has.
    const std::vector<Case> cases{{0u, true}, {1u, false}, {7u, false}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        std::optional<bool> set;
        ApplyTitleBarTheme([&c]() { return c.value; }, [&set](bool dark) { set = dark; });
        EXPECT_EQ(set, c.dark) << (c.value ? int(*c.value) : -1);
    }
}
