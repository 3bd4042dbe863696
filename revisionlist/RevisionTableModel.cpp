/*
 * Presents a revision list to a Qt view as a table of its shown rows and visible columns, plus one
 * empty row at the end where typing a text adds a record. View indices are mapped through ShownRow
 * and VisibleColumn to record objects and field numbers, so sorting and filtering change the
 * mapping, not the records. Every change to which rows are shown goes through ChangeShownRows,
 * which resets the model and decides whether the sort mark survives. The model also keeps the file
 * name, the modified flag behind the save question, and at most one background scan whose
 * completion replaces the rows.
 */
#include "revisionlist/RevisionTableModel.h"

#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/BackgroundWork.h"
#include "platform/UserDialogs.h"
#include "revisionlist/QuillfenRevisionTableThread.h"
#include "revisionlist/RevisionFilters.h"
#include "revisionlist/RevisionListDocument.h"
#include "storage/File.h"

#include <cmath>

RevisionTableModel::RevisionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

RevisionTableModel::~RevisionTableModel()
{
    // A scan still running hands its result to nobody.
    if (m_scan) {
        m_scan->Terminate();
        delete m_scan; // waits for the worker; its completion is never run
    }
}

int RevisionTableModel::rowCount(const QModelIndex& parent) const
{
    // One row more than the shown records: the last one is empty and turns into a record when a
    // text is entered in it.
    return parent.isValid() ? 0 : static_cast<int>(m_list.ShownRows().size()) + 1;
}

int RevisionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_list.VisibleColumns().size());
}

QVariant RevisionTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const RevisionTableRow* row = ShownRow(index.row());
    const RevisionTableColumn* column = VisibleColumn(index.column());
    // When either lookup gives nothing, as for the empty last row, the cell shows an empty text.
    if (!row || !column)
        return QString();
    // Cells are read by field number, so a column's place among the visible ones does not matter
    // here.
    return row->GetField(column->GetNumber());
}

QVariant RevisionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const RevisionTableColumn* column = VisibleColumn(section);
        if (!column)
            return QVariant();
        if (role == Qt::DisplayRole)
            return column->GetCaption();
        if (role == SortMarkRole)
            return static_cast<int>(section == m_sortColumn ? (m_sortAscending ? Ascending : Descending) : NoMark);
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return section + 1;
    if (role == ValidityRole) {
        const RevisionTableRow* row = ShownRow(section);
        TDateTime next = 0;
        // An empty or unparsable Next revision, or the empty row, gets no mark; a date before
        // today is Expired, today or later Valid.
        if (!row || !TryStrToDateTime(row->GetField(RevisionTableRow::NextRevision), next))
            return static_cast<int>(NoMark);
        return static_cast<int>(next < Date() ? Expired : Valid);
    }
    return QVariant();
}

Qt::ItemFlags RevisionTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every cell is editable, the empty row too, since setData adds a record from it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool RevisionTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString text = value.toString();
    const RevisionTableColumn* column = VisibleColumn(index.column());
    m_modified = true;
    if (RevisionTableRow* row = ShownRow(index.row())) {
        if (column)
            row->SetField(column->GetNumber(), text);
        emit dataChanged(index, index);
        // The row's validity mark follows its Next revision.
        if (column && column->GetNumber() == RevisionTableRow::NextRevision)
            emit headerDataChanged(Qt::Vertical, index.row(), index.row());
        return true;
    }
    // On the empty row an empty text adds nothing; any other text becomes a new record, padded to
    // the list's field count, with that one field set.
    if (text.isEmpty())
        return false;
    auto row = std::make_unique<RevisionTableRow>();
    row->PadFields(m_list.FieldCount());
    if (column)
        row->SetField(column->GetNumber(), text);
    AddRow(std::move(row));
    return true;
}

