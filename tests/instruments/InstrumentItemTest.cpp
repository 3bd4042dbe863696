/*
 * Tests the instrument item and its quantity table: the table's lookup bounds and styled texts,
 * the item's text formats (SI prefix, plain, scaled with a precision, date), parsing of typed
 * values, and its binary record and XML output. Items are built through small helpers that fix the
 * quantity and primary flag. They are formatted by GetText with a flag word and a precision.
 * Records round-trip through Save and Load on in-memory buffers. Styled table texts embed an
 * escape byte followed by a style code, and each must end back in style 1.
 */
#include <gtest/gtest.h>

#include "common/RecordBytes.h"
#include "instruments/InstrumentItem.h"
#include "instruments/QuantityTable.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "storage/File.h"
#include "storage/Utf8.h"

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Quantity indices as the table numbers them; the trailing comments give each row's symbol, unit
// and whether it takes an SI prefix, which later tests check for 16 and 23.
constexpr int kVoltage = 1;      // U LN, V, SI prefix
constexpr int kResistance = 15;  // R ISO, ohm, SI prefix
constexpr int kTemperature = 16; // t, degrees C, plain
constexpr int kPowerFactor = 23; // Cos phi, no unit, plain

// Wraps a literal without conversion: the bytes must already be UTF-8, and construction stops at
// the first zero byte, so Utf8("") is empty.
QByteArray Utf8(const char* text)
{
    return QByteArray(text);
}

// Items are primary by default; `over` marks a reading beyond the instrument's range.
InstrumentItem Item(double value, int quantity = kVoltage, bool over = false)
{
    return InstrumentItem(value, quantity, true, over);
}

// The exact bytes Save writes, captured through Written, so record tests compare whole byte
// strings.
QByteArray SavedBytes(const InstrumentItem& item)
{
    return Written([&item](QIODevice& out) { item.Save(out); });
}

} // namespace

TEST(QuantityTable, RowsAreLookedUpOnlyInsideTheTable)
{
    // Lookup is bounded on both sides: a negative index, the row count itself and the date-time
    // quantity all give null, and an unknown id gives an empty description rather than failing.
    EXPECT_EQ(FindQuantityRow(-1), nullptr);
    EXPECT_EQ(FindQuantityRow(Quantity::Count), nullptr);
    EXPECT_EQ(FindQuantityRow(Quantity::DateTime), nullptr);
    ASSERT_NE(FindQuantityRow(47), nullptr);
    EXPECT_STREQ(FindQuantityRow(47)->Unit, "F");
    EXPECT_TRUE(GetQuantityDescription(1000).isEmpty());
}

