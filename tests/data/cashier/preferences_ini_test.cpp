// The preferences file stays a file QSettings reads and writes: what QSettings wrote reads back
// here, what is written here reads back with QSettings, line for line the same, and a change
// leaves every other record of a hand-made file as QSettings reads it.
#include "data/repositories/preferences_online_attempt_store.h"
#include "data/repositories/preferences_store.h"
#include "domain/entities/online_order.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <map>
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

// A file QSettings finds malformed may have lost a record in the bad line: the store refuses to
// read it or to write over it.
TEST(PreferencesFile, AMalformedFileIsNeitherReadNorWrittenOver) {
    const std::vector<QByteArray> texts{
        "[General]\nmovik.a=1\nmovik.b\n",
        "[General\nmovik.a=1\n",
        "\xEF\xBB\xBF[General]\nmovik.a=1\n", // QSettings reads the byte order mark as a line of its own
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