void RevisionTableModel::sort(int column, Qt::SortOrder order)
{
    const RevisionTableColumn* c = VisibleColumn(column);
    if (!c)
        return;
    // m_sortColumn is a place among the visible columns, while SortRows gets the field number and
    // type behind it.
    m_sortColumn = column;
    m_sortAscending = order == Qt::AscendingOrder;
    emit layoutAboutToBeChanged();
    SortRows(m_list, c->GetNumber(), c->GetType(), m_sortAscending);
    emit layoutChanged();
    // All horizontal headers are refreshed, since the mark leaves the old column and lands on the
    // new one.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RevisionTableModel::SortByColumnClick(int column)
{
    // A second click on the sorted column flips the direction; a click on any other column sorts
    // ascending.
    const bool ascending = column == m_sortColumn ? !m_sortAscending : true;
    sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void RevisionTableModel::ChangeShownRows(ShownOrder order, const std::function<void()>& change)
{
    beginResetModel();
    change();
    // Rows back in stored order carry no sort mark; a filter that keeps the order keeps the mark.
    if (order == ShownOrder::Stored)
        m_sortColumn = NotSorted;
    endResetModel();
}

void RevisionTableModel::ShowAllRows()
{
    ChangeShownRows(ShownOrder::Stored, [this] { m_list.ShowAllRows(); });
}

void RevisionTableModel::FilterByValidity(TDateTime limit)
{
    // A validity filter returns rows to stored order, so the sort mark is cleared.
    ChangeShownRows(ShownOrder::Stored, [&] { ::FilterByValidity(m_list, limit); });
}

void RevisionTableModel::FilterNewFiles(int days)
{
    ChangeShownRows(ShownOrder::Kept, [&] { ::FilterNewFiles(m_list, days); });
}

void RevisionTableModel::FilterByText(int column, const QString& pattern, bool ignoreCase)
{
    const RevisionTableColumn* c = VisibleColumn(column);
    if (!c)
        return;
    ChangeShownRows(ShownOrder::Kept,
                    [&] { ::FilterByText(m_list, c->GetNumber(), pattern, ignoreCase); });
}

void RevisionTableModel::FilterByDate(TDateTime date, bool older)
{
    ChangeShownRows(ShownOrder::Kept, [&] { ::FilterByDate(m_list, date, older); });
}

RevisionTableRow* RevisionTableModel::AddRow(std::unique_ptr<RevisionTableRow> row)
{
    // With 3 shown records, rows 0 to 2 are records and row 3 is empty; the new record fills row 3
    // and a new empty row is inserted as row 4, so only row 3's cells and header need a refresh.
    const int at = static_cast<int>(m_list.ShownRows().size());
    // The new record takes the empty row's place; a new empty row follows.
    beginInsertRows(QModelIndex(), at + 1, at + 1);
    RevisionTableRow* added = m_list.AddRow(std::move(row));
    endInsertRows();
    emit dataChanged(index(at, 0), index(at, std::max(0, columnCount() - 1)));
    emit headerDataChanged(Qt::Vertical, at, at); // its validity mark
    return added;
}

void RevisionTableModel::RemoveRows(const QList<int>& rows)
{
    // Records are taken by pointer before the reset, since view row numbers stop matching once the
    // shown list changes; the empty row and rows out of range are skipped.
    std::vector<const RevisionTableRow*> doomed;
    for (int r : rows)
        if (const RevisionTableRow* row = ShownRow(r))
            doomed.push_back(row);
    m_modified = true;
    ChangeShownRows(ShownOrder::Stored, [&] { m_list.RemoveRows(doomed); });
}

int RevisionTableModel::DuplicateRow(int row)
{
    const RevisionTableRow* source = ShownRow(row);
    if (!source)
        return -1;
    auto copy = std::make_unique<RevisionTableRow>();
    copy->CopyFrom(*source);
    RevisionTableRow* added = nullptr;
    // The copy is appended and every row shown again, so the index returned is looked up afresh in
    // the new shown list rather than derived from `row`.
    ChangeShownRows(ShownOrder::Stored, [&] {
        added = m_list.AddRow(std::move(copy));
        m_list.ShowAllRows();
    });
    m_modified = true;
    const auto& shown = m_list.ShownRows();
    return static_cast<int>(std::find(shown.begin(), shown.end(), added) - shown.begin());
}

void RevisionTableModel::ColumnsChanged()
{
    m_modified = true;
    // Rows are padded to the changed columns while the view is reset; the sort mark stays.
    ChangeShownRows(ShownOrder::Kept, [this] { m_list.PadRows(); });
}

void RevisionTableModel::CaptionsChanged()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RevisionTableModel::ResetList()
{
    ChangeShownRows(ShownOrder::Stored, [this] {
        m_list.Reset();
        m_sortAscending = true;
        m_modified = false;
    });
    m_ownFile = false;
}

void RevisionTableModel::ReportFailure(int messageId, const QString& path,
                                       const QString& reason) const
{
    // The message is the path, then the text, then, after a blank line, the reason when one is
    // given.
    QString text = path + u'\n' + MainLanguage.GetString(messageId);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    Dialogs().MessageBox(text, MainLanguage.GetString(StringId::RevisionList), MsgButtons::Ok,
                         MsgIcon::Error);
}

bool RevisionTableModel::OpenList(const QString& path)
{
    RevisionList read = RevisionList::Empty();
    switch (OpenListDocument(path, read)) {
    case ListDocumentStatus::Read: break;
    // A file that is not a list gets no message here; only unreadable and damaged ones are
    // reported.
    case ListDocumentStatus::NotAList: return false;
    case ListDocumentStatus::Unreadable:
        ReportFailure(StringId::FileNotOpened, path);
        return false;
    case ListDocumentStatus::Damaged:
        ReportFailure(StringId::ListDamaged, path);
        return false;
    }
    // The list is replaced only after a successful read, so a failed open leaves the current one
    // untouched.
    ChangeShownRows(ShownOrder::Stored, [&] { m_list = std::move(read); });
    m_fileName = path;
    m_ownFile = true;
    m_modified = false;
    return true;
}

bool RevisionTableModel::SaveList(const QString& path)
{
    QString reason;
    if (!SaveListDocument(path, m_list, &reason)) {
        ReportFailure(StringId::FileNotSaved, path, reason);
        return false;
    }
    // Only a successful save makes the file the list's own and clears the modified flag.
    m_fileName = path;
    m_ownFile = true;
    m_modified = false;
    return true;
}

bool RevisionTableModel::ExportXml(const QString& path)
{
    QString reason;
    // An export changes neither the file name nor the modified flag: it does not count as a save.
    if (SaveExport(path, WriteListXml, m_list, &reason))
        return true;
    ReportFailure(StringId::FileNotSaved, path, reason);
    return false;
}

bool RevisionTableModel::ExportText(const QString& path)
{
    QString reason;
    if (!SaveExport(path, WriteListText, m_list, &reason)) {
        ReportFailure(StringId::FileNotSaved, path, reason);
        return false;
    }
    // The file is still worth having, but the user must know it is not
    // exactly the list.
    if (!ListTextFitsCodePage(m_list))
        Dialogs().MessageBox(path + u'\n' + MainLanguage.GetString(StringId::CharactersReplaced),
                             MainLanguage.GetString(StringId::RevisionList), MsgButtons::Ok,
                             MsgIcon::Warning);
    return true;
}

bool RevisionTableModel::ImportText(const QString& path)
{
    ReadOnlyFile file(path);
    if (!file.OpenForReading()) {
        if (file.IsNotRegularFile())
            Dialogs().MessageBox(MainLanguage.GetString(StringId::NotRegularFile) + u'\n' + path,
                                 MainLanguage.GetString(StringId::RevisionList), MsgButtons::Ok,
                                 MsgIcon::Error);
        else
            ReportFailure(StringId::FileNotOpened, path);
        return false;
    }
    RevisionRowList rows = ReadListText(file.readAll());
    // Records that came from a file are worth a save question like typed ones.
    const bool added = !rows.empty();
    // Imported rows are appended after the existing records and every row is shown again; an
    // import never replaces the list.
    ChangeShownRows(ShownOrder::Stored, [&] {
        for (auto& row : rows)
            m_list.AddRow(std::move(row));
        m_list.ShowAllRows();
    });
    if (added)
        m_modified = true;
    return true;
}

QuillfenRevisionTableThread* RevisionTableModel::StartScan(bool eraseCell, ScanDone done)
{
    // Only one scan runs at a time; a second request gets nullptr.
    if (m_scan)
        return nullptr;
    // The scan works on the list with its folder settings and the withoutRecords kept from the
    // last scan.
    auto* scan = new QuillfenRevisionTableThread(m_list, m_list.baseFolder, m_list.scanSubfolders,
                                                 eraseCell, m_withoutRecords);
    m_scan = scan;
    // Registered with the background work list, which can stop it through Terminate.
    Workers().Add(scan, BackgroundWork::Kind::Scan, [scan] { scan->Terminate(); });
    scan->Start([this, done = std::move(done)](RevisionScanResult& result) {
        // The completion clears m_scan first, so a new scan can start, even from within `done`.
        m_scan = nullptr;
        m_withoutRecords = std::move(result.withoutRecords);
        // A Kept change leaves the sort mark alone, so the sort set inside the change stands after
        // the reset.
        ChangeShownRows(ShownOrder::Kept, [&] {
            ApplyScanResult(m_list, result);
            // The scan shows every record sorted by the first column.
            m_sortColumn = m_list.VisibleColumns().empty() ? NotSorted : 0;
            m_sortAscending = true;
        });
        // Every finished scan marks the list modified, whatever it changed.
        m_modified = true;
        if (done)
            done(result);
    });
    return scan;
}

void RevisionTableModel::StopScan()
{
    // Only asks the scan to stop; m_scan stays set until the completion clears it.
    if (m_scan)
        m_scan->Terminate();
}
