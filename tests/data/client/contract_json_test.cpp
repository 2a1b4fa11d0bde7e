/*
 * Checks the decoder that turns reply text into Json and the helpers that read single values from
 * it. decodeContract puts integers beyond 2^53 - 1 in quotes so that large ids keep their digits,
 * and text that is malformed or breaks a limit ends in ContractFormatError. The helpers look up a
 * key in the decoded value and throw AppFailure with a fixed text when the type does not fit. The
 * last test compares the decoder with nlohmann on thousands of mutated texts.
 */
#include "data/dto/contract_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {
// Runs the action at once and returns a copy of its AppFailure. Another exception passes through,
// and an action that succeeds raises runtime_error, so a failure that did not come fails the test.
AppFailure failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppFailure& failure) {
        return failure;
    }
    throw std::runtime_error("no AppFailure");
}
} // namespace

TEST(DecodeContract, QuotesOnlyIntegersBeyondTheSafeRange) {
    // The id has to become text, since a double would round it. The digits in note are already
    // inside a string, and 1e30 and big are floats, which stay numbers whatever their size.
    const Json value = decodeContract(
        R"({"id": 12345678901234567890, "amount": 150, "rate": 1e30, "note": "12345678901234567890", "big": 123456789012345678901234.5})");
    EXPECT_TRUE(value["id"].is_string());
    EXPECT_EQ(value["id"].get<std::string>(), "12345678901234567890");
    EXPECT_TRUE(value["amount"].is_number_integer());
    EXPECT_EQ(value["amount"].get<qint64>(), 150);
    EXPECT_TRUE(value["rate"].is_number_float());
    EXPECT_EQ(value["note"].get<std::string>(), "12345678901234567890");
    EXPECT_TRUE(value["big"].is_number_float());
    // Keys keep their order.
    EXPECT_EQ(value.begin().key(), "id");
}

TEST(DecodeContract, BoundaryOfTheSafeRange) {
    const Json value = decodeContract(
        "[9007199254740991, -9007199254740991, 9007199254740992, -9007199254740992]");
    EXPECT_EQ(value[0].get<qint64>(), 9007199254740991);
    EXPECT_EQ(value[1].get<qint64>(), -9007199254740991);
    EXPECT_EQ(value[2].get<std::string>(), "9007199254740992");
    EXPECT_EQ(value[3].get<std::string>(), "-9007199254740992");
    EXPECT_EQ(idValue(value[3]), QStringLiteral("-9007199254740992"));
    // Leading zeros do not count towards the magnitude (and are not JSON anyway).
    EXPECT_EQ(quoteLargeIntegers("0009007199254740991"), "0009007199254740991");
}

TEST(DecodeContract, EscapedQuoteKeepsTheStringOpen) {
    // A scanner that took the escaped quote for the end of the string would see the digits after
    // it as a number and put quotes inside the note.
    const std::string text = R"({"note": "say \"12345678901234567890 loud", "n": 12345678901234567890})";
    const Json value = decodeContract(text);
    EXPECT_EQ(value["note"].get<std::string>(), "say \"12345678901234567890 loud");
    EXPECT_EQ(value["n"].get<std::string>(), "12345678901234567890");
}

TEST(DecodeContract, RefusesWhatIsNotJsonOrBreaksALimit) {
    // std::string keeps the NUL: 18 counts the ten bytes of the object, the NUL and the seven of
    // garbage. In the UTF-8 rows, 28 is no continuation byte after C3, C0 AF is a two-byte form of
    // a slash, and ED A0 80 encodes U+D800. 1e400 is past the range of a double.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "<html>502</html>"},
        {"truncated", R"({"code": 0, "data": {"id": 1)"},
        {"unterminated string", R"({"code": "abc)"},
        {"NUL outside a string", std::string("{\"code\":0}\0garbage", 18)},
        {"broken UTF-8", "{\"msg\":\"\xC3\x28\"}"},
        {"overlong UTF-8", "{\"msg\":\"\xC0\xAF\"}"},
        {"surrogate in UTF-8", "{\"msg\":\"\xED\xA0\x80\"}"},
        {"number overflow", "[1e400]"},
        {"too deep", std::string(513, '[') + std::string(513, ']')},
        {"empty", ""},
    };
    for (const auto& [label, text] : cases) {
        EXPECT_THROW(decodeContract(text), ContractFormatError) << label;
    }
    // 512 levels are the deepest nesting accepted; the 513 above are one too many.
    EXPECT_NO_THROW(decodeContract(std::string(512, '[') + std::string(512, ']')));
}

