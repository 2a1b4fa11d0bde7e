#include "data/repositories/preferences_ini.h"

#include "core/foundation/hex_digit.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

// QSettings ends its lines the way of the platform; it reads any line break.
#ifdef Q_OS_WIN
constexpr char kEol[] = "\r\n";
#else
constexpr char kEol[] = "\n";
#endif

// What QSettings (qsettings.cpp) counts as a blank between lines: space, tab and line breaks.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// One line of the file as QSettings splits it: leading blanks skipped; a ";" at its start makes
// a comment up to the end of the physical line, skipped with the blanks after it; a ";"
// elsewhere outside quotes ends the line; a line break inside quotes or after a backslash does
// not. `equals` is the first "=" outside quotes, or -1. `data` ends where the lines end (the
// section being read).
struct RawLine {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

bool nextLine(QByteArrayView data, qsizetype& position, RawLine& line) {
    const qsizetype size = data.size();
    qsizetype start = position;
    while (start < size && isBlank(data[start])) {
        ++start;
    }
    qsizetype equals = -1;
    bool quoted = false;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && equals < 0) {
                equals = i - 1;
            }
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                // "\r\n" and "\n\r" after a backslash count as one line break.
                if (i < size && isLineEnd(escaped) && isLineEnd(data[i]) && data[i] != escaped) {
                    ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !isLineEnd(data[i])) {
                    ++i;
                }
                while (i < size && isBlank(data[i])) {
                    ++i;
                }
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    position = i;
    line = {start, i - start, equals};
    return line.length > 0;
}

// A key as QSettings reads it: its UTF-8 decoded, then "\" stands for "/", and "%XX" and "%UXXXX"
// for a character, the digits read as QString::toUShort reads them (as QSettings does).
QString unescapedKey(QByteArrayView raw) {
    const QString decoded = QString::fromUtf8(raw);
    const qsizetype size = decoded.size();
    QString key;
    key.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == size - 1) {
            key += c;
            ++i;
            continue;
        }
        const bool wide = decoded[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort code =
            first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

// Keys are compared as QSettings compares them: by case on Linux, without it on Windows and macOS.
QString comparedKey(QString key) {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return key.toLower();
#else
    return key;
#endif
}

// A key in the form QSettings writes it.
QByteArray escapedKey(const QString& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray raw;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            raw += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            raw += char(c);
        } else if (c <= 0xFF) {
            raw += '%';
            raw += kHex[c >> 4];
            raw += kHex[c & 0xF];
        } else {
            raw += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                raw += kHex[(c >> shift) & 0xF];
            }
        }
    }
    return raw;
}

// The number of arguments of "@Name(a b c)", counted from the "(" at `open` as QSettings counts
// them: every blank and every ")" ends one.
qsizetype argumentCount(const QString& text, qsizetype open) {
    const QStringView arguments = QStringView(text).sliced(open + 1);
    return arguments.count(u' ') + arguments.count(u')');
}

// The length of the line break at `position` in `text` (CR LF, LF or CR), or 0.
qsizetype lineBreakAt(const QByteArray& text, qsizetype position) {
    if (position >= text.size() || !isLineEnd(text[position])) {
        return 0;
    }
    return text.mid(position, 2) == "\r\n" ? 2 : 1;
}

// The length of the line break that ends just before `position` in `text`, not reaching back
// before `from`, or 0.
qsizetype lineBreakBefore(const QByteArray& text, qsizetype position, qsizetype from) {
    if (position - 1 < from || !isLineEnd(text[position - 1])) {
        return 0;
    }
    return position - 2 >= from && text.mid(position - 2, 2) == "\r\n" ? 2 : 1;
}

// The line break the lines of `text` end with: the one most of them have (the earliest of those
// that tie), or the platform's when there is none.
QByteArray lineBreakOf(const QByteArray& text) {
    struct Kind {
        QByteArray text;
        int count = 0;
        qsizetype first = 0;
    };
    std::array<Kind, 3> kinds{Kind{"\r\n"}, Kind{"\n"}, Kind{"\r"}};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = lineBreakAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        Kind& kind = length == 2 ? kinds[0] : text[i] == '\n' ? kinds[1] : kinds[2];
        if (kind.count++ == 0) {
            kind.first = i;
        }
        i += length;
    }
    const Kind& most = *std::max_element(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) {
        return a.count < b.count || (a.count == b.count && b.count > 0 && b.first < a.first);
    });
    return most.count > 0 ? most.text : QByteArray(kEol);
}

} // namespace

