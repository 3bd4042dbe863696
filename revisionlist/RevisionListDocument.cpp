/*
 * Stores a revision list as the binary section of a list document, writes it as XML or as
 * tab-separated code-page text, and reads such text back as records. WriteList and ReadList share
 * one layout: a version byte, the folder, the subfolder flag, counted column records and counted
 * row records, each row holding one cell per stored column. StoredColumns feeds both the binary
 * and the XML writer, so the two agree on column and cell counts, gap columns included. ReadList
 * checks every count against the bytes left and gives nothing on any shortfall, which
 * OpenListDocument reports as a damaged document.
 */
#include "revisionlist/RevisionListDocument.h"

#include "revisionlist/AnsiText.h"
#include "revisionlist/ByteCursor.h"
#include "storage/File.h"
#include "storage/Utf8.h"

#include <algorithm>
#include <set>

namespace {
// Written first by WriteList; ReadList needs the byte to be there but does not compare its value.
constexpr uint8_t ListVersion = 1;
// Caption length, number, type, width, order, visible.
constexpr qint64 MinColumnRecordSize = 4 + 4 + 1 + 4 + 4 + 1;
// Group, page; then a length per cell.
constexpr qint64 MinRowRecordSize = 4 + 4;
// A cell of an empty text still takes its 4-byte length, so a row of n cells needs at least 8 + 4n
// bytes.
constexpr qint64 MinCellSize = 4;
// Width given to the hidden columns that StoredColumns adds for unused field numbers.
constexpr int GapColumnWidth = 100;
// Order of a column in neither order list; IndexIn returns it for a column not found, and ReadList
// skips any place holding it.
constexpr int NoOrder = -1;

const char XmlPrologue[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Revision>\n";
const char XmlEpilogue[] = "</Revision>\n";
// What editors write at the start of a UTF-8 text file, when they mark it.
constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");

// Whether the bytes are standard UTF-8: characters of one to four bytes,
// none written longer than it needs, no surrogate halves, nothing beyond
// U+10FFFF, no NUL. A text in an 8-bit code page seldom is, once it holds a
// letter above 127; one that holds none reads the same either way.
bool IsUtf8Text(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const Utf8Character c = ReadUtf8Character(bytes, i);
        if (c.code == NotUtf8 || c.code == 0 || QChar::isSurrogate(c.code))
            return false;
        i += c.length;
    }
    return true;
}

// A column as the document stores it.
struct StoredColumn
{
    QString caption;
    int32_t number;
    int32_t type;
    int32_t width;
    int32_t order;
    bool visible;
};

// Place of a column in one of the list's order lists, found by pointer; NoOrder when that list
// does not hold it.
int IndexIn(const std::vector<RevisionTableColumn*>& list, const RevisionTableColumn* c)
{
    const auto it = std::find(list.begin(), list.end(), c);
    return it == list.end() ? NoOrder : static_cast<int>(it - list.begin());
}

// Every column in all-columns order, then a hidden one for every field
// number below the highest that no column shows.
std::vector<StoredColumn> StoredColumns(const RevisionList& list)
{
    std::vector<StoredColumn> stored;
    std::set<int> numbers;
    for (const auto& c : list.Columns()) {
        stored.push_back({c->GetCaption(), c->GetNumber(), c->GetType(), c->GetWidth(),
                          IndexIn(list.OrderedColumns(), c.get()),
                          IndexIn(list.VisibleColumns(), c.get()) != NoOrder});
        numbers.insert(c->GetNumber());
    }
    // With columns numbered 0, 1 and 4, highest is 4 and the loop adds hidden columns 2 and 3, so
    // field numbers 0 to 4 each have a stored column; with no columns, highest is -1 and nothing
    // is added.
    const int highest = numbers.empty() ? -1 : *numbers.rbegin();
    for (int k = 0; k < highest; ++k)
        if (!numbers.count(k))
            stored.push_back({QString(""), k, RevisionTableColumn::Text, GapColumnWidth, NoOrder, false});
    return stored;
}

void WriteCaptionText(QIODevice& out, const char* name, const QString& text)
{
    WriteXmlWideText(out, name, text.isNull() ? QString("") : text);
}
} // namespace

void WriteList(QIODevice& out, const RevisionList& list)
{
    // Computed once so that the column count written and the number of cells written for each row
    // agree.
    const std::vector<StoredColumn> columns = StoredColumns(list);
    WriteByte(out, ListVersion);
    WriteAnsiString(out, ToAnsi(list.baseFolder));
    WriteByte(out, list.scanSubfolders ? 1 : 0);
    WriteInt32(out, static_cast<int32_t>(columns.size()));
    for (const StoredColumn& c : columns) {
        WriteWideString(out, c.caption);
        WriteInt32(out, c.number);
        WriteByte(out, static_cast<uint8_t>(c.type));
        WriteInt32(out, c.width);
        WriteInt32(out, c.order);
        WriteByte(out, c.visible ? 1 : 0);
    }
    WriteInt32(out, static_cast<int32_t>(list.Rows().size()));
    for (const auto& row : list.Rows()) {
        WriteInt32(out, row->GetGroup());
        WriteInt32(out, row->GetPage());
        // Cells go by field number 0 to count - 1, not by column, so the gap columns get their
        // field texts written too.
        for (int k = 0; k < static_cast<int>(columns.size()); ++k)
            WriteWideString(out, row->GetField(k));
    }
}