TEST(DecodeContract, LimitsKeysPerObjectAndSize) {
    auto objectWithKeys = [](int count) {
        std::string text = "{";
        for (int i = 0; i < count; ++i) {
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        }
        return text + "}";
    };
    EXPECT_NO_THROW(decodeContract(objectWithKeys(10000)));
    EXPECT_THROW(decodeContract(objectWithKeys(10001)), ContractFormatError);
    // Many keys spread over many objects are fine.
    std::string list = "[";
    // 20 objects of 1000 keys hold 20000 in all, twice the limit for one object, so the count has
    // to start anew with each.
    for (int i = 0; i < 20; ++i) {
        list += (i ? "," : "") + objectWithKeys(1000);
    }
    EXPECT_NO_THROW(decodeContract(list + "]"));

    // The text is valid JSON and 13 bytes long, so the limit of 10 bytes is the sole reason to
    // refuse it.
    ContractLimits small;
    small.maxBytes = 10;
    EXPECT_THROW(decodeContract("[1,2,3,4,5,6]", small), ContractFormatError);
}

TEST(ContractHelpers, IdTextObjectIntList) {
    const Json value = decodeContract(
        R"({"s": "A1", "empty": "", "zero": 0, "neg": -5, "real": 12.0, "flag": true, "list": [], "map": {}, "null": null})");
    EXPECT_EQ(idValue(value, "s"), QStringLiteral("A1"));
    EXPECT_EQ(idValue(value, "zero"), QStringLiteral("0"));
    EXPECT_EQ(idValue(value, "neg"), QStringLiteral("-5"));
    // An id is a non-empty text or an integer. 12.0 is a float even though its fraction is zero,
    // and a wrong type, null and an absent key give the same text.
    for (const char* key : {"empty", "real", "flag", "list", "map", "null", "absent"}) {
        const AppFailure failure = failureOf([&] { idValue(value, key); });
        EXPECT_EQ(failure.message(), kContractIdMissing) << key;
        EXPECT_FALSE(failure.code().has_value());
    }
    // Unlike an id, a text may be empty.
    EXPECT_EQ(textValue(value, "empty"), QString());
    EXPECT_EQ(failureOf([&] { textValue(value, "zero"); }).message(), kContractTextMissing);
    EXPECT_EQ(failureOf([&] { objectValue(value, "list"); }).message(), kContractNotObject);
    EXPECT_NO_THROW(objectValue(value, "map"));
    EXPECT_EQ(intValue(value, "neg"), -5);
    EXPECT_EQ(failureOf([&] { intValue(value, "real"); }).message(), kContractNumberMissing);
    EXPECT_EQ(failureOf([&] { intValue(value, "s"); }).message(), kContractNumberMissing);
    EXPECT_EQ(failureOf([&] { listValue(value, "map"); }).message(), kContractListMissing);
    EXPECT_NO_THROW(listValue(value, "list"));
}