std::optional<PreferencesIni> PreferencesIni::parse(QByteArray text) {
    PreferencesIni ini = parseLeniently(std::move(text));
    if (!ini.wellFormed()) {
        return std::nullopt;
    }
    return ini;
}

PreferencesIni PreferencesIni::parseLeniently(QByteArray text) {
    // An editor that saves "UTF-8 with BOM" puts the mark before the first line. It says nothing
    // about the records: the file reads as it would without it, and a change writes it without.
    if (text.startsWith("\xEF\xBB\xBF")) {
        text.remove(0, 3);
    }
    PreferencesIni ini(std::move(text));
    ini.wellFormed_ = ini.split();
    return ini;
}

QStringList PreferencesIni::generalKeys() const {
    QStringList keys;
    for (const Line& line : lines_) {
        if (line.equals >= 0 && line.general) {
            keys += line.key;
        }
    }
    return keys;
}

bool PreferencesIni::split() {
    lines_.clear();
    const QByteArrayView data(text_);
    bool wellFormed = true;
    // QSettings reads the file twice: once for its section lines, then each section's text for
    // its keys. (A leading byte order mark is gone already: see parseLeniently.)
    bool general = true;
    QByteArray section;
    qsizetype sectionStart = 0;
    const auto readSection = [&](qsizetype end) {
        const QByteArrayView text = data.first(end);
        qsizetype position = sectionStart;
        RawLine raw;
        while (nextLine(text, position, raw)) {
            if (raw.equals < 0) {
                wellFormed = wellFormed && text[raw.start] == ';';
                continue;
            }
            Line line;
            line.start = raw.start;
            line.length = raw.length;
            line.equals = raw.equals;
            line.general = general;
            line.section = section;
            line.key = comparedKey(unescapedKey(text.sliced(raw.start, raw.equals - raw.start).trimmed()));
            lines_.push_back(std::move(line));
        }
    };

    qsizetype position = 0;
    RawLine raw;
    while (nextLine(data, position, raw)) {
        if (data[raw.start] != '[') {
            continue;
        }
        readSection(raw.start);
        const QByteArrayView text = data.sliced(raw.start, raw.length);
        qsizetype close = text.indexOf(']');
        if (close < 0) {
            wellFormed = false;
            close = text.size();
        }
        const QByteArray name = text.first(close).sliced(1).trimmed().toByteArray();
        general = name.compare("general", Qt::CaseInsensitive) == 0;
        section = general ? QByteArray() : name;
        Line line;
        line.start = raw.start;
        line.length = raw.length;
        line.general = general;
        line.section = section;
        lines_.push_back(std::move(line));
        sectionStart = position;
    }
    readSection(data.size());
    return wellFormed;
}

QByteArrayView PreferencesIni::rawValue(const Line& line) const {
    return QByteArrayView(text_).sliced(line.equals + 1, line.start + line.length - line.equals - 1);
}

std::optional<PreferencesIni::Value> PreferencesIni::value(const QString& key) const {
    const QString wanted = comparedKey(key);
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (line->equals >= 0 && line->general && line->key == wanted) {
            return readValue(rawValue(*line));
        }
    }
    return std::nullopt;
}

bool PreferencesIni::setText(const QString& key, const QString& value) {
    // The lines may read back as written and the text still not as given: the reader drops a
    // byte order mark that begins what it decodes, and UTF-8 has no form for an unpaired
    // surrogate. The value read back must be the one given.
    PreferencesIni changed = *this;
    if (!changed.rewrite(key, escapedText(value)) || changed.value(key) != Value{Value::Kind::Text, value}) {
        return false;
    }
    *this = std::move(changed);
    return true;
}

bool PreferencesIni::remove(const QString& key) {
    return rewrite(key, std::nullopt);
}

