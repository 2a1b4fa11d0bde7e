#pragma once

// The decisions of durable_file that do not depend on the platform: how a temporary file is
// named and who wrote it. Both halves (POSIX and Windows) take them from here, and the tests run
// them on any platform; the calls into the operating system stay in durable_file_posix.cpp and
// durable_file_win32.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace durable_file {

// The temporary file replaceFile writes beside `target` (a path or a bare file name):
// "<target>.tmp-<process id>-<stamp>-<count>", the three numbers in decimal.
std::string temporaryName(std::string_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count);
std::wstring temporaryName(std::wstring_view target, std::uint64_t process, std::uint64_t stamp, std::uint64_t count);

// The process id in `name` when `name` is exactly a temporary name of `target` as
// temporaryName makes it (three numbers of decimal digits, without sign or leading zero, that
// fit 64 bits; a process id above zero); nothing for any other name.
std::optional<std::uint64_t> temporaryOwner(std::string_view name, std::string_view target);
std::optional<std::uint64_t> temporaryOwner(std::wstring_view name, std::wstring_view target);

} // namespace durable_file
