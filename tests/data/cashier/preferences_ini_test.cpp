// The preferences file stays a file QSettings reads and writes: what QSettings wrote reads back
// here, what is written here reads back with QSettings, line for line the same, and a change
// leaves every other record of a hand-made file as QSettings reads it.
#include "data/repositories/preferences_ini.h"
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_retail_request_store.h"
#include "data/repositories/preferences_store.h"
#include "domain/entities/online_order.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <map>
#include <random>
#include <vector>

using namespace testing_support;

namespace {

QString pathIn(const QTemporaryDir& folder) {
    return QDir(folder.path()).filePath(PreferencesStore::kFileName);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void put(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

// What QSettings reads from `text`, opened in a folder of its own (QSettings keeps one parsed
// copy per path for the whole process, so every look gets a new path).
struct SettingsView {
    QSettings::Status status = QSettings::NoError;
    std::map<QString, QVariant> values;
};

SettingsView settingsRead(const QByteArray& text) {
    QTemporaryDir folder;
    const QString path = pathIn(folder);
    put(path, text);
    QSettings settings(path, QSettings::IniFormat);
    SettingsView view;
    for (const QString& key : settings.allKeys()) {
        view.values[key] = settings.value(key);
    }
    view.status = settings.status();
    return view;
}

// `text` with its line breaks shown.
std::string shown(const QByteArray& text) {
    return QByteArray(text).replace("\r", "\\r").replace("\n", "\\n").toStdString();
}

// The lines of a file, in order of their text: QSettings and the store may order keys differently.
QList<QByteArray> sortedLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<QString> awkwardTexts() {
    OnlinePrintAttempt attempt{QStringLiteral("pos-receipt-00ff00ff00ff00ff"),
                               QStringLiteral("a/b\\c"),
                               QStringLiteral("D-1"),
                               QStringLiteral("T-1"),
                               QStringLiteral("CASHIER"),
                               QStringLiteral("顾客说 \"再打一张\"\n第二行, 分号; 等号 = 斜杠 / 反斜杠 \\")};
    return {
        QStringLiteral("plain"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\""),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("\\x41 \\0 \\n as text"),
        QStringLiteral("a, b"),
        QStringLiteral(","),
        QStringLiteral("x; y"),
        QStringLiteral(";"),
        QStringLiteral("k=v"),
        QStringLiteral("  both ends  "),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("\tlead tab, trail tab\t"),
        QStringLiteral("@"),
        QStringLiteral("@@twice"),
        QStringLiteral("@Variant(x)"),
        QStringLiteral("@String(x)"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("@ByteArray(x)"),
        QStringLiteral("@Rect(1 2 3 4)"),
        QStringLiteral("one\ntwo\tthree\rfour"),
        QStringLiteral("\a\b\f\v"),
        QString(QChar(0x01)) + QStringLiteral("f9 then \x1f") + QStringLiteral("A"),
        QString::fromUtf16(u"nul\0"
                           "12 after",
                           12),
        QString(QChar(0x7F)) + QStringLiteral("del"),
        QStringLiteral("中文，值；全角＝"),
        QStringLiteral("表情 😀"),
        QString(),
        PreferencesOnlineAttemptStore::valueOf(attempt),
        QStringLiteral("{\"a\":[1,2],\"b\":\"x=y; z\",\"c\":null}"),
    };
}

} // namespace

TEST(PreferencesFile, TextsRoundTripWithQSettingsBothWays) {
    const std::vector<QString> texts = awkwardTexts();
    const auto keyOf = [](size_t i) {
        return QStringLiteral("awkward/") + QString::number(i);
    };

    // Written by QSettings, read by the store.
    QTemporaryDir byQSettings;
    {
        QSettings settings(pathIn(byQSettings), QSettings::IniFormat);
        for (size_t i = 0; i < texts.size(); ++i) {
            settings.setValue(PreferencesStore::storedKey(keyOf(i)), texts[i]);
        }
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    auto reader = std::make_shared<PreferencesStore>(byQSettings.path());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(runTask(reader->read(keyOf(i))), texts[i]) << i << ": " << texts[i].toStdString();
    }

    // Written by the store, read by QSettings.
    QTemporaryDir byStore;
    auto writer = std::make_shared<PreferencesStore>(byStore.path());
    for (size_t i = 0; i < texts.size(); ++i) {
        runTask(writer->write(keyOf(i), texts[i]));
    }
    const QByteArray written = contentOf(pathIn(byStore));
    const SettingsView view = settingsRead(written);
    EXPECT_EQ(view.status, QSettings::NoError);
    ASSERT_EQ(view.values.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const QVariant value = view.values.at(PreferencesStore::storedKey(keyOf(i)));
        EXPECT_EQ(value.typeId(), QMetaType::QString) << i;
        EXPECT_EQ(value.toString(), texts[i]) << i << ": " << texts[i].toStdString();
    }

    // Line for line what QSettings writes.
    EXPECT_EQ(sortedLines(written), sortedLines(contentOf(pathIn(byQSettings))));
}

// Files made by hand or by other programs: the store reads each key as QSettings does, and a
// write or removal leaves every other key, in every section, as QSettings read it before.
TEST(PreferencesFile, ChangesKeepEveryOtherRecordOfAHandMadeFile) {
    struct Case {
        const char* what;
        QByteArray text;
        std::vector<QString> keys; // stored keys read and compared; the first is then removed
    };
    const std::vector<Case> cases{
        {"comments, blank lines and CRLF",
         "; made by hand\r\n[General]\r\nmovik.a=1\r\n\r\n; note\r\nmovik.b=\"x, y\" ; trailing comment\r\n",
         {QStringLiteral("movik.a"), QStringLiteral("movik.b")}},
        {"foreign sections around [General], one holding the same key",
         "[window]\nsize=@Size(10 20)\nlist=a, b\n\n[General]\nmovik.a=one\n\n[other]\nmovik.a=not ours\n",
         {QStringLiteral("movik.a")}},
        {"keys before any section line", "movik.a=top\n[x]\ny=1\n", {QStringLiteral("movik.a")}},
        {"a key twice: the last line counts",
         "[General]\nmovik.a=first\nmovik.b=2\nmovik.a=second\n",
         {QStringLiteral("movik.a"), QStringLiteral("movik.b")}},
        {"blanks around = and a continued line",
         "[General]\nmovik.a  =  spaced value  \nmovik.b=one\\\ntwo\n",
         {QStringLiteral("movik.a"), QStringLiteral("movik.b")}},
        {"a quoted line break and a lower-case section name",
         "[general]\nmovik.a=\"multi\nline\"\nmovik.b=2\n",
         {QStringLiteral("movik.a"), QStringLiteral("movik.b")}},
        {"an escaped key", "[General]\nmovik%2Ea=escaped dot\n", {QStringLiteral("movik.a")}},
        {"a section literally named General",
         "[%General]\nmovik.a=not top level\n[General]\nmovik.b=1\n",
         {QStringLiteral("movik.b"), QStringLiteral("movik.a")}},
        {"typed values",
         "[General]\nmovik.t=text\nmovik.b=@Invalid()\nmovik.r=@Rect(1 2)\n",
         {QStringLiteral("movik.t"), QStringLiteral("movik.b"), QStringLiteral("movik.r")}},
        {"no line break at the end", "[General]\nmovik.a=1", {QStringLiteral("movik.a")}},
        {"only another section", "[x]\ny=1", {QStringLiteral("movik.a")}},
        {"empty", "", {QStringLiteral("movik.a")}},
    };
    // Every key here is in its stored form already (lower case, digits and "."), so the store
    // and QSettings name it alike.

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsView before = settingsRead(c.text);
        ASSERT_EQ(before.status, QSettings::NoError);
        QTemporaryDir folder;
        put(pathIn(folder), c.text);
        auto store = std::make_shared<PreferencesStore>(folder.path());
        for (const QString& key : c.keys) {
            SCOPED_TRACE(key.toStdString());
            const auto found = before.values.find(key);
            std::optional<QString> expected;
            if (found != before.values.end() && found->second.isValid()) {
                ASSERT_EQ(found->second.typeId(), QMetaType::QString) << "the cases hold texts only";
                expected = found->second.toString();
            }
            EXPECT_EQ(runTask(store->read(key)), expected);
        }

        // A new key, then the first key removed: QSettings reads the rest as before.
        const QString added = QStringLiteral("movik.new");
        const QString text = QStringLiteral("新 value, with = and ;");
        runTask(store->write(added, text));
        runTask(store->remove(c.keys.front()));
        const SettingsView after = settingsRead(contentOf(pathIn(folder)));
        EXPECT_EQ(after.status, QSettings::NoError) << contentOf(pathIn(folder)).constData();
        std::map<QString, QVariant> expected = before.values;
        expected.erase(c.keys.front());
        expected[added] = text;
        EXPECT_EQ(after.values, expected) << contentOf(pathIn(folder)).constData();
    }
}

// A change leaves every other line as it stood, its line break included, and a new line ends as
// the file's lines end (as most of them do, when they differ): adding a key and removing it again
// gives back the file it was (less a byte order mark, which no write keeps).
TEST(PreferencesFile, LinesKeepTheirOwnLineBreaksAndNewOnesEndAsTheFilesLinesDo) {
    struct Case {
        const char* what;
        QByteArray text;
        QByteArray added; // with movik.new=1
    };
    const std::vector<Case> cases{
        {"LF", "[General]\nmovik.a=1\n", "[General]\nmovik.a=1\nmovik.new=1\n"},
        {"CR LF, another section after",
         "[General]\r\nmovik.a=1\r\n\r\n[x]\r\ny=2\r\n",
         "[General]\r\nmovik.a=1\r\nmovik.new=1\r\n\r\n[x]\r\ny=2\r\n"},
        {"mixed, most lines CR LF",
         "[General]\r\nmovik.a=1\r\nmovik.b=2\n",
         "[General]\r\nmovik.a=1\r\nmovik.b=2\nmovik.new=1\r\n"},
        {"mixed, most lines LF",
         "[General]\nmovik.a=1\nmovik.b=2\r\n",
         "[General]\nmovik.a=1\nmovik.b=2\r\nmovik.new=1\n"},
        {"no line break at the end", "[General]\r\nmovik.a=1", "[General]\r\nmovik.a=1\r\nmovik.new=1"},
        {"CR alone", "[General]\rmovik.a=1\r", "[General]\rmovik.a=1\rmovik.new=1\r"},
        {"byte order mark, CR LF",
         "\xEF\xBB\xBF[General]\r\nmovik.a=1\r\n",
         "[General]\r\nmovik.a=1\r\nmovik.new=1\r\n"},
        // Without [General], the key goes where QSettings reads keys as [General]'s: before the
        // first section line. A section line added for it would outlive the key.
        {"no [General], CR LF", "[x]\r\ny=2\r\n", "movik.new=1\r\n[x]\r\ny=2\r\n"},
        {"no [General], comments and blank lines first",
         "; saved by hand\n\n  [x]\ny=2",
         "; saved by hand\n\nmovik.new=1\n  [x]\ny=2"},
        {"only a comment line, CR LF", "; note\r\n", "; note\r\nmovik.new=1\r\n"},
        {"only a comment line, CR alone, no line break at the end",
         "; one\r; two",
         "; one\r; two\rmovik.new=1"},
        // Most lines end in CR alone: the new line's CR must not meet the LF of a blank line after
        // it, or the two read as one break and the blank line goes with the key.
        {"CR lines, blank LF lines after [General]",
         "[General]\n\n[x]\ry=1\rz=2\r",
         "[General]\n\nmovik.new=1\r[x]\ry=1\rz=2\r"},
        {"CR lines, a blank LF line at the end",
         "[x]\ry=1\rz=2\r[General]\n\n",
         "[x]\ry=1\rz=2\r[General]\n\nmovik.new=1\r"},
        // A comment after a ";" belongs to the line it ends.
        {"a comment ending the last line of [General]",
         "[General]\nmovik.a=1 ; note\n[x]\ny=2\n",
         "[General]\nmovik.a=1 ; note\nmovik.new=1\n[x]\ny=2\n"},
        {"a comment ending the last line, no line break at the end",
         "[General] ; top level\r\nmovik.a=1 ; note",
         "[General] ; top level\r\nmovik.a=1 ; note\r\nmovik.new=1"},
    };
    const QByteArray mark("\xEF\xBB\xBF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray original = c.text.startsWith(mark) ? c.text.sliced(3) : c.text;
        std::optional<PreferencesIni> ini = PreferencesIni::parse(c.text);
        ASSERT_TRUE(ini.has_value());
        ASSERT_TRUE(ini->setText(QStringLiteral("movik.new"), QStringLiteral("1")));
        EXPECT_EQ(shown(ini->text()), shown(c.added));
        const SettingsView qt = settingsRead(ini->text());
        EXPECT_EQ(qt.status, QSettings::NoError);
        std::map<QString, QVariant> expected = settingsRead(original).values;
        expected[QStringLiteral("movik.new")] = QStringLiteral("1");
        EXPECT_EQ(qt.values, expected);
        ASSERT_TRUE(ini->remove(QStringLiteral("movik.new")));
        EXPECT_EQ(shown(ini->text()), shown(original));
    }
}

// A file QSettings finds malformed may have lost a record in the bad line: the store refuses to
// read it or to write over it.
TEST(PreferencesFile, AMalformedFileIsNeitherReadNorWrittenOver) {
    const std::vector<QByteArray> texts{
        "[General]\nmovik.a=1\nmovik.b\n",
        "[General\nmovik.a=1\n",
        "\xEF\xBB\xBF[General\nmovik.a=1\n", // a byte order mark does not mend the rest
        QByteArray(64, '\0'),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(settingsRead(text).status, QSettings::FormatError);
        QTemporaryDir folder;
        put(pathIn(folder), text);
        auto store = std::make_shared<PreferencesStore>(folder.path());
        EXPECT_THROW(runTask(store->read(QStringLiteral("movik.a"))), PreferencesStoreError);
        EXPECT_THROW(runTask(store->write(QStringLiteral("movik.c"), QStringLiteral("3"))),
                     PreferencesStoreError);
        EXPECT_THROW(runTask(store->remove(QStringLiteral("movik.a"))), PreferencesStoreError);
        EXPECT_EQ(contentOf(pathIn(folder)), text);
    }
}

// An editor that saves "UTF-8 with BOM" puts EF BB BF before the first line. The file then reads
// as it would without the mark, and the next write leaves the mark out.
TEST(PreferencesFile, AByteOrderMarkReadsAsIfItWereNotThere) {
    const QByteArray mark("\xEF\xBB\xBF");
    {
        SCOPED_TRACE("a pending create key in a file saved again by an editor");
        QTemporaryDir folder;
        const QString scope = PreferencesRetailRequestStore::scopeFor(
            QStringLiteral("https://api.movik.cn/admin-api"), QStringLiteral("1"), QStringLiteral("1001"),
            QStringLiteral("门店1"));
        runTask(std::make_shared<PreferencesRetailRequestStore>(std::make_shared<PreferencesStore>(folder.path()), scope)
                    ->save(QStringLiteral("pos-1700000000000000-42")));
        put(pathIn(folder), mark + contentOf(pathIn(folder)));

        auto requests =
            std::make_shared<PreferencesRetailRequestStore>(std::make_shared<PreferencesStore>(folder.path()), scope);
        EXPECT_EQ(runTask(requests->load()), QStringLiteral("pos-1700000000000000-42"));
        runTask(requests->clear());
        EXPECT_EQ(runTask(requests->load()), std::nullopt);
        EXPECT_FALSE(contentOf(pathIn(folder)).startsWith(mark));
    }

    // The same change on the text with the mark and without it gives the same bytes.
    const std::vector<QByteArray> texts{
        "[General]\nmovik.a=1\n",
        "[General]\r\nmovik.a=1\r\n",
        "; saved by an editor\n[General]\nmovik.a=1\nmovik.b=2\n",
        "\n[General]\nmovik.a=1\n",
        "movik.a=1\n[x]\ny=2\n",
        "[x]\ny=2\n[General]\nmovik.a=1\n",
    };
    for (const QByteArray& withoutMark : texts) {
        SCOPED_TRACE(withoutMark.toStdString());
        const SettingsView qt = settingsRead(withoutMark);
        ASSERT_EQ(qt.status, QSettings::NoError);
        QTemporaryDir plain;
        QTemporaryDir marked;
        put(pathIn(plain), withoutMark);
        put(pathIn(marked), mark + withoutMark);
        auto plainStore = std::make_shared<PreferencesStore>(plain.path());
        auto markedStore = std::make_shared<PreferencesStore>(marked.path());
        EXPECT_EQ(runTask(markedStore->read(QStringLiteral("movik.a"))), qt.values.at(QStringLiteral("movik.a")).toString());
        for (const auto& store : {plainStore, markedStore}) {
            runTask(store->write(QStringLiteral("movik.new"), QStringLiteral("新")));
            runTask(store->remove(QStringLiteral("movik.a")));
        }
        EXPECT_EQ(contentOf(pathIn(marked)), contentOf(pathIn(plain)));
    }
}

// A text that would not read back as given is not written: the value read back from the new
// file is compared with the one given, not only its bytes.
TEST(PreferencesFile, AValueThatWouldNotReadBackIsRefused) {
    const QString feff(QChar(0xFEFF));
    const std::vector<QString> lost{
        feff + QStringLiteral("key"),                        // the reader drops a mark at the start of a value
        QStringLiteral("\n") + feff + QStringLiteral("x"),  // ... also after an escape
        QString(QChar(0xD800)) + QStringLiteral("x"),        // unpaired surrogates
        QStringLiteral("x") + QChar(0xDC00),
    };
    const std::vector<QString> kept{QStringLiteral("x") + feff, QStringLiteral(" ") + feff, QStringLiteral("😀")};
    const QByteArray text("[General]\nmovik.a=1\n");
    for (const QString& value : lost) {
        SCOPED_TRACE(QString::fromLatin1(value.toUtf8().toPercentEncoding()).toStdString());
        std::optional<PreferencesIni> ini = PreferencesIni::parse(text);
        ASSERT_TRUE(ini.has_value());
        EXPECT_FALSE(ini->setText(QStringLiteral("movik.b"), value));
        EXPECT_FALSE(ini->setText(QStringLiteral("movik.a"), value));
        EXPECT_EQ(ini->text(), text);

        QTemporaryDir folder;
        put(pathIn(folder), text);
        auto store = std::make_shared<PreferencesStore>(folder.path());
        EXPECT_THROW(runTask(store->write(QStringLiteral("movik.a"), value)), PreferencesStoreError);
        EXPECT_EQ(contentOf(pathIn(folder)), text);
    }
    for (const QString& value : kept) {
        std::optional<PreferencesIni> ini = PreferencesIni::parse(text);
        ASSERT_TRUE(ini.has_value());
        EXPECT_TRUE(ini->setText(QStringLiteral("movik.a"), value));
        EXPECT_EQ(PreferencesIni::parse(ini->text())->value(QStringLiteral("movik.a")),
                  (PreferencesIni::Value{PreferencesIni::Value::Kind::Text, value}));
    }
}

// Texts made or edited by hand: every key reads as QSettings reads it (comments before indented
// lines, a line ended by ";" and taken up again, byte order marks).
TEST(PreferencesFile, HandEditedTextsReadAsQSettingsReadsThem) {
    const std::vector<QByteArray> texts{
        "; note\n  movik.a=v\n",
        "; note\n  [General]\nmovik.a=v\n",
        "; note\n\t; another\n  movik.a=v\n",
        "movik.a=old;x\n movik.a=new\n",
        "\xEF\xBB\xBFmovik.a=v\n",
        "movik.a=\xEF\xBB\xBFv\n",
        "movik.a=\"\xC3\"\\n\xA9\n",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const SettingsView qt = settingsRead(text);
        ASSERT_EQ(qt.status, QSettings::NoError);
        ASSERT_EQ(qt.values.count(QStringLiteral("movik.a")), 1u);
        QTemporaryDir folder;
        put(pathIn(folder), text);
        auto store = std::make_shared<PreferencesStore>(folder.path());
        EXPECT_EQ(runTask(store->read(QStringLiteral("movik.a"))), qt.values.at(QStringLiteral("movik.a")).toString());
    }
}

namespace {

// A text in the INI form, put together at random from the pieces that make QSettings' reading
// hard: sections, comments, blanks, escapes, quotes, continued lines, typed values, byte order
// marks, line breaks of every kind, duplicate keys and bytes that are not UTF-8.
QByteArray randomIniText(std::mt19937& random) {
    const auto pick = [&random](const auto& pieces) -> QByteArray {
        return QByteArray(pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)]);
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    static const char* const kSections[] = {"[General]", "[general]", "[ General ]", "[x]", "[%General]",
                                            "[General",  "[a\\b]",    "[General] tail", "[]"};
    static const char* const kKeys[] = {"movik.a", "movik.b", "k",    "K",     "a%2Eb", "a% 1", "%U0041",
                                        "%",       "a%zz",    "a\\b", "中",    "\xEF\xBB\xBFk", "",   "k\\",
                                        "\"k\"",   "a%U00"};
    static const char* const kGaps[] = {"=", " = ", "\t=", "==", "= ", "\v="};
    static const char* const kValues[] = {
        "v",          "  spaced  ",  "\"quoted, kept \"", "a, b",        "a;comment",    "\\x41\\101\\n",
        "\\x",        "\\xg",        "\\",                "one\\\ntwo",  "one\\\r\ntwo", "\"multi\nline\"",
        "@Invalid()", "@Rect(1 2 3 4)", "@Rect(1)2 3 4)", "@Size(1 2)",  "@@at",         "@String(s)",
        "@ByteArray(b)", "@x",       "\xEF\xBB\xBF" "bom",  "\xC3",        "\xC3\\n\xA9",  "\xFF",
        "\t tab \t",  "\"\"",        "\"a\" b",           "a \"b\"",     "x=y",          "\\\"",
        "\\0\\07\\777", "中文，值",  ",",                 "a,",          "\"a\nb",       "\\\\",
        "\\?\\'\\z",  "\r",          " \\ ",              "a\\\n"};
    static const char* const kOthers[] = {"; comment", "  ; indented comment", ";", "", "   ", "\t",
                                          "junk",      "[",                     "\"", "\\"};
    static const char* const kBreaks[] = {"\n", "\r\n", "\r", "\n\r", "\n\n"};

    QByteArray text;
    if (chance(10)) {
        text += "\xEF\xBB\xBF";
    }
    const int lines = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < lines; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (chance(15)) {
            text += pick(std::array{" ", "\t", "  "});
        }
        if (kind == 0) {
            text += pick(kSections);
        } else if (kind <= 6) {
            text += pick(kKeys) + pick(kGaps) + pick(kValues);
            if (chance(15)) {
                text += pick(kValues);
            }
        } else {
            text += pick(kOthers);
        }
        if (i + 1 < lines || chance(70)) {
            text += pick(kBreaks);
        }
    }
    return text;
}

} // namespace

