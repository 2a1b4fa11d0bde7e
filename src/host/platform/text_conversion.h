#pragma once

// UTF-16 to UTF-8 for the launch arguments. Free of Qt and of the Windows API: the same code
// runs on Windows and in the tests here.

#include <cstddef>
#include <string>
#include <string_view>

// At most this many UTF-16 units of one text are converted.
inline constexpr std::size_t kMaxWideTextUnits = 32767;

// A NUL-terminated UTF-16 text (or null) as UTF-8. Only the first kMaxWideTextUnits units are
// looked at. A null or empty text, or one that is not valid UTF-16 (an unpaired surrogate,
// also one left by the cut), gives "".
std::string WideToUtf8(const char16_t* text);
#if defined(_WIN32)
std::string WideToUtf8(const wchar_t* text);
#endif

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