PreferencesIni::Insertion PreferencesIni::insertion(const Line* lastGeneral, const QByteArray& newLine) const {
    const QByteArray eol = lineBreakOf(text_);
    if (text_.isEmpty()) {
        // A new file, in the form QSettings writes.
        return {0, QByteArray("[General]") + eol + newLine + eol};
    }
    const qsizetype size = text_.size();
    qsizetype at = size;
    if (lastGeneral) {
        // After the last line of [General] (its last key, or its section line), with the rest of
        // its physical line (a comment after a ";") and its line break.
        at = lastGeneral->start + lastGeneral->length;
        while (at < size && !isLineEnd(text_[at])) {
            ++at;
        }
        at += lineBreakAt(text_, at);
        // A lone CR followed by an LF would read as one CR LF break, and the blank line after the
        // new one would go with it when the key is removed: the new line goes after such blank
        // lines.
        if (eol == "\r") {
            while (at < size && text_[at] == '\n') {
                ++at;
            }
        }
    } else if (!lines_.empty()) {
        // No [General] yet: before the first section line (at the start of its physical line),
        // where QSettings reads keys as [General]'s. Before it there are only comments and blank
        // lines, each ended by a line break. A [General] section line added here would stay when
        // the key goes, and the file would not come back as it was.
        at = lines_.front().start;
        while (at > 0 && (text_[at - 1] == ' ' || text_[at - 1] == '\t')) {
            --at;
        }
    }
    // At the end of a file whose last line has no line break, the new line has none either.
    const bool lineStart = at == 0 || isLineEnd(text_[at - 1]);
    return lineStart ? Insertion{at, newLine + eol} : Insertion{at, eol + newLine};
}

bool PreferencesIni::rewrite(const QString& givenKey, const std::optional<QByteArray>& replacement) {
    const QString key = comparedKey(givenKey);
    struct Edit {
        qsizetype start;
        qsizetype length;
        QByteArray insert;
    };
    std::vector<Edit> edits;
    const QByteArray newLine = replacement ? escapedKey(givenKey) + '=' + *replacement : QByteArray();
    const Line* lastOwn = nullptr;
    const Line* lastGeneral = nullptr;
    for (const Line& line : lines_) {
        lastGeneral = line.general ? &line : lastGeneral;
        if (line.equals >= 0 && line.general && line.key == key) {
            lastOwn = &line;
        }
    }
    // Every other line keeps its bytes, its line break included: a line dropped takes its own
    // break with it, and the last line of a file that ends without one takes the break before it.
    qsizetype editedUpTo = 0;
    for (const Line& line : lines_) {
        if (line.equals < 0 || !line.general || line.key != key) {
            continue;
        }
        const qsizetype end = line.start + line.length;
        if (replacement && &line == lastOwn) {
            edits.push_back({line.start, line.length, newLine});
        } else if (end < text_.size()) {
            edits.push_back({line.start, line.length + lineBreakAt(text_, end), {}});
        } else {
            const qsizetype before = lineBreakBefore(text_, line.start, editedUpTo);
            edits.push_back({line.start - before, line.length + before, {}});
        }
        editedUpTo = edits.back().start + edits.back().length;
    }
    if (!replacement && !lastOwn) {
        return false;
    }
    if (replacement && !lastOwn) {
        Insertion added = insertion(lastGeneral, newLine);
        edits.push_back({added.at, 0, std::move(added.text)});
    }

    QByteArray changed = text_;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& edit : edits) {
        changed.replace(edit.start, edit.length, edit.insert);
    }

    // The new text must read as the old one with only this key changed.
    using Entries = std::map<std::pair<QByteArray, QString>, QByteArray>;
    const auto entriesOf = [](const PreferencesIni& ini) {
        Entries entries;
        for (const Line& line : ini.lines_) {
            if (line.equals >= 0) {
                entries[{line.section, line.key}] = ini.rawValue(line).toByteArray();
            }
        }
        return entries;
    };
    Entries expected = entriesOf(*this);
    if (replacement) {
        expected[{QByteArray(), key}] = *replacement;
    } else {
        expected.erase({QByteArray(), key});
    }
    std::optional<PreferencesIni> result = parse(std::move(changed));
    if (!result || entriesOf(*result) != expected) {
        return false;
    }
    *this = std::move(*result);
    return true;
}

QByteArray PreferencesIni::escapedText(const QString& value) {
    // QSettings marks a text holding a NUL, and doubles a leading "@", which would else start a typed value.
    QString text = value;
    if (text.contains(QChar::Null)) {
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    } else if (text.startsWith(QLatin1Char('@'))) {
        text.prepend(QLatin1Char('@'));
    }

    QByteArray raw;
    raw.reserve(text.size() * 3 / 2);
    bool quoted = false;
    // After "\0" or "\x..", a hex digit would be read as part of the escape: escape it too.
    bool escapeHexDigit = false;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') {
            quoted = true;
        }
        if (escapeHexDigit && hexDigitValue(c) >= 0) {
            raw += "\\x" + QByteArray::number(int(c), 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case u'\0':
            raw += "\\0";
            escapeHexDigit = true;
            break;
        case u'\a':
            raw += "\\a";
            break;
        case u'\b':
            raw += "\\b";
            break;
        case u'\f':
            raw += "\\f";
            break;
        case u'\n':
            raw += "\\n";
            break;
        case u'\r':
            raw += "\\r";
            break;
        case u'\t':
            raw += "\\t";
            break;
        case u'\v':
            raw += "\\v";
            break;
        case u'"':
        case u'\\':
            raw += '\\';
            raw += char(c);
            break;
        default:
            if (c <= 0x1F) {
                raw += "\\x" + QByteArray::number(int(c), 16);
                escapeHexDigit = true;
            } else {
                raw += QByteArray(toUtf8.encode(QStringView(&qc, 1)));
            }
        }
    }
    if (quoted || (!raw.isEmpty() && (raw.front() == ' ' || raw.back() == ' '))) {
        raw.prepend('"');
        raw.append('"');
    }
    return raw;
}

