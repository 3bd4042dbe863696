/*
 * Tests the Language lookup class and the string tables behind it. GetString decodes a UTF-8 table
 * entry into a QString, GetUtf8String returns the entry's bytes, and an optional language argument
 * overrides the object's current language for one call. The table tests check what
 * ProgramLanguageTable and InstallerLanguageTable return: arrays of count entries followed by a
 * null. They also check that translations keep the same control bytes and ';' options, and that
 * the installer table matches the program table apart from version rows and length. A Language
 * object can take another table provider through its constructor or UseTables, and OddTables uses
 * that to probe the decoding limits.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <climits>
#include <set>

#include "language/Language.h"
#include "storage/Utf8.h"

namespace {

// Entry count of each program table: it must equal both LanguageTable::count and GetCount, and
// strings[ProgramCount] is the terminating null.
constexpr int ProgramCount = 328;
constexpr int InstallerCount = 310;
// Ids whose entries are empty in both languages; every other id below ProgramCount must hold text.
constexpr int EmptyIds[] = {173, 174, 181, 237, 240};

bool IsEmptyId(int id)
{
    for (int empty : EmptyIds)
        if (id == empty)
            return true;
    return false;
}

// No bounds check, so id must lie in 0..count-1. QByteArray(const char*) copies up to the first
// NUL, so the result has the entry's bytes without the terminator.
QByteArray Entry(const LanguageTable& table, int id)
{
    return QByteArray(table.strings[id]);
}

QString FromUtf16(std::u16string_view text)
{
    // Wraps the UTF-16 code units one to one without conversion, so escape characters such as 0x1b
    // stay single QChars; this relies on char16_t and QChar both being 16 bits.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The line breaks, tabs and style escapes of a text, in order.
QByteArray ControlBytes(const QByteArray& text)
{
    QByteArray controls;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            controls += c;
    return controls;
}

} // namespace

// ---- Lookups ----------------------------------------------------------------

TEST(LanguageLookup, FixedRowsInBothLanguages)
{
    Language english(Language::English);
    Language czech(Language::Czech);
    EXPECT_EQ(english.GetString(0), "English");
    EXPECT_EQ(czech.GetString(0), QString::fromUtf8("Čeština"));
    EXPECT_EQ(english.GetString(1), "Language");
    EXPECT_EQ(czech.GetString(1), "Jazyk");
    EXPECT_EQ(czech.GetString(264), QString::fromUtf8("Obecné"));
    // Options are ';'-separated, and their position is the option index, so both languages list
    // them in the same order.
    EXPECT_EQ(czech.GetString(269), "Vypnuto;Zapnuto");
    EXPECT_EQ(english.GetString(269), "Off;On");
    EXPECT_EQ(czech.GetString(284), QString::fromUtf8("Napětí naprázdno (ČSN EN 60974-4)"));
    EXPECT_EQ(english.GetString(285), "Latest files");
    EXPECT_EQ(english.GetString(286), "Polarization index");
    EXPECT_EQ(english.GetString(287), "DAR");
    EXPECT_EQ(english.GetString(288), "Capacitance");
    // Historical spellings are kept as they are.
    EXPECT_EQ(english.GetString(19), "Interupted by user");
    EXPECT_EQ(english.GetString(98), "Minimun");
    EXPECT_EQ(english.GetString(212), "Files valid less then one week");
    EXPECT_EQ(english.GetString(279), " ");
}

TEST(LanguageLookup, LanguageOptionsFollowTheInstrumentsOrder)
{
    // The instrument stores option index 0 for English and 1 for Czech.
    Language czech(Language::Czech);
    EXPECT_EQ(czech.GetString(265, Language::English), "English;Czech");
    EXPECT_EQ(czech.GetString(265), QString::fromUtf8("Angličtina;Čeština"));
}

TEST(LanguageLookup, ExplicitLanguageOverridesTheCurrentOne)
{
    Language english(Language::English);
    EXPECT_EQ(english.GetString(1, Language::Czech), "Jazyk");
    // 7 is neither named language, yet it still selects Czech.
    EXPECT_EQ(english.GetString(1, 7), "Jazyk"); // anything but 0 is Czech
    // Language::Current means no override, so the object's own language is used.
    EXPECT_EQ(english.GetString(1, Language::Current), "Language");
    Language czech(Language::Czech);
    EXPECT_EQ(czech.GetString(1, Language::English), "Language");
    // GetUtf8String returns the table bytes unchanged, with no decoding step.
    EXPECT_EQ(czech.GetUtf8String(0), QByteArray("\xC4\x8C" "e\xC5\xA1tina"));
    EXPECT_EQ(czech.GetUtf8String(0, Language::English), QByteArray("English"));
}

TEST(LanguageLookup, IdsOutsideTheTableGiveEmptyText)
{
    Language czech(Language::Czech);
    ASSERT_EQ(czech.GetCount(), ProgramCount);
    // Negative ids down to INT_MIN and ids at or past the count must give empty text in every
    // lookup form, with no wraparound.
    for (int id : {-1, -2, -289, INT_MIN, ProgramCount, ProgramCount + 1, INT_MAX}) {
        EXPECT_TRUE(czech.GetString(id).isEmpty()) << id;
        EXPECT_TRUE(czech.GetUtf8String(id).isEmpty()) << id;
        EXPECT_TRUE(czech.GetString(id, Language::English).isEmpty()) << id;
    }
    // Boundary check: the last valid id still has text.
    EXPECT_FALSE(czech.GetString(ProgramCount - 1).isEmpty());
    EXPECT_FALSE(czech.GetString(0).isEmpty());
}

TEST(LanguageLookup, SetLanguageAndLanguageNames)
{
    Language language(Language::English);
    EXPECT_EQ(language.GetLanguage(), Language::English);
    // The initial language is nobody's choice (the 8-bit code page still
    // follows the locale then).
    EXPECT_FALSE(language.IsChosen());
    language.SetLanguage(Language::Czech);
    EXPECT_EQ(language.GetLanguage(), Language::Czech);
    EXPECT_TRUE(language.IsChosen());
    EXPECT_EQ(language.GetString(1), "Jazyk");

    // An out-of-range value is treated as Czech here too, and the count does not change.
    language.SetLanguage(5);
    EXPECT_EQ(language.GetLanguage(), Language::Czech);
    EXPECT_EQ(language.GetCount(), ProgramCount);
    EXPECT_EQ(language.GetString(1), "Jazyk");

    EXPECT_EQ(language.GetLanguageName(Language::English), "English");
    EXPECT_EQ(language.GetLanguageName(Language::Czech), QString::fromUtf8("Čeština"));
    // Unlike GetString, GetLanguageName gives empty text for values other than the two languages.
    EXPECT_TRUE(language.GetLanguageName(2).isEmpty());
    EXPECT_TRUE(language.GetLanguageName(5).isEmpty());
}

TEST(LanguageLookup, MainLanguageStartsInCzech)
{
    // MainLanguage is a shared global, so this holds only as long as no earlier test in the run
    // has switched it.
    EXPECT_EQ(MainLanguage.GetLanguage(), Language::Czech);
    EXPECT_EQ(MainLanguage.GetCount(), ProgramCount);
}

TEST(LanguageLookup, StyleEscapesMarkTheSubscript)
{
    Language english(Language::English);
    // An ESC byte followed by 0x02 opens the subscript and ESC followed by 0x01 closes it; the
    // bytes pass through exactly.
    EXPECT_EQ(english.GetUtf8String(139), QByteArray("Resistor R\x1b\x02" "PE\x1b\x01" " current"));
    EXPECT_EQ(english.GetUtf8String(153), QByteArray("Resistor R\x1b\x02" "PE\x1b\x01" " voltage"));
    const QString decoded = english.GetString(139);
    // 24 = 10 for "Resistor R" + 6 for the two escapes and "PE" + 8 for " current". Each escape
    // byte decodes to one character.
    EXPECT_EQ(decoded.size(), 24);
    EXPECT_EQ(decoded.mid(10, 6), FromUtf16(u"\x1b\x02PE\x1b\x01"));
    for (int id : {139, 153})
        EXPECT_TRUE(english.GetUtf8String(id, Language::Czech).contains("R\x1b\x02" "PE\x1b\x01")) << id;
}

// ---- Whole tables -------------------------------------------------------------

TEST(LanguageTables, BothTablesCoverEveryIdAndEndWithNull)
{
    const LanguageTable english = ProgramLanguageTable(Language::English);
    const LanguageTable czech = ProgramLanguageTable(Language::Czech);
    ASSERT_EQ(english.count, ProgramCount);
    ASSERT_EQ(czech.count, ProgramCount);
    EXPECT_EQ(english.strings[ProgramCount], nullptr);
    EXPECT_EQ(czech.strings[ProgramCount], nullptr);
    for (int id = 0; id < ProgramCount; ++id) {
        ASSERT_NE(english.strings[id], nullptr) << id;
        ASSERT_NE(czech.strings[id], nullptr) << id;
        // Emptiness must match the EmptyIds list exactly in both languages. The loop stops at
        // count, so the terminating null is never wrapped.
        EXPECT_EQ(Entry(english, id).isEmpty(), IsEmptyId(id)) << id;
        EXPECT_EQ(Entry(czech, id).isEmpty(), IsEmptyId(id)) << id;
    }
}

TEST(LanguageTables, CzechTextsAreWellFormedUtf8)
{
    const LanguageTable czech = ProgramLanguageTable(Language::Czech);
    for (int id = 0; id < czech.count; ++id) {
        const QByteArray text = Entry(czech, id);
        for (char c : text)
            ASSERT_LT(static_cast<unsigned char>(c), 0xF0) << "4-byte sequence in id " << id;
        // CountUtf8Chars gives the expected character count. Re-encoding the result and comparing
        // it to the input proves that no byte was dropped or altered.
        const QString decoded = DecodeUtf8(text, CountUtf8Chars(text));
        // Every byte was consumed and the strict decoder agrees.
        EXPECT_EQ(EncodeUtf8(decoded), text) << id;
        EXPECT_EQ(decoded, QString::fromUtf8(text)) << id;
        EXPECT_EQ(decoded.size(), CountUtf8Chars(text)) << id;
    }
}

TEST(LanguageTables, TranslationsKeepControlCharactersAndOptionCounts)
{
    const LanguageTable english = ProgramLanguageTable(Language::English);
    const LanguageTable czech = ProgramLanguageTable(Language::Czech);
    for (int id = 0; id < ProgramCount; ++id) {
        const QByteArray en = Entry(english, id);
        const QByteArray cs = Entry(czech, id);
        // Equal control sequences mean the same line breaks, tabs and style escapes in the same
        // order, whatever the wording.
        EXPECT_EQ(ControlBytes(en), ControlBytes(cs)) << id;
        // Equal ';' counts keep option indexes aligned between the languages.
        EXPECT_EQ(en.count(';'), cs.count(';')) << id;
        EXPECT_EQ(en.endsWith('\n'), cs.endsWith('\n')) << id;
    }
}

TEST(LanguageTables, InstallerEditionDiffersOnlyInVersionAndLength)
{
    const LanguageTable english = InstallerLanguageTable(Language::English);
    const LanguageTable czech = InstallerLanguageTable(Language::Czech);
    // The older edition ends at 284 (English) and 285 (Czech); after it, only
    // the rows added for the installer's own messages.
    const std::set<int> added = {292, 293, 303, 304, 305, 306, 307, 308, 309};
    ASSERT_EQ(english.count, InstallerCount);
    ASSERT_EQ(czech.count, InstallerCount);
    EXPECT_EQ(english.strings[InstallerCount], nullptr);
    EXPECT_EQ(czech.strings[InstallerCount], nullptr);

    // Each pair holds an installer table, the program table it is compared with, and edition: the
    // first id that is empty in the installer table unless listed in added.
    const struct
    {
        LanguageTable installer;
        LanguageTable program;
        int edition;
    } pairs[] = {{english, ProgramLanguageTable(Language::English), 285},
                 {czech, ProgramLanguageTable(Language::Czech), 286}};
    for (const auto& pair : pairs) {
        for (int id = 0; id < pair.installer.count; ++id) {
            QByteArray expected = Entry(pair.program, id);
            // These two rows carry a version string. The program text must contain " 2.25\n", and
            // the installer text has " 2.22\n" in its place.
            if (id == 126 || id == 255) {
                ASSERT_TRUE(expected.contains(" 2.25\n")) << id;
                expected.replace(" 2.25\n", " 2.22\n");
            }
            // Example: for English (edition 285), id 290 is not in added, so the expected text is
            // empty. Id 292 is in added, so it must equal the program text.
            if (id >= pair.edition && !added.count(id))
                expected.clear();
            EXPECT_EQ(Entry(pair.installer, id), expected) << id;
        }
    }
    EXPECT_TRUE(Entry(english, 126).startsWith("Quillfen version 2.22\n\nInstrument drivers:\nKx310.1\n"));
    EXPECT_TRUE(Entry(english, 255).startsWith("Tarnvox version 2.22\n\n"));
}

TEST(LanguageTables, InstallerLanguageObjectUsesItsOwnCounts)
{
    // The second constructor argument is the table provider, used in place of
    // ProgramLanguageTable.
    Language installer(Language::English, InstallerLanguageTable);
    EXPECT_EQ(installer.GetCount(), InstallerCount);
    EXPECT_FALSE(installer.GetString(284).isEmpty());
    // The count is InstallerCount, but English text ends at 284, so 285 is an in-range id that
    // gives empty text.
    EXPECT_TRUE(installer.GetString(285).isEmpty());
    EXPECT_TRUE(installer.GetString(126).startsWith("Quillfen version 2.22\n"));

    installer.SetLanguage(Language::Czech);
    EXPECT_EQ(installer.GetCount(), InstallerCount);
    EXPECT_EQ(installer.GetString(285), QString::fromUtf8("Nejnovější soubory"));
    EXPECT_TRUE(installer.GetString(286).isEmpty());

    Language program(Language::Czech);
    // UseTables swaps the provider on an existing object, and GetCount follows the new table.
    program.UseTables(InstallerLanguageTable);
    EXPECT_EQ(program.GetCount(), InstallerCount);
    EXPECT_TRUE(program.GetString(255).startsWith("Tarnvox verze 2.22\n"));
}

// ---- Decoding limits in lookups -------------------------------------------------

namespace {

QByteArray LongText()
{
    return QByteArray(1500, 'x');
}

// Ignores the language argument, so both languages see the same four entries, with the null at
// index 4.
LanguageTable OddTables(int)
{
    // Static, so the constData pointer stored in strings stays valid after the function returns.
    static const QByteArray longText = LongText();
    static const char* const strings[] = {
        longText.constData(),
        "ab\xF0\x9F\x98\x80" "cd",   // 4-byte sequence
        "\xC3\xA9\x80" "z",          // stray continuation byte
        "ok\xE2\x82",                // cut-short 3-byte sequence
        nullptr,
    };
    return LanguageTable{strings, 4};
}

} // namespace

TEST(LanguageLookup, DecodingStopsWhereTheTextCannotBeRead)
{
    Language language(Language::English, OddTables);
    // The decoded text is capped at 999 characters, while GetUtf8String returns all 1500 bytes.
    EXPECT_EQ(language.GetString(0).size(), 999);
    EXPECT_EQ(language.GetUtf8String(0).size(), 1500);
    // Decoding stops at the 4-byte lead byte, so "cd" after it is lost as well.
    EXPECT_EQ(language.GetString(1), "ab");
    // The stray continuation byte ends decoding, so the "z" after it is dropped.
    EXPECT_EQ(language.GetString(2), QString::fromUtf8("é"));
    // The incomplete final sequence is dropped, not replaced.
    EXPECT_EQ(language.GetString(3), "ok");
    // Id 4 equals count, so it is out of range and gives empty text; the null entry is never read.
    EXPECT_TRUE(language.GetString(4).isEmpty());
}

TEST(LanguageTables, CzechNamesTheRevisionListAlwaysTheSameWay)
{
    const Language czech(Language::Czech);
    for (int id = 0; id < ProgramCount; ++id)
        EXPECT_FALSE(
            czech.GetString(id).contains(QString::fromUtf8("revizní seznam"), Qt::CaseInsensitive))
            << id;
}
