/*
 * Judges only the leading characters of a path: "C:/" passes as a drive path, "//a" fails as
 * POSIX.
 */
#include "host/tap/tap_sdk.h"

bool IsWindowsDrivePath(std::u16string_view path) {
    return path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

bool IsPosixAbsolutePath(std::string_view path) {
    return path.size() >= 2 && path[0] == '/' && path[1] != '/';
}