PreferencesIni::Value PreferencesIni::readValue(QByteArrayView raw) {
    QString text;
    // One decoder for the whole value, as QSettings reads it: a UTF-8 sequence cut by an escape
    // or a quote goes on after it, and a byte order mark at the start of the text is dropped.
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool list = false; // an unquoted "," makes a list
    bool inQuotes = false;
    bool quoted = false; // the current item had quotes: its trailing blanks stay
    bool trimEnd = true;
    qsizetype i = 0;
    qsizetype keep = 0; // trailing blanks before this position stay (they were escaped)
    const qsizetype size = raw.size();
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t')) {
            ++i;
        }
        keep = text.size();
    };
    const auto trimTrailingBlanks = [&] {
        qsizetype end = text.size();
        while (end > keep && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
            --end;
        }
        text.truncate(end);
    };
    // A numeric escape: digits of `base` as long as they come; true when the value goes on.
    const auto numericEscape = [&](char16_t code, int base) {
        while (i < size) {
            const int digit = hexDigitValue(uchar(raw[i]));
            if (digit < 0 || digit >= base) {
                break;
            }
            code = char16_t(code * base + digit);
            ++i;
        }
        text += QChar(code);
        keep = text.size();
        return i < size;
    };

    skipBlanks();
    while (i < size) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            if (i >= size) {
                trimEnd = false;
                break;
            }
            const char escaped = raw[i++];
            static constexpr std::pair<char, char> kNamed[] = {
                {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                            [escaped](const auto& pair) { return pair.first == escaped; });
            if (named != std::end(kNamed)) {
                text += QLatin1Char(named->second);
                keep = text.size();
                continue;
            }
            if (escaped == 'x') {
                if (i >= size) {
                    trimEnd = false;
                    break;
                }
                if (hexDigitValue(uchar(raw[i])) >= 0) {
                    if (!numericEscape(0, 16)) {
                        trimEnd = false;
                        break;
                    }
                    continue;
                }
            } else if (escaped >= '0' && escaped <= '7') {
                if (!numericEscape(char16_t(escaped - '0'), 8)) {
                    trimEnd = false;
                    break;
                }
                continue;
            } else if (isLineEnd(escaped)) {
                // A continued line: the break goes, with its partner ("\r\n", "\n\r").
                if (i < size && isLineEnd(raw[i]) && raw[i] != escaped) {
                    ++i;
                }
            }
            // Any other escaped character is dropped.
            keep = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted) {
                trimTrailingBlanks();
            }
            list = true;
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype end = i + 1;
            while (end < size && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',') {
                ++end;
            }
            text += fromUtf8(raw.sliced(i, end - i));
            i = end;
        }
    }
    if (trimEnd && !quoted) {
        trimTrailingBlanks();
    }

    if (list) {
        return {Value::Kind::Other, {}};
    }
    // Typed values, as QSettings tells them from a text.
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            const auto startsWith = [&text](const char* prefix) {
                return text.startsWith(QLatin1String(prefix));
            };
            if (startsWith("@String(")) {
                return {Value::Kind::Text, text.mid(8, text.size() - 9)};
            }
            if (startsWith("@ByteArray(") || startsWith("@Variant(") || startsWith("@DateTime(") ||
                (startsWith("@Rect(") && argumentCount(text, 5) == 4) ||
                (startsWith("@Size(") && argumentCount(text, 5) == 2) ||
                (startsWith("@Point(") && argumentCount(text, 6) == 2)) {
                return {Value::Kind::Other, {}};
            }
            if (text == QLatin1String("@Invalid()")) {
                return {Value::Kind::Nothing, {}};
            }
        }
        if (text.startsWith(QLatin1String("@@"))) {
            return {Value::Kind::Text, text.mid(1)};
        }
    }
    return {Value::Kind::Text, text};
}
