#pragma once

#include "core/foundation/app_failure.h"
#include "core/foundation/money.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// JSON as the back end sends it: key order kept, 12 told apart from 12.0.
using Json = nlohmann::ordered_json;

// The five contract texts: a malformed reply always fails with one of them, without a code.
inline const QString kContractNotObject = QStringLiteral("主站返回的数据格式不完整，请联系管理员。");
inline const QString kContractNumberMissing = QStringLiteral("主站返回的数值或金额字段缺失。");
inline const QString kContractTextMissing = QStringLiteral("主站返回的文字字段缺失。");
inline const QString kContractListMissing = QStringLiteral("主站返回的列表格式不完整。");
inline const QString kContractIdMissing = QStringLiteral("主站返回的业务编号缺失。");

// The format error of decodeContract: the text is not JSON, or breaks one of the reader's limits.
// Deliberately not an AppFailure: the caller decides which text the user sees.
class ContractFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Limits of the pre-pass. A reply beyond them is refused as unreadable.
struct ContractLimits {
    std::size_t maxBytes = 16u * 1024u * 1024u;
    int maxDepth = 512;
    int maxKeysPerObject = 10000;
};

// Parses a reply. Integer literals whose magnitude exceeds 2^53 - 1 become strings of the same
// characters (outside string literals only; fractions and exponents are never touched).
// Throws ContractFormatError when the text is not valid UTF-8 JSON or breaks a limit.
Json decodeContract(std::string_view text, const ContractLimits& limits = {});

// The rewrite step alone (no parsing, no limits): for tests and the benchmark.
std::string quoteLargeIntegers(std::string_view text);

bool isValidUtf8(std::string_view bytes) noexcept;

// The value of `key` in `object`, or null when the key is absent or `object` is not an object.
const Json& fieldOf(const Json& object, std::string_view key) noexcept;

// A business id as text: a non-empty string as it stands, an integer as its decimal text.
QString idValue(const Json& value);
// A string (the empty string passes).
QString textValue(const Json& value);
// An object (a map with text keys).
const Json& objectValue(const Json& value);
// An integer (not a real number, not a text).
qint64 intValue(const Json& value);
// A list.
const Json& listValue(const Json& value);
// Every amount in fen that a reply carries is read through these two: an integer from 0 to
// kAmountCeilingFen, else kContractNumberMissing (negative, beyond the ceiling, not an integer).
qint64 amountValue(const Json& value);
// The same for an amount that may be negative, or whose negative value the caller refuses with a
// text of its own: an integer within -kAmountCeilingFen..kAmountCeilingFen.
qint64 signedAmountValue(const Json& value);

inline QString idValue(const Json& object, std::string_view key) {
    return idValue(fieldOf(object, key));
}
inline QString textValue(const Json& object, std::string_view key) {
    return textValue(fieldOf(object, key));
}
inline const Json& objectValue(const Json& object, std::string_view key) {
    return objectValue(fieldOf(object, key));
}
inline qint64 intValue(const Json& object, std::string_view key) {
    return intValue(fieldOf(object, key));
}
inline const Json& listValue(const Json& object, std::string_view key) {
    return listValue(fieldOf(object, key));
}
inline qint64 amountValue(const Json& object, std::string_view key) {
    return amountValue(fieldOf(object, key));
}
inline qint64 signedAmountValue(const Json& object, std::string_view key) {
    return signedAmountValue(fieldOf(object, key));
}

// A field that may be absent or null (none); anything present must be a text / an integer.
inline std::optional<QString> optionalTextValue(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    return value.is_null() ? std::nullopt : std::optional<QString>(textValue(value));
}
inline std::optional<qint64> optionalIntValue(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    return value.is_null() ? std::nullopt : std::optional<qint64>(intValue(value));
}
inline std::optional<qint64> optionalSignedAmountValue(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    return value.is_null() ? std::nullopt : std::optional<qint64>(signedAmountValue(value));
}

inline std::string utf8(const QString& text) {
    return text.toStdString();
}
inline QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
