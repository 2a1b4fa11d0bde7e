/*
 * Converts UTF-16 to UTF-8 and checks UTF-8 byte sequences, keeping no state between calls. The
 * conversion first measures the text, then joins surrogate pairs into code points and has each one
 * encoded into the output. The check decodes on its own and shares no code with the encoder.
 */
#include "host/platform/text_conversion.h"

#include <cstdint>

namespace {

// Picks the shortest form by range and does not test the value, so callers must pass no
// surrogates. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::string WideToUtf8(const char16_t* text) {
    if (text == nullptr) {
        return {};
    }
    std::size_t length = 0;
    // The limit is tested first, so no unit at or beyond it is read.
    while (length < kMaxWideTextUnits && text[length] != 0) {
        ++length;
    }
    std::string out;
    // Three bytes per unit is enough: a single unit needs at most three, a pair four.
    out.reserve(length * 3);
    for (std::size_t index = 0; index < length; ++index) {
        const char16_t unit = text[index];
        if (isHighSurrogate(unit)) {
            // A high surrogate as the last counted unit fails here too, before its successor is
            // read.
            if (index + 1 >= length || !isLowSurrogate(text[index + 1])) {
                return {};
            }
            const char16_t low = text[++index];
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");
std::string WideToUtf8(const wchar_t* text) { return WideToUtf8(reinterpret_cast<const char16_t*>(text)); }
#endif

bool IsValidUtf8(std::string_view bytes) {
    std::size_t index = 0;
    while (index < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[index]);
        std::size_t extra = 0;
        std::uint32_t code_point = 0;
        if (lead < 0x80) {
            ++index;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code_point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code_point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code_point = lead & 0x07;
        } else {
            return false;
        }
        if (index + extra >= bytes.size()) {
            return false; // cut short
        }
        for (std::size_t offset = 1; offset <= extra; ++offset) {
            const auto next = static_cast<unsigned char>(bytes[index + offset]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code_point = (code_point << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0 and is overlong; ED A0 80 decodes to the surrogate D800.
        const bool overlong = (extra == 2 && code_point < 0x800) || (extra == 3 && code_point < 0x10000);
        const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
        if (overlong || surrogate || code_point > 0x10FFFF) {
            return false;
        }
        index += extra + 1;
    }
    return true;
}
