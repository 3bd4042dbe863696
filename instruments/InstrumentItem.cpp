/*
 * Holds one measured reading (a value, a quantity index, a note, and primary and over flags),
 * turns it into text, parses typed text back into it, and stores it in binary and XML form.
 * GetText is the entry point for display. Scaled formats go through ScaledText, a date-time
 * quantity through DateTimeToStr, and every other quantity through GetValueText, which picks
 * SI-prefixed or plain text from the quantity's table row. SetValueText reads an over mark, a
 * number and one scale letter. Load reads the fields in the order Save writes them.
 */
#include "instruments/InstrumentItem.h"

#include "instruments/QuantityTable.h"
#include "instruments/ValueText.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "storage/Utf8.h"

#include <array>
#include <cmath>

namespace {

// SI prefixes by the decimal exponent of the value, truncated toward zero.
struct PrefixRange
{
    // Inclusive bounds on the truncated exponent. The rows follow each other with no gap from -9
    // to 14, so 9999 stays unprefixed and 12345 becomes 12.345 k.
    int lowest;
    int highest;
    double factor;
    const char* suffix;
};

constexpr std::array<PrefixRange, 8> kPrefixes{{
    {-9, -7, 1e9, " n"},
    {-6, -4, 1e6, " \u03bc"},
    {-3, -1, 1e3, " m"},
    {0, 3, 1, " "},
    {4, 5, 1e-3, " k"},
    {6, 8, 1e-6, " M"},
    {9, 11, 1e-9, " G"},
    {12, 14, 1e-12, " T"},
}};

// The measure field's scaled formats: flags 8..13 multiply the value.
constexpr int kFirstScaledFlag = 8;
// Indexed by flags - 8, so flag 9 multiplies by 1e3. ScaledText uses 1 for flags above 13.
constexpr std::array<double, 6> kScaleFactors{1e6, 1e3, 1, 1e-3, 1e-6, 1e-9};

// Decimal places codes 1..5; other codes use the general float text.
constexpr std::array<const char*, 6> kPrecisionPatterns{
    nullptr, "0.###", "0.0##", "0.00#", "0.000", "0.0000"};

// Letters after a typed value that scale it.
struct ScaleLetter
{
    const char* letter; // UTF-8
    double factor;
};

// Checked in order and matched case-sensitively against the text after the number, so 'm' is milli
// and 'M' is mega. The first row that matches wins.
constexpr std::array<ScaleLetter, 9> kTypedScales{{
    {"G", 1e9},
    {"g", 1e9},
    {"K", 1e3},
    {"k", 1e3},
    {"M", 1e6},
    {"m", 1e-3},
    {"U", 1e-6},
    {"u", 1e-6},
    {"\u03bc", 1e-6},
}};

// The number alone in a scaled format: no symbol, unit or prefix.
QByteArray ScaledText(double value, int flags, int precision)
{
    // Example: flags 9, value 0.0123, precision 2. Scale 1 gives 12.3, which is in the fixed
    // range, so the pattern "0.0##" is used. A nonzero scaled value of 100000 or more in
    // magnitude, or below 0.0001, takes the exponent pattern instead.
    const int scale = flags - kFirstScaledFlag;
    value *= scale < static_cast<int>(kScaleFactors.size()) ? kScaleFactors[scale] : 1.0;
    const bool fixed =
        value == 0 || (value >= 0.0001 && value < 100000) || (value > -100000 && value <= -0.0001);
    if (!fixed)
        return EncodeUtf8(FormatFloat(QStringLiteral("0.###E+0"), value));
    if (precision >= 1 && precision < static_cast<int>(kPrecisionPatterns.size()))
        return EncodeUtf8(FormatFloat(QString::fromLatin1(kPrecisionPatterns[precision]), value));
    return EncodeUtf8(FloatToStr(value));
}

} // namespace

InstrumentItem::InstrumentItem(double value, int quantity, QByteArrayView note, bool primary,
                               bool over)
    : m_value(value)
    , m_quantity(quantity < 0 ? 0 : quantity)
    , m_note(note.toByteArray())
    , m_primary(primary)
    , m_over(over)
{
}

InstrumentItem::InstrumentItem(double value, int quantity, bool primary, bool over)
    : InstrumentItem(value, quantity, QByteArrayView(), primary, over)
{
}

QByteArray InstrumentItem::GetNote() const
{
    // A missing note comes back null, so callers can test isNull. GetNoteText returns an empty but
    // non-null array instead.
    return m_note.isEmpty() ? QByteArray() : m_note;
}

QByteArray InstrumentItem::GetNoteText() const
{
    return m_note.isEmpty() ? QByteArray("") : m_note;
}

void InstrumentItem::SetNote(QByteArrayView note)
{
    m_note = note.toByteArray();
}

QByteArray InstrumentItem::LookUpSymbol(int quantity)
{
    const QuantityRow* row = FindQuantityRow(quantity);
    return row ? QByteArray(row->Symbol) : QByteArray();
}

QByteArray InstrumentItem::LookUpUnit(int quantity)
{
    const QuantityRow* row = FindQuantityRow(quantity);
    return row ? QByteArray(row->Unit) : QByteArray();
}

QByteArray InstrumentItem::GetOverPrefix() const
{
    if (!m_over)
        return QByteArray("");
    // Negative values read as below range ('<'). All others, zero included, read as above range
    // ('>').
    return QByteArray(m_value < 0 ? "<" : ">");
}