// The reader against QSettings itself, on thousands of generated texts: the same well-formed
// verdict, the same top-level keys, and every value read alike (a text as the same text, "no
// value" as no value; what QSettings reads as a list or a typed value is no text here either).
//
// One difference is meant: a text that begins with a UTF-8 byte order mark is compared with what
// QSettings reads from it without the mark. QSettings of Qt 6 skips the mark when it looks for
// section lines but then reads the keys before the first section from the very start, so the
// mark becomes a line of its own and a file an editor saved "with BOM" reads as malformed, though
// QSettings still reads every key of it. Nothing is lost in those three bytes: the store reads
// the file as it would without them.
TEST(PreferencesFile, ReadsGeneratedTextsAsQSettingsDoes) {
    const QByteArray seedText = qgetenv("MOVIK_INI_SEED");
    const unsigned seed = seedText.isEmpty() ? std::random_device{}() : seedText.toUInt();
    std::mt19937 random(seed);
    QTemporaryDir folder;
    for (int n = 0; n < 3000; ++n) {
        const QByteArray text = randomIniText(random);
        SCOPED_TRACE(testing::Message() << "MOVIK_INI_SEED=" << seed << ", text " << n << ": "
                                        << QString::fromLatin1(text.toPercentEncoding("=[]; \"\\,@")).toStdString());
        // A new path for every text: QSettings keeps one parsed copy per path.
        const QString path = folder.filePath(QString::number(n) + QStringLiteral(".ini"));
        put(path, text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text);
        QSettings settings(path, QSettings::IniFormat);
        const QStringList qtKeys = settings.allKeys();
        const bool qtWellFormed = settings.status() == QSettings::NoError;

        const PreferencesIni ini = PreferencesIni::parseLeniently(text);
        ASSERT_EQ(ini.wellFormed(), qtWellFormed);

        QStringList expectedKeys;
        for (const QString& key : qtKeys) {
            if (!key.contains(QLatin1Char('/'))) {
                expectedKeys += key;
            }
        }
        QStringList keys;
        for (const QString& key : ini.generalKeys()) {
            if (!key.contains(QLatin1Char('/')) && !keys.contains(key)) {
                keys += key;
            }
        }
        expectedKeys.sort();
        keys.sort();
        ASSERT_EQ(keys.join(QLatin1Char('|')).toStdString(), expectedKeys.join(QLatin1Char('|')).toStdString());

        for (const QString& key : keys) {
            if (key.isEmpty()) {
                continue; // listed by QSettings, but its value() takes no empty key; no store uses one
            }
            SCOPED_TRACE(key.toStdString());
            const QVariant qt = settings.value(key);
            const std::optional<PreferencesIni::Value> value = ini.value(key);
            ASSERT_TRUE(value.has_value());
            switch (value->kind) {
            case PreferencesIni::Value::Kind::Text:
                ASSERT_EQ(qt.typeId(), QMetaType::QString);
                ASSERT_EQ(qt.toString(), value->text);
                break;
            case PreferencesIni::Value::Kind::Nothing:
                ASSERT_FALSE(qt.isValid());
                break;
            case PreferencesIni::Value::Kind::Other:
                // A list or a typed value: never taken for a text.
                ASSERT_NE(qt.typeId(), QMetaType::QString);
                break;
            }
        }
    }
}