std::optional<RevisionList> ReadList(QByteArrayView section)
{
    ByteCursor in(section);
    if (!in.Byte())
        return std::nullopt;
    const std::optional<QByteArray> folder = in.AnsiText();
    const std::optional<uint8_t> subfolders = in.Byte();
    const std::optional<int32_t> n = in.Int32();
    // Each column record takes at least 18 bytes, so with 90 bytes left any count above 5 is
    // rejected before the loop starts.
    if (!folder || !subfolders || !n || *n < 0 || *n > in.Remaining() / MinColumnRecordSize)
        return std::nullopt;

    // The document names every column itself.
    RevisionList result = RevisionList::Empty();
    result.baseFolder = FromAnsi(*folder);
    result.scanSubfolders = *subfolders != 0;
    std::vector<int32_t> orders;
    std::vector<bool> visible;
    // A column number must stay below the column count plus DefaultCaptionCount; a negative or
    // larger number makes the whole document unreadable.
    const int32_t maxNumber = *n + RevisionTableColumn::DefaultCaptionCount;
    for (int32_t i = 0; i < *n; ++i) {
        const std::optional<QString> caption = in.WideText();
        const std::optional<int32_t> number = in.Int32();
        const std::optional<uint8_t> type = in.Byte();
        const std::optional<int32_t> width = in.Int32();
        const std::optional<int32_t> order = in.Int32();
        const std::optional<uint8_t> shown = in.Byte();
        if (!caption || !number || !type || !width || !order || !shown || *number < 0 || *number >= maxNumber)
            return std::nullopt;
        result.AdoptColumn(std::make_unique<RevisionTableColumn>(*caption, *number, *type, *width));
        orders.push_back(*order);
        visible.push_back(*shown != 0);
    }

    const std::optional<int32_t> m = in.Int32();
    // With 5 columns each row needs at least 8 + 4 * 5 = 28 bytes, so 280 bytes left allow at most
    // 10 rows; n is already bounded by the bytes, so the product stays small.
    if (!m || *m < 0 || *m > in.Remaining() / (MinRowRecordSize + MinCellSize * *n))
        return std::nullopt;
    for (int32_t i = 0; i < *m; ++i) {
        auto row = std::make_unique<RevisionTableRow>();
        const std::optional<int32_t> group = in.Int32();
        const std::optional<int32_t> page = in.Int32();
        if (!group || !page)
            return std::nullopt;
        row->SetGroup(*group);
        row->SetPage(*page);
        for (int32_t k = 0; k < *n; ++k) {
            const std::optional<QString> cell = in.WideText();
            if (!cell)
                return std::nullopt;
            // The first StandardFieldCount cells fill the row's fixed fields; every later cell is
            // appended as an extra field.
            if (k < RevisionTableRow::StandardFieldCount)
                row->SetField(k, *cell);
            else
                row->AddField(*cell);
        }
        result.AdoptRow(std::move(row));
    }

    // The order: for each place, the first column stored for it.
    std::vector<int> atPlace(*n, NoOrder);
    // Walking back from the last column lets the lowest index win a place: with orders {1, 0, 1},
    // place 1 ends with column 0 and place 0 with column 1, and column 2 is left out.
    for (int32_t i = *n - 1; i >= 0; --i)
        if (orders[i] >= 0 && orders[i] < *n)
            atPlace[orders[i]] = i;
    std::vector<RevisionTableColumn*> order;
    std::vector<RevisionTableColumn*> shownColumns;
    for (const int index : atPlace) {
        // A column with no place, out of range or lost to an earlier one, joins neither list, so
        // it is hidden whatever its visible byte said.
        if (index == NoOrder)
            continue;
        RevisionTableColumn* c = result.Columns()[index].get();
        order.push_back(c);
        if (visible[index])
            shownColumns.push_back(c);
    }
    result.SetOrderLists(std::move(order), std::move(shownColumns));
    result.PadRows();
    return result;
}

bool SaveListDocument(const QString& path, const RevisionList& list, QString* reason)
{
    // Any EFOpenError thrown inside this block ends in the handler below, which passes its reason
    // on.
    try {
        FileWriter writer(path, Tag::Idx);
        writer.BeginSection(Tag::Revi); // the first of seven free slots
        WriteList(writer.GetStream(), list);
        // Only a successful Commit counts as saved; otherwise the writer's error text becomes the
        // reason.
        if (writer.Commit())
            return true;
        if (reason)
            *reason = writer.ErrorString();
    } catch (const EFOpenError& error) {
        if (reason)
            *reason = error.Reason();
    }
    return false;
}

