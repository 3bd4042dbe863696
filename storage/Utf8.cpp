#include "storage/Utf8.h"

#include <algorithm>
#include <array>

int CountUtf8Chars(QByteArrayView utf8)
{
    // The NUL first, then a loop without an exit, which the compiler runs
    // many bytes at a time: stored texts reach megabytes.
    const qsizetype nul = utf8.indexOf('\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype end = nul < 0 ? utf8.size() : nul;
    int count = 0;
    for (qsizetype i = 0; i < end; ++i)
        count += bytes[i] < 0x80 || bytes[i] > 0xBF;
    return count;
}

int GetUtf8Size(const QString& text)
{
    int size = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    }
    return size;
}

QByteArray EncodeUtf8(const QString& text)
{
    QByteArray out;
    out.reserve(GetUtf8Size(text));
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else if (u < 0x800) {
            out.append(static_cast<char>(0xC0 | (u >> 6)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.append(static_cast<char>(0xE0 | (u >> 12)));
            out.append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

namespace {
constexpr char32_t FirstSupplementary = 0x10000;
constexpr char32_t LastCodePoint = 0x10FFFF;

enum class FourByte { Stop, Decode };

template <FourByte fourByte>
QString Decode(QByteArrayView utf8, int count)
{
    const qsizetype n = utf8.size();
    // Written in place: a text of megabytes must not grow one character at a
    // time. A character is one unit, a four-byte one two: never more units
    // than bytes.
    const qsizetype most = fourByte == FourByte::Decode ? 2 * qsizetype(count) : qsizetype(count);
    QString out(std::clamp<qsizetype>(most, 0, n), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(out.data());
    qsizetype written = 0;
    qsizetype i = 0;
    auto byte = [&](qsizetype k) { return static_cast<unsigned char>(utf8[k]); };
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (int c = 0; c < count && i < n; ++c) {
        const unsigned char b = byte(i);
        if (b == 0)
            break;
        if (b < 0x80) {
            // Texts are mostly ASCII: a stretch of it in one tight loop.
            const qsizetype stop = i + std::min<qsizetype>(n - i, qsizetype(count) - c);
            qsizetype j = i;
            while (j < stop && bytes[j] != 0 && bytes[j] < 0x80)
                units[written++] = bytes[j++];
            c += int(j - i) - 1;
            i = j;
            continue;
        }
        char16_t unit;
        if ((b & 0xE0) == 0xC0) {
            if (i + 1 >= n || (byte(i + 1) & 0xC0) != 0x80)
                break;
            unit = static_cast<char16_t>(((b & 0x1F) << 6) | (byte(i + 1) & 0x3F));
            i += 2;
        } else if ((b & 0xF0) == 0xE0) {
            if (i + 2 >= n || (byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80)
                break;
            unit = static_cast<char16_t>(((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6)
                                         | (byte(i + 2) & 0x3F));
            i += 3;
        } else if (fourByte == FourByte::Decode && (b & 0xF8) == 0xF0) {
            if (i + 3 >= n || (byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80
                || (byte(i + 3) & 0xC0) != 0x80)
                break;
            const char32_t code = (char32_t(b & 0x07) << 18) | (char32_t(byte(i + 1) & 0x3F) << 12)
                                  | (char32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
            if (code < FirstSupplementary || code > LastCodePoint)
                break;
            units[written++] = QChar::highSurrogate(code);
            units[written++] = QChar::lowSurrogate(code);
            i += 4;
            continue;
        } else {
            break; // continuation byte or 4-byte lead: the text ends here
        }
        units[written++] = unit;
    }
    if (written == 0)
        return QString(); // nothing decoded is the null text, as it always was
    out.truncate(written);
    return out;
}
} // namespace

QString DecodeUtf8(QByteArrayView utf8, int count)
{
    return Decode<FourByte::Stop>(utf8, count);
}

QString DecodeUtf8Text(QByteArrayView utf8)
{
    return DecodeUtf8(utf8, CountUtf8Chars(utf8));
}

QString DecodeUtf8TextFile(QByteArrayView utf8)
{
    return Decode<FourByte::Decode>(utf8, CountUtf8Chars(utf8));
}

namespace {
// Lead bytes by the number of continuation bytes they announce, with the
// smallest code point each may carry (anything below is an overlong form).
struct Utf8Lead
{
    unsigned char first;
    unsigned char last;
    int continuations;
    char32_t smallest;
};
constexpr std::array<Utf8Lead, 3> Utf8Leads{{
    {0xC2, 0xDF, 1, 0x80},
    {0xE0, 0xEF, 2, 0x800},
    {0xF0, 0xF4, 3, FirstSupplementary},
}};
} // namespace

Utf8Character ReadUtf8Character(QByteArrayView text, qsizetype i)
{
    const qsizetype n = text.size();
    if (i >= n)
        return {NotUtf8, 0};
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return {b, 1};
    for (const Utf8Lead& lead : Utf8Leads) {
        if (b < lead.first || b > lead.last)
            continue;
        char32_t code = b & (0x3F >> lead.continuations);
        for (int k = 1; k <= lead.continuations; ++k) {
            if (i + k >= n || (byte(i + k) & 0xC0) != 0x80)
                return {NotUtf8, k};
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        const qsizetype length = lead.continuations + 1;
        return {code < lead.smallest || code > LastCodePoint ? NotUtf8 : code, length};
    }
    return {NotUtf8, 1}; // a continuation byte, C0, C1 or F5..FF
}