namespace {

// A well-formed file as people edit it: sections with and without [General], keys, comments
// (on lines of their own and after a value), blank lines, and every kind of line break mixed.
QByteArray randomHandEditedText(std::mt19937& random) {
    static const char* const kLines[] = {"[General]", "[general]", "[General] ; top level", "[x]",
                                         "[ y z ]",   "movik.a=1", "k = \"a; b\"",        "movik.b=2 ; note",
                                         "y=@Size(1 2)", "; comment", "  ; indented comment", "",
                                         "",          "",          "  ",                    "\t"};
    static const char* const kBreaks[] = {"\r\n", "\n", "\n", "\r", "\r"};
    const auto index = [&random](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
    QByteArray text;
    const int lines = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < lines; ++i) {
        text += kLines[index(std::size(kLines))];
        if (i + 1 < lines || index(10) < 7) {
            text += kBreaks[index(std::size(kBreaks))];
        }
    }
    return text;
}

} // namespace

// Adding a key and removing it again gives back any such file byte for byte: every line keeps
// its own line break, blank lines included, and nothing is left of the key.
TEST(PreferencesFile, AKeyAddedAndRemovedLeavesGeneratedTextsAsTheyWere) {
    // A fixed seed, so that every run checks the same texts; MOVIK_INI_SEED tries others.
    const QByteArray seedText = qgetenv("MOVIK_INI_SEED");
    const unsigned seed = seedText.isEmpty() ? 20240611u : seedText.toUInt();
    std::mt19937 random(seed);
    QTemporaryDir folder;
    for (int n = 0; n < 3000; ++n) {
        const QByteArray text = randomHandEditedText(random);
        if (text.isEmpty()) {
            continue; // a new file: written in the form QSettings gives it, [General] first
        }
        SCOPED_TRACE(testing::Message() << "MOVIK_INI_SEED=" << seed << ", text " << n << ": " << shown(text));
        std::optional<PreferencesIni> ini = PreferencesIni::parse(text);
        ASSERT_TRUE(ini.has_value());
        ASSERT_TRUE(ini->setText(QStringLiteral("movik.new"), QStringLiteral("1")));
        const QByteArray added = ini->text();

        // The new line ends with a break the file already uses.
        for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
            if (added.contains(QByteArray("movik.new=1") + lineBreak) || added.contains(lineBreak + QByteArray("movik.new=1"))) {
                EXPECT_TRUE(text.contains(lineBreak) || (!text.contains('\n') && !text.contains('\r'))) << lineBreak;
            }
        }
        // QSettings reads it as before, with the new key at the top level (a new path each time:
        // QSettings keeps one parsed copy per path).
        const auto read = [&folder, n](const QByteArray& content, const char* name) {
            const QString path = folder.filePath(QString::number(n) + QLatin1String(name));
            put(path, content);
            QSettings settings(path, QSettings::IniFormat);
            std::map<QString, QVariant> values;
            for (const QString& key : settings.allKeys()) {
                values[key] = settings.value(key);
            }
            EXPECT_EQ(settings.status(), QSettings::NoError);
            return values;
        };
        std::map<QString, QVariant> expected = read(text, "-before.ini");
        expected[QStringLiteral("movik.new")] = QStringLiteral("1");
        ASSERT_EQ(read(added, "-added.ini"), expected) << shown(added);

        ASSERT_TRUE(ini->remove(QStringLiteral("movik.new")));
        ASSERT_EQ(shown(ini->text()), shown(text)) << "with the key: " << shown(added);
    }
}
