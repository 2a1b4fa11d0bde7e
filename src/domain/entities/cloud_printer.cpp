#include "domain/entities/cloud_printer.h"

#include "core/foundation/app_failure.h"
#include "core/foundation/hex_digit.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

QString code(CloudPrinterProvider provider) {
    switch (provider) {
    case CloudPrinterProvider::xprinter:
        return QStringLiteral("XPRINTER");
    case CloudPrinterProvider::feie:
        return QStringLiteral("FEIE");
    }
    return {};
}

QString label(CloudPrinterProvider provider) {
    switch (provider) {
    case CloudPrinterProvider::xprinter:
        return QStringLiteral("芯烨云");
    case CloudPrinterProvider::feie:
        return QStringLiteral("飞鹅云");
    }
    return {};
}

std::optional<CloudPrinterProvider> cloudPrinterProviderFromCode(const QString& wireCode) {
    for (CloudPrinterProvider provider : kCloudPrinterProviders) {
        if (code(provider) == wireCode) {
            return provider;
        }
    }
    return std::nullopt;
}

namespace {

constexpr qsizetype kMaxLabelLength = 2048;

// A serial number: 6 to 64 ASCII letters, digits, "_" and "-" (leading zeros are part of it).
const QRegularExpression& snPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{6,64}")));
    return pattern;
}

const QRegularExpression& feiePattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([A-Za-z0-9_-]{6,64}):([A-Za-z0-9]{4,64})")));
    return pattern;
}

