/*
 * Builds the names of temporary files, reads the process id back out of them, and runs the retry
 * loop for a refused move. The narrow and wide overloads forward to the same templates, so both
 * platforms share one format. temporaryOwnerOf undoes what temporaryNameOf writes, and a change to
 * one needs the same change in the other. moveRetrying touches files and the clock only through
 * the steps it is given.
 */
#include "data/storage/durable_file_rules.h"

#include <algorithm>
#include <limits>

namespace durable_file {

namespace {

// Spelled out by character so that one definition serves both char and wchar_t, and so that no
// closing zero gets into the name or the comparison.
template <typename Char> constexpr Char kMarker[] = {'.', 't', 'm', 'p', '-'};

template <typename Char> void appendNumber(std::basic_string<Char>& text, std::uint64_t number) {
    // Room enough: the largest 64-bit number, 18446744073709551615, has 20 digits.
    Char digits[20];
    size_t count = 0;
    // Digits come out last first: 305 is stored as 5, 0, 3 and then appended backwards. The test
    // stands at the end so that zero still writes "0".
    do {
        digits[count++] = static_cast<Char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0) {
        text += digits[--count];
    }
}

template <typename Char>
std::basic_string<Char> temporaryNameOf(std::basic_string_view<Char> target, std::uint64_t process, std::uint64_t stamp,
                                        std::uint64_t count) {
    std::basic_string<Char> name(target);
    name.append(std::begin(kMarker<Char>), std::end(kMarker<Char>));
    appendNumber(name, process);
    name += Char('-');
    appendNumber(name, stamp);
    name += Char('-');
    appendNumber(name, count);
    return name;
}

// Reads a number as appendNumber writes it from the start of `text`, up to `end` (a character
// that must follow it, or 0: the end of the text), and drops it with that character.
template <typename Char> std::optional<std::uint64_t> takeNumber(std::basic_string_view<Char>& text, Char end) {
    size_t length = 0;
    std::uint64_t number = 0;
    while (length < text.size() && text[length] >= Char('0') && text[length] <= Char('9')) {
        const auto digit = static_cast<std::uint64_t>(text[length] - Char('0'));
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. With
        // 1844674407370955161 read so far, a next digit of 5 just fits and a 6 is refused.
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        number = number * 10 + digit;
        ++length;
    }
    // Refuses an empty number and a leading zero, neither of which appendNumber writes: "0"
    // passes, "007" does not.
    if (length == 0 || (length > 1 && text[0] == Char('0'))) {
        return std::nullopt;
    }
    // From here a refusal leaves `text` already shortened, so the caller must give up on the name
    // and not parse on.
    text.remove_prefix(length);
    if (end != Char(0)) {
        if (text.empty() || text[0] != end) {
            return std::nullopt;
        }
        text.remove_prefix(1);
    } else if (!text.empty()) {
        return std::nullopt;
    }
    return number;
}

template <typename Char>
std::optional<std::uint64_t> temporaryOwnerOf(std::basic_string_view<Char> name, std::basic_string_view<Char> target) {
    const std::basic_string_view<Char> marker(kMarker<Char>, std::size(kMarker<Char>));
    // The order matters: substr throws when it starts past the end, and the first comparison has
    // already turned away any name shorter than the target.
    if (target.empty() || name.substr(0, target.size()) != target ||
        name.substr(target.size(), marker.size()) != marker) {
        return std::nullopt;
    }
    name.remove_prefix(target.size() + marker.size());
    const std::optional<std::uint64_t> process = takeNumber(name, Char('-'));
    // The calls run from left to right, each taking its number off the front. For target "a.json",
    // the name "a.json.tmp-12-34-5" gives 12, while "a.json.tmp-12-34-5x" gives nothing because
    // text is left over.
    if (!process || *process == 0 || !takeNumber(name, Char('-')) || !takeNumber(name, Char(0))) {
        return std::nullopt;
    }
    return process;
}

} // namespace

std::string temporaryName(std::string_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count) {
    return temporaryNameOf(target, process, stamp, count);
}

std::wstring temporaryName(std::wstring_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count) {
    return temporaryNameOf(target, process, stamp, count);
}

std::optional<std::uint64_t> temporaryOwner(std::string_view name, std::string_view target) {
    return temporaryOwnerOf(name, target);
}

std::optional<std::uint64_t> temporaryOwner(std::wstring_view name, std::wstring_view target) {
    return temporaryOwnerOf(name, target);
}

bool moveRetrying(const MoveSteps& steps) {
    std::optional<std::chrono::steady_clock::time_point> firstRefusal;
    std::chrono::milliseconds wait = kMoveFirstWait;
    bool clearedReadOnly = false;
    bool moved = false;
    while (true) {
        const MoveResult result = steps.move();
        if (result == MoveResult::Done) {
            moved = true;
            break;
        }
        if (result == MoveResult::Failed) {
            break;
        }
        // Tried at once, without a wait and without starting the clock. The flag lets the
        // attribute be cleared only once, so a move still denied afterwards goes on to the timed
        // waits; if clearing fails, it is tried again after the next denial.
        if (result == MoveResult::AccessDenied && !clearedReadOnly && steps.targetIsReadOnly()) {
            // Replacing the file is what the caller asked for; the attribute only stands in the way.
            if (steps.setTargetReadOnly(false)) {
                clearedReadOnly = true;
                continue;
            }
        }
        const auto now = steps.now();
        if (!firstRefusal) {
            firstRefusal = now;
        }
        // Whole milliseconds only: a remainder under one counts as none and ends the loop.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*firstRefusal + kMoveRetryLimit - now);
        if (left <= std::chrono::milliseconds::zero()) {
            break;
        }
        // Waits run 5, 10, 20, 40, 80, then 100 ms. The last one is cut to the time left, so one
        // more move is tried at about the limit.
        steps.sleep(std::min(wait, left));
        wait = std::min(wait * 2, kMoveLongestWait);
    }
    // Only after a failure: once the move is done, the target is the new file, which never had the
    // attribute cleared.
    if (!moved && clearedReadOnly) {
        steps.setTargetReadOnly(true);
    }
    return moved;
}

} // namespace durable_file