TEST(QuantityTable, SymbolsAndUnitsAreStyledUtf8)
{
    // Symbols and units come back as raw UTF-8 bytes with style escapes embedded, so they are
    // compared byte for byte; a row without a unit, as 30, gives an empty array.
    EXPECT_EQ(InstrumentItem::LookUpSymbol(0), Utf8("Bank"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(3), Utf8("Z\x1b\x02S\x1b\x01"));
    EXPECT_EQ(InstrumentItem::LookUpUnit(3), Utf8("\xce\xa9"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(4), Utf8("U\x1b\x02I\xce\x94N\x1b\x01"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(11), Utf8("t\x1b\x02" "A 5X\x1b\x01"));
    EXPECT_EQ(InstrumentItem::LookUpUnit(16), Utf8("\xc2\xb0" "C"));
    EXPECT_EQ(InstrumentItem::LookUpUnit(17), Utf8("min.\x1b\x03-1\x1b\x01"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(21), Utf8("I\x1b\x02\xce\x94\x1b\x01(194)"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(23), Utf8("Cos \xcf\x86"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(25), Utf8("\x1b\x02\xce\x94\x1b\x01U"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(32), Utf8("\xcf\x81"));
    EXPECT_EQ(InstrumentItem::LookUpUnit(32), Utf8("\xce\xa9m"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(35), Utf8("I\x1b\x02 M1\x1b\x01"));
    EXPECT_EQ(InstrumentItem::LookUpSymbol(30), Utf8("No."));
    EXPECT_EQ(InstrumentItem::LookUpUnit(30), Utf8(""));
    EXPECT_EQ(FindQuantityRow(27)->DescriptionId, 157);
    EXPECT_EQ(FindQuantityRow(28)->DescriptionId, 156);
    EXPECT_EQ(FindQuantityRow(0)->DescriptionId, 218);
}

TEST(QuantityTable, EveryStyledTextReturnsToNormalAndPrefixesMatchTheirUnits)
{
    // Walks a table text and tracks the style code set by each escape byte; a code other than 1, 2
    // or 3 fails the test, and the text passes only if it ends in style 1.
    const auto endsNormal = [](const char* text) {
        int style = 1;
        for (const char* p = text; *p; ++p) {
            if (*p == '\x1b') {
                EXPECT_TRUE(p[1] == 1 || p[1] == 2 || p[1] == 3) << text;
                style = p[1];
                ++p;
            }
        }
        return style == 1;
    };
    // Every row from 0 up to Count must exist, keep both texts balanced and carry a positive
    // description id.
    for (int q = 0; q < Quantity::Count; ++q) {
        const QuantityRow* row = FindQuantityRow(q);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(endsNormal(row->Symbol)) << q;
        EXPECT_TRUE(endsNormal(row->Unit)) << q;
        EXPECT_GT(row->DescriptionId, 0) << q;
    }
    // Rows shown without a prefix: bank, temperature, revolutions, power
    // factor, instrument number.
    for (int q : {0, 16, 17, 23, 30})
        EXPECT_FALSE(FindQuantityRow(q)->SiPrefix) << q;
    EXPECT_TRUE(FindQuantityRow(45)->SiPrefix);
}

TEST(InstrumentItem, ConstructionCopiesAndClampsNegativeQuantities)
{
    // A negative quantity is clamped to 0 at construction, whereas Load keeps a negative stored
    // quantity as it is.
    InstrumentItem item(1.5, -4, "50V", false, true);
    EXPECT_EQ(item.GetQuantity(), 0);
    EXPECT_FALSE(item.IsPrimary());
    EXPECT_TRUE(item.IsOver());
    EXPECT_EQ(item.GetNote(), Utf8("50V"));

    // CloneItem copies the note, so changing the copy's note leaves the original's alone.
    std::unique_ptr<InstrumentItem> copy = item.CloneItem();
    copy->SetNote("PT100");
    EXPECT_EQ(item.GetNote(), Utf8("50V"));
    EXPECT_EQ(copy->GetValue(), 1.5);
    EXPECT_TRUE(copy->IsOver());
    EXPECT_FALSE(copy->IsPrimary());

    // Without a note GetNote is null while GetNoteText is empty but not null; setting an empty
    // note makes the note null again.
    InstrumentItem bare(2, kVoltage, true, false);
    EXPECT_TRUE(bare.GetNote().isNull());
    EXPECT_FALSE(bare.GetNoteText().isNull());
    EXPECT_TRUE(bare.GetNoteText().isEmpty());
    copy->SetNote({});
    EXPECT_TRUE(copy->GetNote().isNull());

    // Clone returns the base type, and the object behind it is an InstrumentItem.
    std::unique_ptr<InstrumentAbstract> node = item.Clone();
    EXPECT_NE(dynamic_cast<InstrumentItem*>(node.get()), nullptr);
}

TEST(InstrumentItemText, PrefixFollowsTheTruncatedDecimalExponent)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The prefix group follows the decimal exponent truncated toward zero: 9999 (exponent 3.99,
    // truncated to 3) stays unscaled while 10000 (exactly 4) becomes 10 k, and 2.2e-8 (exponent
    // -7.66, truncated to -7) lands in the nano group as 22 n. Each text ends in the blank before
    // the unit.
    const Case cases[] = {
        {0, "0 "},          {0.5, "0.5 "},       {0.1, "100 m"},    {-0.002, "-2 m"},
        {9999, "9999 "},    {10000, "10 k"},     {230, "230 "},     {-1500, "-1500 "},
        {-15000, "-15 k"},
        {1.5e6, "1.5 M"},   {2.2e-8, "22 n"},    {3e9, "3 G"},      {5e12, "5 T"},
        {1e-3, "1 m"},      {250000, "250 k"},   {999e6, "999 M"},
        {4.7e-6, "4.7 \xce\xbc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item(c.value).FormatWithPrefix(), Utf8(c.text)) << c.value;

    // Outside the prefixes (and at or below 1e-11) the value stays unscaled.
    for (double v : {1e-12, 5e-11, 1e15, -2e20}) {
        // Unscaled values keep FloatToStr's own text, still followed by the blank.
        EXPECT_EQ(Item(v).FormatWithPrefix(), EncodeUtf8(FloatToStr(v)) + ' ') << v;
    }
}

TEST(InstrumentItemText, OverRangeMarksTheSideOfTheRange)
{
    // The mark is "<" for a negative value and ">" otherwise, zero included, and it precedes the
    // number in the prefix and plain formats alike.
    EXPECT_EQ(Item(-0.002, kVoltage, true).FormatWithPrefix(), Utf8("<-2 m"));
    EXPECT_EQ(Item(1999, kVoltage, true).FormatWithPrefix(), Utf8(">1999 "));
    EXPECT_EQ(Item(0, kVoltage, true).GetOverPrefix(), Utf8(">"));
    EXPECT_EQ(Item(5, kVoltage, false).GetOverPrefix(), Utf8(""));
    EXPECT_EQ(Item(-40, kTemperature, true).FormatPlain(), Utf8("<-40"));
}

TEST(InstrumentItemText, FlagsAddSymbolUnitAndNote)
{
    // Flag bits as the cases show: 1 adds the symbol and an equals sign, 2 the unit, 4 a blank and
    // the note; 7 combines all three, and 0 matches GetDefaultText.
    InstrumentItem voltage(230, kVoltage, "L1", true, false);
    EXPECT_EQ(voltage.GetText(0, 0), Utf8("230 "));
    EXPECT_EQ(voltage.GetText(1, 0), Utf8("U\x1b\x02LN\x1b\x01=230 "));
    EXPECT_EQ(voltage.GetText(2, 0), Utf8("230 V"));
    EXPECT_EQ(voltage.GetText(4, 0), Utf8("230  L1"));
    EXPECT_EQ(voltage.GetText(7, 0), Utf8("U\x1b\x02LN\x1b\x01=230 V L1"));
    EXPECT_EQ(voltage.GetDefaultText(), voltage.GetText(0, 0));

    // Over range: no '=' after the symbol, the mark in its place.
    InstrumentItem insulation(999e6, kResistance, true, true);
    // With the symbol shown, the over mark takes the place of the equals sign.
    EXPECT_EQ(insulation.GetText(3, 0), Utf8("R\x1b\x02ISO\x1b\x01>999 M\xce\xa9"));
    // An item without a note still gets the separating blank.
    EXPECT_EQ(insulation.GetText(4, 0), Utf8(">999 M "));

    // Rows without an SI prefix print the whole number, so 1234567 stays unscaled before its unit.
    EXPECT_EQ(Item(25, kTemperature).GetText(3, 0), Utf8("t=25\xc2\xb0" "C"));
    EXPECT_EQ(Item(1234567, kTemperature).GetText(2, 0), Utf8("1234567\xc2\xb0" "C"));
    EXPECT_EQ(Item(0.95, kPowerFactor).GetText(3, 0), Utf8("Cos \xcf\x86=0.95"));
}

TEST(InstrumentItemText, QuantityWithoutARowIsPlainAndUnnamed)
{
    // A hand-built record: leading byte 1, the double value, int32 quantity 4711, the
    // length-prefixed note, then the primary and over bytes.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteByte(buffer, 1);
    WriteDouble(buffer, 12500);
    WriteInt32(buffer, 4711);
    WriteAnsiString(buffer, "x");
    WriteByte(buffer, 1);
    WriteByte(buffer, 0);
    buffer.seek(0);
    InstrumentItem item(0, 0, true, false);
    ASSERT_TRUE(item.Load(buffer));
    // Load keeps a quantity the table lacks; symbol and unit are then empty, but flag 1 still
    // writes the equals sign.
    EXPECT_EQ(item.GetQuantity(), 4711);
    EXPECT_EQ(item.GetSymbol(), Utf8(""));
    EXPECT_EQ(item.GetUnit(), Utf8(""));
    EXPECT_EQ(item.GetText(7, 0), Utf8("=12500 x"));

    // Offset 9 is the quantity field, after the leading byte and the 8-byte double.
    buffer.seek(9);
    WriteInt32(buffer, -7);
    buffer.seek(0);
    ASSERT_TRUE(item.Load(buffer));
    EXPECT_EQ(item.GetQuantity(), -7);
    EXPECT_EQ(item.GetText(3, 0), Utf8("=12500"));
}

TEST(InstrumentItemText, DateTimeShowsOnlyTheDateWhateverTheFlags)
{
    TDateTime when = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 5, when));
    TDateTime time = 0;
    ASSERT_TRUE(TryEncodeTime(10, 30, 0, 0, time));
    // For a date-time item every flag combination gives the same DateTimeToStr text, and there is
    // no symbol.
    InstrumentItem item(when + time, Quantity::DateTime, "note", false, false);
    const QByteArray expected = EncodeUtf8(DateTimeToStr(when + time));
    EXPECT_EQ(expected, Utf8("3/5/2024 10:30:00"));
    for (int flags : {0, 1, 2, 3, 7})
        EXPECT_EQ(item.GetText(flags, 0), expected) << flags;
    EXPECT_EQ(item.GetValueText(), expected);
    EXPECT_EQ(item.GetSymbol(), Utf8(""));

    // A stored day count far outside the calendar must not break the text.
    InstrumentItem huge(1e300, Quantity::DateTime, false, false);
    huge.GetText(7, 0);
    InstrumentItem nan(std::numeric_limits<double>::quiet_NaN(), Quantity::DateTime, false, false);
    nan.GetText(7, 0);
}

TEST(InstrumentItemText, ScaledFormatsUsePrecisionPatterns)
{
    // Flags 8 to 13 scale the value by a fixed power of ten and print no symbol or unit: 8
    // multiplies by 1e6, 9 by 1e3, 10 leaves it, 11, 12 and 13 divide by 1e3, 1e6 and 1e9; a flag
    // such as 99 prints the value itself.
    EXPECT_EQ(Item(0.0123).GetText(9, 2), Utf8("12.3"));
    EXPECT_EQ(Item(0.0123).GetText(9, 1), Utf8("12.3"));
    // Precisions 3, 4 and 5 pad to two, three and four decimals; 0 to 2 give 12.3 here.
    EXPECT_EQ(Item(0.0123).GetText(9, 3), Utf8("12.30"));
    EXPECT_EQ(Item(0.0123).GetText(9, 4), Utf8("12.300"));
    EXPECT_EQ(Item(0.0123).GetText(9, 5), Utf8("12.3000"));
    EXPECT_EQ(Item(0.0123).GetText(9, 0), Utf8("12.3"));
    EXPECT_EQ(Item(1.23456).GetText(10, 1), Utf8("1.235"));
    EXPECT_EQ(Item(2.5e-6).GetText(8, 1), Utf8("2.5"));
    EXPECT_EQ(Item(1500).GetText(11, 2), Utf8("1.5"));
    EXPECT_EQ(Item(1500).GetText(11, 4), Utf8("1.500"));
    EXPECT_EQ(Item(2.5e6).GetText(12, 1), Utf8("2.5"));
    EXPECT_EQ(Item(3e9).GetText(13, 1), Utf8("3"));
    EXPECT_EQ(Item(42).GetText(99, 1), Utf8("42"));
    EXPECT_EQ(Item(-0.5).GetText(10, 3), Utf8("-0.50"));
    EXPECT_EQ(Item(0).GetText(10, 4), Utf8("0.000"));
    // No symbol or unit in the scaled formats.
    EXPECT_EQ(Item(1999, kResistance).GetText(10, 1), Utf8("1999"));
}

TEST(InstrumentItemText, ScaledFormatsMarkAReadingBeyondTheRange)
{
    // The number is the one the same value in range gives; only the mark of
    // the side of the range comes before it, as in every other format.
    struct Case
    {
        double value;
        int flags;
        int precision;
        const char* number;
    };
    // Each high case is 399.9e6 scaled by its flag: flag 8 multiplies by 1e6 to give 3.999E+14,
    // and flag 13 divides by 1e9 to 0.3999, shown as 0.4 at precision 2.
    const Case high[] = {
        {399.9e6, 8, 0, "3.999E+14"}, {399.9e6, 9, 2, "3.999E+11"}, {399.9e6, 10, 1, "3.999E+8"},
        {399.9e6, 11, 3, "3.999E+5"}, {399.9e6, 12, 3, "399.90"},   {399.9e6, 13, 2, "0.4"},
    };
    const Case low[] = {
        {-0.002, 8, 0, "-2000"},  {-0.002, 9, 1, "-2"},     {-0.002, 10, 5, "-0.0020"},
        {-0.002, 11, 4, "-2E-6"}, {-0.002, 12, 2, "-2E-9"}, {-0.002, 13, 3, "-2E-12"},
    };
    // Each case runs with and without the over flag, so the number is shown to be the same and
    // only the mark differs.
    for (const Case& c : high) {
        EXPECT_EQ(Item(c.value, kResistance, true).GetText(c.flags, c.precision),
                  Utf8(">") + c.number)
            << c.flags;
        EXPECT_EQ(Item(c.value, kResistance, false).GetText(c.flags, c.precision), Utf8(c.number))
            << c.flags;
    }
    for (const Case& c : low) {
        EXPECT_EQ(Item(c.value, kVoltage, true).GetText(c.flags, c.precision), Utf8("<") + c.number)
            << c.flags;
        EXPECT_EQ(Item(c.value, kVoltage, false).GetText(c.flags, c.precision), Utf8(c.number))
            << c.flags;
    }
    // At zero the instrument's range was passed upwards, as the prefix formats say.
    EXPECT_EQ(Item(0, kResistance, true).GetText(10, 4), Utf8(">0.000"));
}

TEST(InstrumentItemText, ScaledFormatsSwitchToExponentOutsideTheFixedRange)
{
    // Fixed notation holds for magnitudes from 1e-4 up to below 1e5: 99999.5 and 0.0001 stay
    // fixed, while 100000 and 0.00009 switch to exponent form with a signed exponent.
    EXPECT_EQ(Item(250000).GetText(10, 1), Utf8("2.5E+5"));
    EXPECT_EQ(Item(100000).GetText(10, 2), Utf8("1E+5"));
    EXPECT_EQ(Item(-100000).GetText(10, 2), Utf8("-1E+5"));
    EXPECT_EQ(Item(99999.5).GetText(10, 1), Utf8("99999.5"));
    EXPECT_EQ(Item(0.0001).GetText(10, 4), Utf8("0.000"));
    EXPECT_EQ(Item(-0.0001).GetText(10, 5), Utf8("-0.0001"));
    EXPECT_EQ(Item(0.00009).GetText(10, 4), Utf8("9E-5"));
    EXPECT_EQ(Item(-0.00009).GetText(10, 1), Utf8("-9E-5"));
    EXPECT_EQ(Item(1.2345e-7).GetText(10, 1), Utf8("1.235E-7"));
}

TEST(InstrumentItemText, NonFiniteValuesGiveTextsInEveryFamily)
{
    // Infinities and NaN must give some non-empty text in the prefix, plain and scaled families;
    // the exact text is not fixed.
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        for (int flags : {0, 7, 8, 10, 13}) {
            EXPECT_FALSE(Item(v).GetText(flags, 2).isEmpty()) << flags;
            EXPECT_FALSE(Item(v, kTemperature).GetText(flags, 0).isEmpty()) << flags;
        }
    }
}

TEST(InstrumentItemParse, TypedValuesWithOverMarksAndScaleLetters)
{
    struct Case
    {
        const char* text;
        double value;
        bool over;
    };
    // Leading blanks and a "<" or ">" mark are skipped and set the over flag, a comma reads as a
    // decimal point, and one scale letter may follow after blanks; m and M differ by case while k,
    // g and u take either. Unknown trailing letters are ignored, an exponent without digits counts
    // as none, and text without a number gives 0.
    const Case cases[] = {
        {"> 1,5 k", 1500, true},  {"12m", 0.012, false},     {"12M", 12e6, false},
        {"  < 3 G", 3e9, true},   {"2 g", 2e9, false},       {"7K", 7000, false},
        {"4.7u", 4.7e-6, false},  {"4.7U", 4.7e-6, false},   {"4.7\xce\xbc", 4.7e-6, false},
        {"-2.5", -2.5, false},    {"+3", 3, false},          {"1e3k", 1e6, false},
        {"1e", 1, false},         {"1.5e-2 m", 1.5e-5, false}, {".5", 0.5, false},
        {"5.", 5, false},         {"abc", 0, false},         {"", 0, false},
        {">", 0, true},           {"230 V", 230, false},     {"2 x", 2, false},
    };
    for (const Case& c : cases) {
        // The item starts with the opposite over flag, so each case proves SetValueText both sets
        // and clears it.
        InstrumentItem item(99, kVoltage, true, !c.over);
        item.SetValueText(c.text);
        EXPECT_DOUBLE_EQ(item.GetValue(), c.value) << c.text;
        EXPECT_EQ(item.IsOver(), c.over) << c.text;
    }
}

TEST(InstrumentItemParse, OnlyTwoHundredCharactersAreRead)
{
    InstrumentItem item(0, kVoltage, true, false);
    // Only the first 200 characters are read: a 1 followed by 250 zeros keeps 199 of them, giving
    // 1e199.
    item.SetValueText(QByteArray("1") + QByteArray(250, '0'));
    EXPECT_DOUBLE_EQ(item.GetValue(), 1e199);
    // The letter after a cut-off number is not read either.
    item.SetValueText(QByteArray(200, '1') + "k");
    // Two hundred ones make about 1.1e199; a k read past the cut would have pushed the value over
    // the bound.
    EXPECT_LT(item.GetValue(), 1.2e200);
    // Overflow gives infinity and underflow gives zero rather than a failure.
    item.SetValueText("1e999");
    EXPECT_TRUE(std::isinf(item.GetValue()));
    item.SetValueText("1e-999");
    EXPECT_EQ(item.GetValue(), 0);
}

TEST(InstrumentItemParse, DateTimeItemsTakeDateTextsOnly)
{
    // Date-time items take only date text: junk leaves the value as it was, and a time given to
    // the minute prints back with seconds.
    InstrumentItem item(1.0, Quantity::DateTime, false, false);
    item.SetValueText("junk");
    EXPECT_EQ(item.GetValue(), 1.0);
    item.SetValueText("3/5/2024 10:30");
    EXPECT_EQ(item.GetText(0, 0), Utf8("3/5/2024 10:30:00"));
}

TEST(InstrumentItemRecord, SaveWritesTheFieldsInOrder)
{
    InstrumentItem item(230.5, kVoltage, "50V", true, false);
    // Layout: a leading byte 1, the 8-byte double in host order, int32 quantity, int32 note length
    // and its bytes, then one byte each for primary and over.
    QByteArray expected("\x01", 1);
    const double value = 230.5;
    expected += QByteArray(reinterpret_cast<const char*>(&value), 8);
    expected += QByteArray("\x01\x00\x00\x00\x03\x00\x00\x00" "50V" "\x01\x00", 13);
    EXPECT_EQ(SavedBytes(item), expected);

    // No note: a zero length.
    const QByteArray bare = SavedBytes(InstrumentItem(0, 16, false, true));
    // Without a note the record is the 19-byte minimum; from offset 13 come the zero length and
    // the primary and over bytes.
    EXPECT_EQ(bare.size(), InstrumentItem::MinRecordSize);
    EXPECT_EQ(bare.mid(13), QByteArray("\x00\x00\x00\x00\x00\x01", 6));
}

TEST(InstrumentItemRecord, LoadReadsWhatSaveWroteAndTakesAnyNonZeroFlag)
{
    // A negative value and a UTF-8 note must survive the round trip, so saving the loaded item
    // gives back the same bytes.
    InstrumentItem original(-0.00125, 47, "probe \xc3\xa9", false, true);
    QByteArray bytes = SavedBytes(original);
    InstrumentItem loaded(0, 0, true, false);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(loaded.Load(buffer));
    EXPECT_EQ(SavedBytes(loaded), bytes);

    // The last two bytes are primary and over; any non-zero value reads as true.
    bytes[bytes.size() - 2] = '\x07';
    bytes[bytes.size() - 1] = '\xff';
    buffer.seek(0);
    ASSERT_TRUE(loaded.Load(buffer));
    EXPECT_TRUE(loaded.IsPrimary());
    EXPECT_TRUE(loaded.IsOver());
}

TEST(InstrumentItemRecord, CutOrOversizedRecordsReportDamage)
{
    const QByteArray full = SavedBytes(InstrumentItem(1, 1, "note", true, false));
    // Cuts inside the leading byte, the double, the length field, the note and the final byte all
    // fail and mark the stream damaged.
    for (qsizetype cut : {qsizetype(0), qsizetype(5), qsizetype(16), qsizetype(20), full.size() - 1}) {
        QByteArray bytes = full.left(cut);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        InstrumentItem item(0, 0, true, false);
        EXPECT_FALSE(item.Load(buffer)) << cut;
        EXPECT_TRUE(IsStreamDamaged(buffer)) << cut;
    }
    // Note lengths that are negative or exceed the bytes left are refused, and the stream is
    // marked damaged.
    for (int32_t length : {-1, 1000000, INT32_MAX}) {
        QByteArray bytes = full;
        // Offset 13 is the note length field.
        std::memcpy(bytes.data() + 13, &length, 4);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        InstrumentItem item(0, 0, true, false);
        EXPECT_FALSE(item.Load(buffer)) << length;
        EXPECT_TRUE(IsStreamDamaged(buffer)) << length;
    }
}

TEST(InstrumentItemRecord, XmlElements)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The Symbol element carries the quantity number, the note is XML-escaped, and Primary and
    // Over appear as empty elements only when set; with no note its element is left out.
    InstrumentItem(230.5, kVoltage, "a<b", true, false).WriteXml(out);
    EXPECT_EQ(out.data(), QByteArray("<Item><Value>230.5</Value>\n<Symbol>1</Symbol>\n"
                                     "<Note>a&lt;b</Note>\n<Primary/>\n</Item>\n"));

    QBuffer bare;
    bare.open(QIODevice::WriteOnly);
    InstrumentItem(-3, 1000, false, true).WriteXml(bare);
    EXPECT_EQ(bare.data(), QByteArray("<Item><Value>-3</Value>\n<Symbol>1000</Symbol>\n"
                                      "<Over/>\n</Item>\n"));
}
