#pragma once
// Reads an exported XML file as any XML reader would, for the tests that
// check that every text comes back out of it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// Texts that XML 1.0 cannot carry, beside one it carries only as a 4-byte
// sequence; each stored text holds them between ordinary characters.
inline QString HardXmlText()
{
    return QStringLiteral("a") + QChar(0x0001) + QChar(0x000B) + QChar(0x001F) + QChar(0xD83D)
           + u'b' + QChar(0xDE00) + QString::fromUtf16(u"\U0001F600") + QChar(0xFFFE)
           + QChar(0xFFFF) + QStringLiteral("\t\u010c<&>\"'");
}

// What an XML reader gives back for HardXmlText(): U+FFFD for each character
// XML 1.0 forbids and each lone surrogate, the emoji whole.
inline QString HardXmlTextReadBack()
{
    const QChar r(0xFFFD);
    return QStringLiteral("a") + r + r + r + r + u'b' + r + QString::fromUtf16(u"\U0001F600") + r
           + r + QStringLiteral("\t\u010c<&>\"'");
}

// The texts of every element named `element`, in document order; fails the
// test when the file is no well-formed XML.
inline QStringList XmlElementTexts(const QByteArray& xml, QStringView element)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line "
                                    << reader.lineNumber() << ", column " << reader.columnNumber();
    return texts;
}
