#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text of the preferences file in the INI form QSettings reads and writes: top-level keys in
// the [General] section, each value escaped the way QSettings escapes a text. The file is read
// and changed here as text, line by line as QSettings splits it, so that a change rewrites only
// the lines of its own key: every other line, section and comment stays as it stood, byte for
// byte (its line break included), and a value this class does not understand is never
// rewritten.
//
// Keys are given in the form they take in the file's [General] section (see
// PreferencesStore::storedKey).
class PreferencesIni {
  public:
    // What a line holds, as QSettings would read it.
    struct Value {
        enum class Kind {
            Text,    // a text
            Nothing, // "@Invalid()": QSettings reads no value
            Other,   // a list or a typed value (byte array, variant, rectangle...): not a text
        };
        Kind kind = Kind::Text;
        QString text;

        bool operator==(const Value&) const = default;
    };

    // The file's text; nothing when QSettings would find it malformed (a line that is neither a
    // section, a key with "=" nor a comment, or a section without "]").
    //
    // A UTF-8 byte order mark at the start is dropped, and the text reads as it would without it
    // (text() no longer holds it). Here alone the verdict differs from QSettings of Qt 6, which
    // reads the mark as a line of its own and so calls such a file malformed, though it reads
    // every key of it.
    static std::optional<PreferencesIni> parse(QByteArray text);
    // The file's text read as QSettings reads it even when it is malformed (QSettings then still
    // reads every key it can); wellFormed() gives the verdict. A leading byte order mark is
    // dropped as by parse.
    static PreferencesIni parseLeniently(QByteArray text);

    bool wellFormed() const noexcept { return wellFormed_; }
    // The keys of [General] as QSettings reads them, in the order of their lines (a key given
    // twice is listed twice).
    QStringList generalKeys() const;

    const QByteArray& text() const noexcept { return text_; }

    // The value of `key` in [General] (its last line when there are several), or nothing.
    std::optional<Value> value(const QString& key) const;

    // Stores `value` as a text under `key`: its last line is replaced and any earlier one
    // dropped. A new key goes after the last line of [General] (past any blank lines that end in
    // LF alone, when the new line ends in CR alone: the two would read as one CR LF break); in a
    // file without [General], before its first section line, where QSettings reads keys as
    // [General]'s, and an empty text gets the [General] section line QSettings writes. Its line
    // ends as most lines of the file end (CR LF, LF or CR; the platform's way in a file without
    // line breaks), with no line break in a file whose last line has none. So removing a key
    // just added gives back the text byte for byte (an empty text keeps the section line).
    // False when the result would not read back exactly as meant, every other record as it was
    // and `value` as the same text (the text is then unchanged).
    bool setText(const QString& key, const QString& value);
    // Drops every line of `key`, with its line break (the last line of a file that ends without
    // one: with the break before it). False when there was none, or the result would not read
    // back as meant (the text is then unchanged).
    bool remove(const QString& key);

    // The form QSettings gives a text value in the file, after "key=".
    static QByteArray escapedText(const QString& value);
    // What QSettings reads from the value part of a line (after "=").
    static Value readValue(QByteArrayView raw);

  private:
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype equals = -1; // -1: a section
        bool general = false;  // a section named General, or a key in one
        QByteArray section;    // a key's section as written (trimmed); empty in [General]
        QString key;           // a key as QSettings reads it
    };

    explicit PreferencesIni(QByteArray text) : text_(std::move(text)) {}
    bool split();
    QByteArrayView rawValue(const Line& line) const;
    // The text after replacing (or dropping, when `replacement` is empty) `key`'s lines, checked
    // by reading it back.
    bool rewrite(const QString& key, const std::optional<QByteArray>& replacement);
    // Where a new key's line `newLine` goes in, with its line break: placed so that dropping the
    // line with its own break (see rewrite) gives back the text as it was.
    struct Insertion {
        qsizetype at = 0;
        QByteArray text;
    };
    Insertion insertion(const Line* lastGeneral, const QByteArray& newLine) const;

    QByteArray text_;
    std::vector<Line> lines_;
    bool wellFormed_ = false;
};