QByteArray InstrumentItem::GetValueText() const
{
    if (m_quantity == Quantity::DateTime)
        return GetDefaultText();
    const QuantityRow* row = FindQuantityRow(m_quantity);
    // A quantity with no table row falls back to plain text.
    return row && row->SiPrefix ? FormatWithPrefix() : FormatPlain();
}

QByteArray InstrumentItem::FormatPlain() const
{
    return GetOverPrefix() + EncodeUtf8(FloatToStr(m_value));
}

QByteArray InstrumentItem::FormatWithPrefix() const
{
    double factor = 1;
    const char* suffix = " ";
    const double magnitude = std::fabs(m_value);
    // A magnitude at or below 1e-11, zero, or NaN keeps factor 1 and a bare space suffix.
    if (magnitude > 1e-11) {
        // Compared as a double: infinities have no exponent in the table.
        const double exponent = std::trunc(std::log10(magnitude));
        // Example: 47000 gives log10 4.67, truncated to 4, which selects row {4, 5}, so it prints
        // as 47 with " k". 0.0047 gives -2, which selects row {-3, -1}, so it prints as 4.7 m. An
        // exponent outside -9..14 matches no row and prints unscaled.
        for (const PrefixRange& range : kPrefixes) {
            if (exponent >= range.lowest && exponent <= range.highest) {
                factor = range.factor;
                suffix = range.suffix;
                break;
            }
        }
    }
    return GetOverPrefix() + EncodeUtf8(FloatToStr(m_value * factor)) + suffix;
}

QByteArray InstrumentItem::GetText(int flags, int precision) const
{
    // The over mark in the scaled formats too: a printed form must not state
    // a reading beyond the instrument's range as an exact value.
    if (flags >= kFirstScaledFlag)
        return GetOverPrefix() + ScaledText(m_value, flags, precision);

    if (m_quantity == Quantity::DateTime)
        return EncodeUtf8(DateTimeToStr(m_value));

    QByteArray text;
    // Without the over mark, '=' joins the symbol and the value. With it, the '<' or '>' from
    // GetValueText follows the symbol directly.
    if (flags & 1) {
        text += GetSymbol();
        if (!m_over)
            text += '=';
    }
    text += GetValueText();
    // The unit is appended with no separator. Prefixed text already ends in its suffix, such as "
    // k", so the unit lands right after the prefix letter.
    if (flags & 2)
        text += GetUnit();
    if (flags & 4) {
        text += ' ';
        // The note is appended even when it is empty, which leaves a trailing space.
        text += m_note;
    }
    return text;
}

void InstrumentItem::SetValueText(QByteArrayView text)
{
    if (m_quantity == Quantity::DateTime) {
        TDateTime value = 0;
        // Text that does not parse as a date-time leaves the value unchanged.
        if (TryStrToDateTime(DecodeUtf8(text, static_cast<int>(text.size())), value))
            m_value = value;
        return;
    }

    qsizetype i = ValueText::SkipSpace(text, 0);
    // The over flag is recomputed on every parse, so text without a leading '<' or '>' clears it.
    m_over = i < text.size() && (text[i] == '>' || text[i] == '<');
    if (m_over)
        i = ValueText::SkipSpace(text, i + 1);
    text = text.sliced(i);
    text = text.first(std::min(text.size(), ValueText::MaxChars));

    const ValueText::Number number = ValueText::ReadNumber(text);
    m_value = number.value;
    // Example: " > 12.5 k" sets over, reads 12.5, skips the space and matches 'k', giving 12500.
    // Text after the number that starts with none of the letters leaves the number as read.
    const QByteArrayView rest = text.sliced(ValueText::SkipSpace(text, number.length));
    for (const ScaleLetter& scale : kTypedScales) {
        if (rest.startsWith(scale.letter)) {
            m_value *= scale.factor;
            return;
        }
    }
}

std::unique_ptr<InstrumentAbstract> InstrumentItem::Clone() const
{
    return CloneItem();
}

std::unique_ptr<InstrumentItem> InstrumentItem::CloneItem() const
{
    return std::make_unique<InstrumentItem>(*this);
}

bool InstrumentItem::Load(QIODevice& stream)
{
    if (!CheckCount(stream, 1, MinRecordSize))
        return false;
    ReadByte(stream); // version: every version has the same fields
    m_value = ReadDouble(stream);
    m_quantity = ReadInt32(stream);
    m_note = ReadAnsiString(stream);
    // The note has a variable length, so the two flag bytes are checked separately, after it.
    if (IsStreamDamaged(stream) || !CheckCount(stream, 1, 2))
        return false;
    m_primary = ReadByte(stream) != 0;
    m_over = ReadByte(stream) != 0;
    return true;
}

void InstrumentItem::Save(QIODevice& stream) const
{
    // Version byte. Load reads it and ignores it.
    WriteByte(stream, 1);
    WriteDouble(stream, m_value);
    WriteInt32(stream, m_quantity);
    WriteAnsiString(stream, m_note);
    WriteByte(stream, m_primary ? 1 : 0);
    WriteByte(stream, m_over ? 1 : 0);
}

void InstrumentItem::WriteXml(QIODevice& out) const
{
    WriteXmlOpenTag(out, "Item");
    WriteXmlDouble(out, "Value", m_value);
    WriteXmlInt(out, "Symbol", m_quantity);
    // An empty note omits the Note element altogether.
    if (!m_note.isEmpty())
        WriteXmlText(out, "Note", m_note);
    WriteXmlEmptyTag(out, "Primary", m_primary);
    WriteXmlEmptyTag(out, "Over", m_over);
    WriteXmlCloseTag(out, "Item");
}