// Every amount is read as an integer between 0 (or minus the ceiling, for a signed one) and the
// ceiling of ¥100,000,000; anything else is the contract's amount text. 2^53 arrives as a text.
TEST(ContractHelpers, AmountsWithinTheCeiling) {
    const Json reply = decodeContract(R"({"zero": 0, "ceiling": 10000000000, "past": 10000000001, "minusOne": -1,
        "minusCeiling": -10000000000, "minusPast": -10000000001, "exact": 9007199254740991, "beyond": 9007199254740992,
        "real": 150.0, "text": "150", "null": null})");
    // An empty optional stands for a refusal, so one table can hold both amounts and failures.
    const std::optional<qint64> refused;
    struct Case {
        const char* key;
        std::optional<qint64> amount;
        std::optional<qint64> signedAmount;
    };
    const Case cases[] = {
        {"zero", 0, 0},           {"ceiling", kAmountCeilingFen, kAmountCeilingFen},
        {"past", refused, refused}, {"minusOne", refused, -1},
        {"minusCeiling", refused, -kAmountCeilingFen}, {"minusPast", refused, refused},
        {"exact", refused, refused}, {"beyond", refused, refused},
        {"real", refused, refused}, {"text", refused, refused},
        {"null", refused, refused}, {"absent", refused, refused},
    };
    // Turns the reader's AppFailure into an empty optional, checking its text on the way, so that
    // both outcomes compare with the table directly.
    const auto read = [](const std::function<qint64()>& reader) -> std::optional<qint64> {
        try {
            return reader();
        } catch (const AppFailure& failure) {
            EXPECT_EQ(failure.message(), kContractNumberMissing);
            EXPECT_FALSE(failure.code().has_value());
            return std::nullopt;
        }
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read([&] { return amountValue(reply, c.key); }), c.amount) << c.key;
        EXPECT_EQ(read([&] { return signedAmountValue(reply, c.key); }), c.signedAmount) << c.key;
    }
    // Null is an empty optional here, where signedAmountValue throws for the same key.
    EXPECT_EQ(optionalSignedAmountValue(reply, "null"), std::nullopt);
    EXPECT_EQ(optionalSignedAmountValue(reply, "minusOne"), -1);
}

namespace {
// True when no integer in `value` lies beyond 2^53 - 1 in magnitude.
bool integersAreSafe(const Json& value) {
    constexpr qint64 kSafe = 9007199254740991;
    // Unsigned comes first because is_number_integer is true for it as well. Read as qint64,
    // 18446744073709551615 would turn into -1 and pass as safe.
    if (value.is_number_unsigned()) {
        return value.get<quint64>() <= quint64(kSafe);
    }
    if (value.is_number_integer()) {
        const qint64 n = value.get<qint64>();
        return n <= kSafe && n >= -kSafe;
    }
    if (value.is_structured()) {
        return std::all_of(value.begin(), value.end(), [](const Json& item) { return integersAreSafe(item); });
    }
    return true;
}
} // namespace

// Random and mutated input never escapes as anything but ContractFormatError. What the reader
// accepts is exactly what nlohmann reads from the rewritten text, with no unsafe integer left;
// and what nlohmann accepts (these inputs stay far inside the limits), the reader accepts too,
// unless it holds a NUL byte, where nlohmann stops reading.
TEST(DecodeContract, RandomInputIsRefusedCleanlyOrReadExactly) {
    // The fixed seed makes a failing round repeatable: mt19937 gives the same sequence on each
    // platform.
    std::mt19937 random(20261216);
    const std::string seeds[] = {
        R"({"code":0,"msg":"","data":{"id":12345678901234567890,"list":[1,-2.5e3,"x\"y",null,true]}})",
        R"([{"a":{"b":[[[]]]}},"中文",-0,1E+2])",
    };
    // NUL and stray non-ASCII bytes belong to the set. sizeof also counts the terminating NUL,
    // which the - 1 below leaves out.
    const char alphabet[] = "{}[]\",:\\-+.eE0123456789 abtrunfls\x00\xC3\xA9\xFF";
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[round % 2];
        const int edits = 1 + int(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + at, c);
                break;
            default:
                text.erase(at, 1);
            }
        }
        std::optional<Json> read;
        try {
            read = decodeContract(text);
        } catch (const ContractFormatError&) {
        }
        if (read) {
            ++accepted;
            // The reference is nlohmann's own reading of the rewritten text; if that threw, the
            // test would fail as well.
            EXPECT_EQ(*read, Json::parse(quoteLargeIntegers(text))) << text;
            EXPECT_TRUE(integersAreSafe(*read)) << text;
        } else if (text.find('\0') == std::string::npos) {
            EXPECT_FALSE(Json::accept(text)) << "refused what nlohmann reads: " << text;
        }
    }
    // The mutations leave enough valid JSON for the first oracle to be tried.
    EXPECT_GT(accepted, 1000);
}
