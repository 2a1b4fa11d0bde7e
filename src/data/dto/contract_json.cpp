/*
 * Decodes reply text in two stages and then reads typed values out of the result. decodeContract
 * checks size and UTF-8, lets rewrite scan the raw text once, and only then hands it to nlohmann's
 * parser; the scan comes first because parsing would already have turned the literals into numeric
 * types. The value readers work on the parsed tree: fieldOf yields null for whatever is absent,
 * and the type checks turn that null into an AppFailure. Nothing here keeps state between calls.
 */
#include "data/dto/contract_json.h"

#include <limits>
#include <vector>

namespace {

// Kept as text so that literals of any length can be compared without converting them and
// overflowing.
constexpr std::string_view kMaxSafeInteger = "9007199254740991";

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// True when the digits (no sign) stand for a value above 2^53 - 1.
bool exceedsSafeInteger(std::string_view digits) noexcept {
    std::size_t first = 0;
    // Leading zeros would distort the length comparison; the last digit stays, so "000" becomes
    // "0".
    while (first + 1 < digits.size() && digits[first] == '0') {
        ++first;
    }
    digits.remove_prefix(first);
    if (digits.size() != kMaxSafeInteger.size()) {
        return digits.size() > kMaxSafeInteger.size();
    }
    // With equal lengths, character order is numeric order: "9007199254740992" compares greater,
    // "9007199254740991" does not.
    return digits > kMaxSafeInteger;
}

// End (one past the closing quote) of the string literal that opens at `start`, or npos when
// it never closes. An item is a backslash with the next character, or any other character.
std::size_t stringLiteralEnd(std::string_view text, std::size_t start) noexcept {
    std::size_t i = start + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            return i + 1;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || text[i + 1] == '\n' || text[i + 1] == '\r') {
                return std::string_view::npos;
            }
            // Skipping the pair keeps an escaped quote from ending the literal: in "a\"1" the scan
            // goes on to the last quote.
            i += 2;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

// Where a number literal ends, and whether it had neither fraction nor exponent; only such
// integers can be quoted by rewrite.
struct NumberMatch {
    std::size_t end = 0;
    bool integer = false;
};

// Matches -?\d+(?:\.\d+)?(?:[eE][+-]?\d+)? at `start`; end == start when there is no match.
NumberMatch numberLiteral(std::string_view text, std::size_t start) noexcept {
    std::size_t i = start;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    if (i == digitsStart) {
        return {start, false};
    }
    bool integer = true;
    // A dot counts only with a digit after it: "12.5" matches whole as a non-integer, "12."
    // matches just "12".
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        integer = false;
        i += 2;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        // j looks ahead, and i moves only once a digit is found, so "1e+" matches just "1" and
        // stays an integer.
        if (j < text.size() && isDigit(text[j])) {
            integer = false;
            i = j;
            while (i < text.size() && isDigit(text[i])) {
                ++i;
            }
        }
    }
    return {i, integer};
}

// One pass: rewrites large integers and, when `limits` is given, enforces the reader's limits.
std::string rewrite(std::string_view text, const ContractLimits* limits) {
    std::string out;
    bool copying = false; // out holds text[0, copiedUpTo) plus rewrites once the first rewrite happens
    std::size_t copiedUpTo = 0;

    struct Level {
        bool object;
        int keys;
    };
    std::vector<Level> levels;

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = stringLiteralEnd(text, i);
            if (end == std::string_view::npos) {
                throw ContractFormatError("unterminated string literal");
            }
            // Jumping over the whole literal keeps digits, brackets and colons inside strings out
            // of the rewriting and the counts.
            i = end;
            continue;
        }
        if (c == '-' || isDigit(c)) {
            const NumberMatch match = numberLiteral(text, i);
            if (match.end == i) {
                // A lone minus is stepped over, or the loop would not advance.
                ++i;
                continue;
            }
            const std::string_view literal = text.substr(i, match.end - i);
            const std::string_view digits = literal.front() == '-' ? literal.substr(1) : literal;
            if (match.integer && exceedsSafeInteger(digits)) {
                if (!copying) {
                    out.reserve(text.size() + 16);
                    copying = true;
                }
                // Copies the untouched stretch before the literal, then the literal in quotes, so
                // {"id":9007199254740993} becomes {"id":"9007199254740993"}. A minus sign goes
                // inside the quotes.
                out.append(text.substr(copiedUpTo, i - copiedUpTo));
                out.push_back('"');
                out.append(literal);
                out.push_back('"');
                copiedUpTo = match.end;
            }
            i = match.end;
            continue;
        }
        if (limits) {
            switch (c) {
            case '{':
            case '[':
                levels.push_back({c == '{', 0});
                if (int(levels.size()) > limits->maxDepth) {
                    throw ContractFormatError("nested too deeply");
                }
                break;
            case '}':
            case ']':
                // The kinds are not matched, and a surplus closing bracket is ignored; the parser
                // that follows rejects such text.
                if (!levels.empty()) {
                    levels.pop_back();
                }
                break;
            case ':':
                // Outside strings, each colon directly inside an object stands for one key, so
                // repeated keys count too.
                if (!levels.empty() && levels.back().object && ++levels.back().keys > limits->maxKeysPerObject) {
                    throw ContractFormatError("too many keys in one object");
                }
                break;
            case '\0':
                // nlohmann's lexer takes a NUL for the end of input, so whatever followed it would
                // go unread.
                throw ContractFormatError("NUL byte outside a string");
            default:
                break;
            }
        }
        ++i;
    }
    if (!copying) {
        return std::string(text);
    }
    out.append(text.substr(copiedUpTo));
    return out;
}

} // namespace

