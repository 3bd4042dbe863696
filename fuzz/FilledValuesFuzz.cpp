// The folder scan's reader of a form's filled values over arbitrary bytes:
// records come out only for a whole, undamaged section, and each is a record
// of the file with an ID block's page and number. The same bytes as a file:
// the section read from it is never more than the file holds, and a header
// cut short is judged as the container reader judges it.
#include "revisionlist/RevisionFilledValues.h"
#include "storage/File.h"

#include <QTemporaryFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<RevisionTableRow> records;
    const bool read = ReadFilledValues(bytes, QStringLiteral("f.qfs"), QStringLiteral("1/1/2025"), records);
    if (!read && !records.empty())
        std::abort();
    for (const RevisionTableRow& row : records)
        if (row.GetField(RevisionTableRow::FileName) != QLatin1String("f.qfs") || row.GetPage() < 0
            || row.GetGroup() < 0 || !row.HasContent())
            std::abort();

    QTemporaryFile file;
    if (!file.open())
        return 0;
    file.write(bytes.data(), bytes.size());
    file.close();
    QByteArray section;
    const FilledValuesFile kind = ReadFilledValuesSection(file.fileName(), section);
    if (kind == FilledValuesFile::Read && section.size() > bytes.size())
        std::abort();
    try {
        const FileReader reader(file.fileName());
        if (reader.IsDamaged() != (kind == FilledValuesFile::Damaged))
            std::abort();
    } catch (const EFOpenError&) {
        std::abort();
    }
    return 0;
}
