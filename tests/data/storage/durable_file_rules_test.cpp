// The platform-free rules of the durable file replace: the temporary names a sweep may take for
// abandoned ones.
#include "data/storage/durable_file_rules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace durable_file;

TEST(DurableFileRules, ATemporaryNameGivesBackItsProcessAndNoOtherNameDoes) {
    EXPECT_EQ(temporaryOwner(temporaryName("preferences.ini", 4242, 981234, 7), "preferences.ini"), 4242u);
    EXPECT_EQ(temporaryOwner(temporaryName(L"preferences.ini", 4242, 981234, 7), L"preferences.ini"), 4242u);
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(temporaryOwner(temporaryName("p.ini", most, most, most), "p.ini"), most);
    EXPECT_EQ(temporaryName(L"C:\\data\\preferences.ini", 12, 0, 3), L"C:\\data\\preferences.ini.tmp-12-0-3");

    for (const std::wstring_view name :
         {L"preferences.ini.tmp-12-1", L"preferences.ini.tmp-12-1-3x", L"preferences.ini.tmp-012-1-3",
          L"preferences.ini.tmp-0-1-3", L"preferences.ini.tmp- 12-1-3", L"preferences.ini.tmp-12--3",
          L"preferences.ini.tmp-18446744073709551616-1-3", L"Preferences.ini.tmp-12-1-3", L"preferences.ini",
          L"preferences.ini.tmp-"}) {
        EXPECT_EQ(temporaryOwner(name, L"preferences.ini"), std::nullopt) << std::string(name.begin(), name.end());
    }
}
