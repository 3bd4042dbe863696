#pragma once
// The UTF-8 routines used for every text that goes into a file or a table.
//
// The byte form is deliberately not standard UTF-8: each UTF-16 unit is
// encoded on its own (a surrogate becomes its own 3-byte sequence), because
// stored documents rely on exactly that. Use these routines for file texts,
// never QString::toUtf8.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The number of characters of a UTF-8 text up to its end or first NUL:
// every byte that is not a continuation byte (0x80..0xBF).
int CountUtf8Chars(QByteArrayView utf8);

// Bytes the UTF-8 form of a UTF-16 text needs (1, 2 or 3 per unit), no terminator.
int GetUtf8Size(const QString& text);

// The UTF-8 form of a UTF-16 text, one unit at a time (no terminator in the result).
QByteArray EncodeUtf8(const QString& text);

// Decodes at most `count` characters. Stops at the end of the input, at a NUL,
// at a byte that cannot start a 1..3 byte sequence (continuation byte, 4-byte
// lead) and at a sequence cut short by the end of the input.
QString DecodeUtf8(QByteArrayView utf8, int count);
// Decodes the whole text, up to its end or first NUL, with the same stops.
QString DecodeUtf8Text(QByteArrayView utf8);

// A text file another program wrote (an editor's UTF-8): decoded as
// DecodeUtf8Text() does, but a four-byte character (one beyond the 16-bit
// range, an emoji) becomes its surrogate pair instead of ending the text.
// Texts of the program's own documents never hold one.
QString DecodeUtf8TextFile(QByteArrayView utf8);

// One character of standard UTF-8 (one to four bytes, none written longer
// than it needs, nothing beyond U+10FFFF) at byte `i`: its code and the bytes
// it takes. A surrogate half encoded on its own, as stored texts hold the
// halves of a character beyond the BMP, comes back as its code. Bytes that
// are no such character come back as NotUtf8 over the bytes they span (at
// least one; none at the end of the text), so that a caller can step past
// them.
inline constexpr char32_t NotUtf8 = 0xFFFFFFFF;
struct Utf8Character
{
    char32_t code;
    qsizetype length;
};
Utf8Character ReadUtf8Character(QByteArrayView text, qsizetype i);