// Builds the code point of each multi-byte sequence, since the lead byte alone cannot rule out
// overlong forms and surrogates. E2 82 AC gives 2, then 0x82, then 0x20AC, and passes. Empty input
// is valid.
bool isValidUtf8(std::string_view bytes) noexcept {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int codePoint = 0;
        // C0 and C1 could only start overlong forms of ASCII, so they fall to the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        if (i + std::size_t(extra) >= n) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
            (extra == 3 && (codePoint < 0x10000 || codePoint > 0x10FFFF))) {
            return false;
        }
        i += std::size_t(extra) + 1;
    }
    return true;
}

std::string quoteLargeIntegers(std::string_view text) { return rewrite(text, nullptr); }

Json decodeContract(std::string_view text, const ContractLimits& limits) {
    if (text.size() > limits.maxBytes) {
        throw ContractFormatError("reply too large");
    }
    if (!isValidUtf8(text)) {
        throw ContractFormatError("reply is not UTF-8");
    }
    const std::string rewritten = rewrite(text, &limits);
    try {
        return Json::parse(rewritten);
    } catch (const nlohmann::json::exception& error) {
        throw ContractFormatError(error.what());
    }
}

const Json& fieldOf(const Json& object, std::string_view key) noexcept {
    // Static, so the reference handed out for a missing field stays valid after the return.
    static const Json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

// Unsigned is tested before signed because is_number_integer holds for both. An empty string or a
// real number such as 12.0 falls through to the throw.
QString idValue(const Json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!text.empty()) {
            return QString::fromStdString(text);
        }
    } else if (value.is_number_unsigned()) {
        return QString::number(value.get<quint64>());
    } else if (value.is_number_integer()) {
        return QString::number(value.get<qint64>());
    }
    throw AppFailure(kContractIdMissing);
}

QString textValue(const Json& value) {
    if (!value.is_string()) {
        throw AppFailure(kContractTextMissing);
    }
    return QString::fromStdString(value.get_ref<const std::string&>());
}

const Json& objectValue(const Json& value) {
    if (!value.is_object()) {
        throw AppFailure(kContractNotObject);
    }
    return value;
}

qint64 intValue(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<quint64>();
        // A value from 2^63 up has no qint64 form and would turn negative in the cast below.
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max())) {
            throw AppFailure(kContractNumberMissing);
        }
        return qint64(unsignedValue);
    }
    if (!value.is_number_integer()) {
        throw AppFailure(kContractNumberMissing);
    }
    return value.get<qint64>();
}

namespace {
// Both bounds are inclusive, and a value out of range throws the same text as a non-integer.
qint64 checkedAmount(const Json& value, qint64 least) {
    const qint64 fen = intValue(value);
    if (fen < least || fen > kAmountCeilingFen) {
        throw AppFailure(kContractNumberMissing);
    }
    return fen;
}
} // namespace

qint64 amountValue(const Json& value) { return checkedAmount(value, 0); }

qint64 signedAmountValue(const Json& value) { return checkedAmount(value, -kAmountCeilingFen); }

const Json& listValue(const Json& value) {
    if (!value.is_array()) {
        throw AppFailure(kContractListMissing);
    }
    return value;
}
