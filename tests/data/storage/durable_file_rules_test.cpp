// The platform-free rules of the durable file replace: the temporary names a sweep may take for
// abandoned ones, and how a move that another process holds up is tried again (the Windows half
// runs these rules against MoveFileExW).
#include "data/storage/durable_file_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

using namespace durable_file;
using namespace std::chrono_literals;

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

namespace {

// A target on a fake file system and clock: the move answers from a script (its last answer
// repeating) and is refused as access denied while the target is read-only; time moves only
// while the caller sleeps.
struct FakeMove {
    std::vector<MoveResult> answers;
    bool readOnly = false;
    bool attributeLocked = false; // the read-only attribute cannot be changed

    int attempts = 0;
    std::vector<std::chrono::milliseconds> sleeps;
    std::chrono::steady_clock::time_point clock{};

    MoveSteps steps() {
        return {
            [this] {
                const size_t next = std::min<size_t>(size_t(attempts), answers.size() - 1);
                ++attempts;
                return readOnly ? MoveResult::AccessDenied : answers[next];
            },
            [this] { return readOnly; },
            [this](bool value) {
                if (attributeLocked) {
                    return false;
                }
                readOnly = value;
                return true;
            },
            [this](std::chrono::milliseconds wait) {
                sleeps.push_back(wait);
                clock += wait;
            },
            [this] { return clock; },
        };
    }
    std::chrono::milliseconds slept() const { return std::accumulate(sleeps.begin(), sleeps.end(), 0ms); }
};

} // namespace

TEST(DurableFileRules, AMoveHeldUpForAMomentIsTriedAgainForABoundedTime) {
    using R = MoveResult;
    struct Case {
        const char* what;
        std::vector<R> answers;
        bool moved;
        int attempts;
        std::vector<std::chrono::milliseconds> sleeps;
    };
    const std::vector<Case> cases{
        {"moved at once", {R::Done}, true, 1, {}},
        {"held by a scanner for a moment", {R::Sharing, R::Sharing, R::Sharing, R::Done}, true, 4, {5ms, 10ms, 20ms}},
        {"refused access for a moment", {R::AccessDenied, R::Sharing, R::Done}, true, 3, {5ms, 10ms}},
        {"another failure is final", {R::Sharing, R::Failed}, false, 2, {5ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMove fake{c.answers};
        EXPECT_EQ(moveRetrying(fake.steps()), c.moved);
        EXPECT_EQ(fake.attempts, c.attempts);
        EXPECT_EQ(fake.sleeps, c.sleeps);
    }

    // Held for good: the move gives up once the limit has passed since the first refusal, and
    // never waits longer than the longest wait at a time.
    for (const R held : {R::Sharing, R::AccessDenied}) {
        FakeMove fake{{held}};
        EXPECT_FALSE(moveRetrying(fake.steps()));
        EXPECT_EQ(fake.slept(), kMoveRetryLimit);
        ASSERT_FALSE(fake.sleeps.empty());
        EXPECT_LE(*std::max_element(fake.sleeps.begin(), fake.sleeps.end()), kMoveLongestWait);
        EXPECT_EQ(fake.attempts, int(fake.sleeps.size()) + 1);
    }
}

TEST(DurableFileRules, AReadOnlyTargetIsClearedForTheMoveAndKeptWhenTheMoveFails) {
    using R = MoveResult;
    {
        SCOPED_TRACE("read-only: cleared, then moved at once");
        FakeMove fake{{R::Done}, true};
        EXPECT_TRUE(moveRetrying(fake.steps()));
        EXPECT_EQ(fake.attempts, 2);
        EXPECT_TRUE(fake.sleeps.empty());
    }
    {
        SCOPED_TRACE("read-only and held for good: the attribute is set again");
        FakeMove fake{{R::Sharing}, true};
        EXPECT_FALSE(moveRetrying(fake.steps()));
        EXPECT_TRUE(fake.readOnly);
        EXPECT_EQ(fake.slept(), kMoveRetryLimit);
    }
    {
        SCOPED_TRACE("read-only and the attribute cannot be cleared");
        FakeMove fake{{R::Done}, true, true};
        EXPECT_FALSE(moveRetrying(fake.steps()));
        EXPECT_TRUE(fake.readOnly);
        EXPECT_EQ(fake.slept(), kMoveRetryLimit);
    }
}