// A key word in any letter case, ":" or "=", optional blanks, the serial number (whose letters
// keep their case).
const QRegularExpression& keywordPattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(
            QStringLiteral("(?i:sn|printerSn|deviceSn|serialNo|serialNumber)[:=]\\s*([A-Za-z0-9_-]{6,64})")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// "http" or "https" in any ASCII letter case, then ":".
bool isWebLink(const QString& text) {
    QString scheme = text.left(6);
    for (QChar& c : scheme) {
        if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return scheme.startsWith(u"http:") || scheme.startsWith(u"https:");
}

bool isLabelKey(const QString& name) {
    const QString lower = name.toLower();
    return lower == u"sn" || lower == u"printersn" || lower == u"devicesn" || lower == u"serialno" ||
           lower == u"serialnumber";
}

// One member of a JSON object or one parameter of a query: its name and its value when that is
// a text.
struct LabelMember {
    QString name;
    std::optional<QString> text;
};

// The serial number that the members name: none when no member is a label key; every label
// member must hold a text, and all of them the same one once trimmed.
std::optional<QString> labelValue(const std::vector<LabelMember>& members) {
    std::optional<QString> candidate;
    bool differs = false;
    bool found = false;
    for (const LabelMember& member : members) {
        if (!isLabelKey(member.name)) {
            continue;
        }
        found = true;
        if (!member.text) {
            throw AppFailure(kLabelSnNotTextText);
        }
        const QString value = member.text->trimmed();
        if (!candidate) {
            candidate = value;
        } else if (*candidate != value) {
            differs = true;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    if (differs) {
        throw AppFailure(kLabelDifferentSnText);
    }
    return candidate;
}

// Collects the top-level members of a JSON object as the parser meets them, repeated names
// included (a label that names its serial number twice must name the same one), without building
// the document.
class TopLevelMembers {
public:
    using Json = nlohmann::json;

    std::vector<LabelMember> members;

    bool null() { return value(std::nullopt); }
    bool boolean(bool) { return value(std::nullopt); }
    bool number_integer(Json::number_integer_t) { return value(std::nullopt); }
    bool number_unsigned(Json::number_unsigned_t) { return value(std::nullopt); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(std::nullopt); }
    bool string(Json::string_t& text) { return value(QString::fromStdString(text)); }
    bool binary(Json::binary_t&) { return value(std::nullopt); }
    bool start_object(std::size_t) {
        value(std::nullopt);
        ++depth_;
        return true;
    }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) {
        value(std::nullopt);
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 1) {
            pendingKey_ = QString::fromStdString(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool value(std::optional<QString> text) {
        if (depth_ == 1 && pendingKey_) {
            members.push_back(LabelMember{std::move(*pendingKey_), std::move(text)});
            pendingKey_.reset();
        }
        return true;
    }

    int depth_ = 0;
    std::optional<QString> pendingKey_;
};

// A label that names one member twice is ambiguous (a JSON reader would keep only one of them).
void throwOnRepeatedNames(const std::vector<LabelMember>& members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (std::size_t j = i + 1; j < members.size(); ++j) {
            if (members[i].name == members[j].name) {
                throw AppFailure(kLabelRepeatedFieldText);
            }
        }
    }
}

// The candidate of a JSON label (the text begins with "{").
std::optional<QString> jsonCandidate(const QString& text) {
    TopLevelMembers reader;
    bool parsed = false;
    try {
        const std::string bytes = text.toStdString();
        parsed = nlohmann::json::sax_parse(bytes, &reader);
    } catch (const nlohmann::json::exception&) {
        parsed = false;
    }
    if (!parsed) {
        throw AppFailure(kXprinterJsonText);
    }
    throwOnRepeatedNames(reader.members);
    return labelValue(reader.members);
}

// Decodes one key or value of a query: "%" and two hexadecimal digits make a byte ("+" stays
// "+"), and the bytes must be UTF-8. None when it cannot be decoded.
std::optional<QString> decodeQueryComponent(QStringView raw) {
    const QByteArray bytes = raw.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '%') {
            if (i + 2 >= bytes.size()) {
                return std::nullopt;
            }
            const int high = hexDigitValue(uchar(bytes[i + 1]));
            const int low = hexDigitValue(uchar(bytes[i + 2]));
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            decoded.append(char(high * 16 + low));
            i += 2;
        } else {
            decoded.append(c);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(decoded);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The candidate of a link label: the serial number its query names. The path is not read.
std::optional<QString> linkCandidate(const QString& text) {
    QStringView rest(text);
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        rest = rest.left(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    std::vector<LabelMember> parameters;
    if (question >= 0) {
        for (QStringView pair : rest.mid(question + 1).split(u'&')) {
            if (pair.isEmpty()) {
                continue;
            }
            const qsizetype equals = pair.indexOf(u'=');
            const auto name = decodeQueryComponent(equals >= 0 ? pair.left(equals) : pair);
            const auto value = decodeQueryComponent(equals >= 0 ? pair.mid(equals + 1) : QStringView());
            if (!name || !value) {
                throw AppFailure(kLabelLinkText);
            }
            parameters.push_back(LabelMember{*name, *value});
        }
    }
    throwOnRepeatedNames(parameters);
    return labelValue(parameters);
}

// The candidate of a plain text: the whole text when it is a serial number, else the serial
// number after a key word.
std::optional<QString> textCandidate(const QString& text) {
    if (snPattern().match(text).hasMatch()) {
        return text;
    }
    const QRegularExpressionMatch match = keywordPattern().match(text);
    if (match.hasMatch()) {
        return match.captured(1);
    }
    return std::nullopt;
}

} // namespace

PrinterCredentials PrinterCredentials::parse(CloudPrinterProvider provider, const QString& text) {
    const QString label = text.trimmed();
    if (label.isEmpty() || label.size() > kMaxLabelLength || label.contains(u'\r') || label.contains(u'\n')) {
        throw AppFailure(kLabelIncompleteText);
    }
    if (provider == CloudPrinterProvider::feie) {
        const QRegularExpressionMatch match = feiePattern().match(label);
        if (!match.hasMatch()) {
            throw AppFailure(kFeieLabelText);
        }
        return PrinterCredentials{match.captured(1), match.captured(2)};
    }
    std::optional<QString> candidate;
    if (label.startsWith(u'{')) {
        candidate = jsonCandidate(label);
    } else if (isWebLink(label)) {
        candidate = linkCandidate(label);
    } else {
        candidate = textCandidate(label);
    }
    if (!candidate || !snPattern().match(*candidate).hasMatch()) {
        throw AppFailure(kXprinterNoSnText);
    }
    return PrinterCredentials{*candidate, std::nullopt};
}
