// ReadAnsiString / ReadWideString and the XML escaping over arbitrary bytes;
// whatever the texts hold, the XML written must be well-formed.
#include "storage/File.h"

#include <QBuffer>
#include <QXmlStreamReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    WriteXmlOpenTag(xml, "Root");
    while (!in.atEnd() && !IsStreamDamaged(in)) {
        const QByteArray ansi = ReadAnsiString(in);
        WriteXmlEscaped(xml, ansi);
        const QString wide = ReadWideString(in);
        WriteXmlWideText(xml, "T", wide);
        WriteWideString(out, wide);
    }
    WriteXmlCloseTag(xml, "Root");
    QXmlStreamReader reader(xml.data());
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        __builtin_trap();
    return 0;
}