ListDocumentStatus OpenListDocument(const QString& path, RevisionList& list)
{
    try {
        FileReader reader(path);
        if (reader.GetTypeTag() != Tag::Idx)
            return ListDocumentStatus::NotAList;
        if (!reader.SeekSection(Tag::Revi) || IsStreamDamaged(reader.GetStream()))
            return ListDocumentStatus::Damaged;
        // The section is read to the end of the stream and parsed in memory; any failure in
        // ReadList leaves `list` as it was.
        std::optional<RevisionList> read = ReadList(reader.GetStream().readAll());
        if (!read)
            return ListDocumentStatus::Damaged;
        list = std::move(*read);
        return ListDocumentStatus::Read;
    } catch (const EFOpenError&) {
        return ListDocumentStatus::Unreadable;
    }
}

void WriteListXml(QIODevice& out, const RevisionList& list)
{
    const std::vector<StoredColumn> columns = StoredColumns(list);
    out.write(XmlPrologue);
    WriteCaptionText(out, "Folder", list.baseFolder);
    WriteXmlEmptyTag(out, "SubDirs", list.scanSubfolders ? 1 : 0);
    // Both counts come before the elements, as in the binary layout, and ColCount includes the gap
    // columns.
    WriteXmlInt(out, "ColCount", static_cast<int>(columns.size()));
    WriteXmlInt(out, "RowCount", static_cast<int>(list.Rows().size()));
    for (const StoredColumn& c : columns) {
        WriteXmlOpenTag(out, "Column");
        WriteCaptionText(out, "Caption", c.caption);
        WriteXmlInt(out, "Number", c.number);
        WriteXmlInt(out, "Type", c.type);
        WriteXmlInt(out, "Width", c.width);
        WriteXmlInt(out, "Order", c.order);
        WriteXmlEmptyTag(out, "Visible", c.visible ? 1 : 0);
        WriteXmlCloseTag(out, "Column");
    }
    for (const auto& row : list.Rows()) {
        WriteXmlOpenTag(out, "Row");
        WriteXmlInt(out, "Group", row->GetGroup());
        WriteXmlInt(out, "Page", row->GetPage());
        for (int k = 0; k < static_cast<int>(columns.size()); ++k)
            WriteCaptionText(out, "Cell", row->GetField(k));
        WriteXmlCloseTag(out, "Row");
    }
    out.write(XmlEpilogue);
}

void WriteListText(QIODevice& out, const RevisionList& list)
{
    // Each line holds one cell per stored column, each followed by a tab, the last one too, and
    // ends with CR LF.
    const int cells = static_cast<int>(StoredColumns(list).size());
    for (const auto& row : list.Rows()) {
        QByteArray line;
        for (int k = 0; k < cells; ++k)
            line += ToAnsi(row->GetField(k)) + '\t';
        line += "\r\n";
        out.write(line);
    }
}

bool ListTextFitsCodePage(const RevisionList& list)
{
    // Checks exactly the cells WriteListText converts, so its answer tells whether the export lost
    // characters.
    const int cells = static_cast<int>(StoredColumns(list).size());
    return std::all_of(list.Rows().begin(), list.Rows().end(), [cells](const auto& row) {
        for (int k = 0; k < cells; ++k)
            if (!FitsAnsi(row->GetField(k)))
                return false;
        return true;
    });
}

RevisionRowList ReadListText(QByteArrayView text)
{
    // The export writes the code page, and older lists hold it; editors on
    // this system write UTF-8, with characters of four bytes (emoji) too.
    const bool marked = text.startsWith(Utf8Mark);
    if (marked)
        text = text.sliced(Utf8Mark.size());
    // A marked text is always read as UTF-8; an unmarked one only when the whole text passes
    // IsUtf8Text, otherwise as the code page.
    QString (*const decode)(QByteArrayView) =
        marked || IsUtf8Text(text) ? DecodeUtf8TextFile : FromAnsi;
    // Line positions 0-9 and the record fields they fill.
    static constexpr int FieldAt[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11};
    // Fields 4 and 5 get no position, so they stay empty in every record read from text.
    constexpr int Positions = static_cast<int>(std::size(FieldAt));
    RevisionRowList rows;
    RevisionTableRow working;
    int position = 0;
    QByteArray field;
    for (const char c : text) {
        // CR is dropped wherever it stands, so CR LF and LF line ends read alike.
        if (c == '\r')
            continue;
        if (c != '\t' && c != '\n') {
            field += c;
            continue;
        }
        // A tab or newline ends a field; a field at position 10 or later of its line is dropped.
        if (position < Positions)
            working.SetField(FieldAt[position], decode(field));
        field.clear();
        ++position;
        if (c == '\n') {
            position = 0;
            // A line with no content, such as a blank one, adds no record; `working` is reused and
            // cleared for each line.
            if (working.HasContent()) {
                auto row = std::make_unique<RevisionTableRow>();
                row->CopyFrom(working);
                rows.push_back(std::move(row));
            }
            working.ClearFields();
        }
    }
    return rows;
}

bool SaveExport(const QString& path, void (*write)(QIODevice&, const RevisionList&),
                const RevisionList& list, QString* reason)
{
    // The chosen writer runs inside SaveWholeFile, which supplies the device; `reason` is passed
    // on to it.
    return SaveWholeFile(
        path, [&](QIODevice& out) { write(out, list); }, reason);
}
