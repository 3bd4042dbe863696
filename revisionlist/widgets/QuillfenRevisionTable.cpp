/*
 * Runs the revision list's main window: a table over a RevisionTableModel, with menus, an icon bar
 * and a pop-up menu whose commands mostly hand their work to the model or, through the optional
 * functions in m_hooks, to other windows. The grid's headers are MarkHeaders, which draw the
 * model's sort and validity marks, and its cells go through SingleLineDelegate. Model signals keep
 * the grid in step: a reset re-applies the list's column widths and refits the sort column and the
 * row numbers. The setup dialog's folder fields and the list's scan settings are copied both ways
 * by ScanSettingsToList and ScanSettingsFromList around each save, scan, setup and open. Status
 * words are kept as a function, so a later language change can say them again.
 */
#include "revisionlist/widgets/QuillfenRevisionTable.h"

#include "documents/widgets/Printers.h"
#include "instruments/InstrumentDatabase.h"
#include "instruments/InstrumentTransferWindow.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/BackgroundWork.h"
#include "platform/DateTime.h"
#include "platform/UserDialogs.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/ThemeIcons.h"
#include "revisionlist/AnsiText.h"
#include "revisionlist/QuillfenRevisionTableThread.h"
#include "revisionlist/RevisionTableModel.h"
#include "revisionlist/widgets/PrintListThread.h"
#include "revisionlist/widgets/RevisionDateFilter.h"
#include "revisionlist/widgets/RevisionFilter.h"
#include "revisionlist/widgets/RevisionSetup.h"
#include "storage/File.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace {
// The title of the version box and the file dialogs' filters and default suffixes. Saving offers
// only the list's own kind, while Open accepts all four, and OpenDocument then sorts them by the
// tags it reads, not by the suffix.
constexpr char VersionCaption[] = "Quillfen";
constexpr char ListFilter[] = "Quillfen (*.qfs *.qft *.qfd *.qff)";
constexpr char ListSaveFilter[] = "Quillfen (*.qfs)";
constexpr char TextFilter[] = "Text (*.txt)";
constexpr char ListSuffix[] = "qfs";
constexpr char XmlSuffix[] = "xml";
constexpr char TextSuffix[] = "txt";
// The least width of the row-number column, which FitRowNumbers only ever widens, and each row's
// height, which sizeHint also uses to find room for PreferredRows rows.
constexpr int RowNumberWidth = 50;
constexpr int DefaultRowHeight = 20;
// The caption of the sort column starts after its sort mark.
constexpr int SortMarkIndent = 17;
// The mark is drawn in a SortMarkSize square box set SortMarkLeft pixels in from the section's
// left, so it ends at 3 + 13 = 16 and the caption, indented 17, starts one pixel after it. The
// validity dot uses the same size.
constexpr int SortMarkLeft = 3;
constexpr int SortMarkSize = 13;
// The validity mark stands this far left of the row number cell's right edge.
constexpr int ValidityMarkInset = 16;
// Rows the window shows when it opens, where the screen has room for them.
constexpr int PreferredRows = 25;
// A visible column whose field number equals NextRevisionField gets the date filter on a
// double-click instead of the text filter. NewFilesDays is the count handed to FilterNewFiles.
constexpr int NextRevisionField = 3;
constexpr int NewFilesDays = 7;
// The highest page the print dialog offers, and also the end of the range used when the dialog
// returns none.
constexpr int MaxPrintPage = 999;
// An ID of "0" marks a record that is not to go to the instrument.
constexpr char NotUploadedId[] = "0";

// The text is looked up in the current language each time it is needed, so a changed language
// shows on the next call.
QString Str(int id)
{
    return MainLanguage.GetString(id);
}

// The captions carry the sort mark of the sort column, the row numbers the
// validity mark of their record's next revision.
class MarkHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

    // The width that shows the mark and the whole caption of `section` as
    // the sort column, its caption in bold as a selected column draws it.
    int SortSectionWidth(int section) const
    {
        // Measured in bold so the caption of a selected sort column is not cut off. For example,
        // an indent of 17, a bold caption of 60 pixels and a style margin of 4 give a width of 81.
        QFont bold = font();
        bold.setBold(true);
        const QString caption = model()->headerData(section, orientation()).toString();
        return SortMarkIndent + QFontMetrics(bold).horizontalAdvance(caption)
               + style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    }

    // The width that shows the row number `number`, in bold as the current
    // row draws it, clear of the validity mark beside it.
    int RowNumberSectionWidth(int number) const
    {
        QFont bold = font();
        bold.setBold(true);
        // The margin counts on both sides of the number. For example, with a margin of 4 and a
        // bold "1000" 28 pixels wide, the width is 4 + 28 + 4 + 16 = 52, which is more than
        // RowNumberWidth, so the header widens.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return margin + QFontMetrics(bold).horizontalAdvance(QString::number(number)) + margin
               + ValidityMarkInset;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        // Centres the mark's box in the section, for both the triangle and the dot. A section 20
        // pixels high puts it 3 pixels below the top.
        const int top = rect.top() + (rect.height() - SortMarkSize) / 2;
        // Only captions are asked for a sort mark. For row numbers the value stays invalid, so the
        // style draws the section as usual.
        const QVariant sortMark =
            model() && orientation() == Qt::Horizontal
                ? model()->headerData(section, Qt::Horizontal, RevisionTableModel::SortMarkRole)
                : QVariant();
        // The style's drawing may change the painter's pen, brush or clip, so save and restore
        // keep those changes out of the mark drawing that follows.
        painter->save();
        if (sortMark.isValid() && sortMark.toInt() != RevisionTableModel::NoMark)
            PaintIndentedSection(painter, rect, section);
        else
            QHeaderView::paintSection(painter, rect, section);
        painter->restore();
        // Without a model there is no mark data, and the plain section is all that is drawn.
        if (!model())
            return;
        if (orientation() == Qt::Horizontal) {
            if (!sortMark.isValid() || sortMark.toInt() == RevisionTableModel::NoMark)
                return;
            const QRect box(rect.left() + SortMarkLeft, top, SortMarkSize, SortMarkSize);
            QPolygon triangle;
            // Ascending puts the apex at the top. Any other mark except NoMark turns the triangle
            // to point down.
            if (sortMark.toInt() == RevisionTableModel::Ascending)
                triangle << QPoint(box.center().x(), box.top()) << box.bottomLeft() << box.bottomRight();
            else
                triangle << box.topLeft() << box.topRight() << QPoint(box.center().x(), box.bottom());
            painter->setBrush(Qt::darkGray);
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(triangle);
            return;
        }
        // Row numbers take their record's validity mark: red for Expired, dark green for any other
        // mark except NoMark.
        const int mark = model()->headerData(section, Qt::Vertical, RevisionTableModel::ValidityRole).toInt();
        if (mark == RevisionTableModel::NoMark)
            return;
        painter->setBrush(mark == RevisionTableModel::Expired ? Qt::red : Qt::darkGreen);
        painter->setPen(Qt::NoPen);
        // The dot's left edge is ValidityMarkInset pixels left of the cell's right edge, which is
        // the room RowNumberSectionWidth adds after the number.
        painter->drawEllipse(
            QRect(rect.right() - ValidityMarkInset, top, SortMarkSize, SortMarkSize));
    }

private:
    // The section as the style draws it, its caption moved right to leave
    // room for the sort mark.
    void PaintIndentedSection(QPainter* painter, const QRect& rect, int section) const
    {
        // Draws the section's frame and background first, then the label on its own with a
        // rectangle shifted right by SortMarkIndent and aligned left, so the caption clears the
        // triangle.
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, section);
        option.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        // The copy keeps the section's state and text. Only its rectangle and alignment change.
        QStyleOptionHeader caption = option;
        caption.rect = rect.adjusted(SortMarkIndent, 0, 0, 0);
        caption.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        style()->drawControl(QStyle::CE_HeaderLabel, &caption, painter, this);
    }
};

// Cells show one line: line breaks inside a field are shown as spaces, so
// that a long name is cut at the cell's end instead of wrapping onto a
// second line the row has no room for.
class SingleLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each CR, LF and Unicode line separator becomes one space, so "a\r\nb" is shown as "a  b",
    // with two spaces.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        QString text = QStyledItemDelegate::displayText(value, locale);
        for (QChar& c : text)
            if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator)
                c = u' ';
        return text;
    }
};

// The icon bar's pictures: freedesktop icon names of the commands.
const ThemeIconOf<TForm7> ToolBarIcons[] = {
    {&TForm7::New1, "document-new"},        {&TForm7::Open1, "document-open"},
    {&TForm7::Save1, "document-save"},      {&TForm7::LoadRevisionList1, "view-refresh"},
    {&TForm7::Stop1, "process-stop"},       {&TForm7::Print1, "document-print"},
    {&TForm7::Upload1, "network-transmit"},
};

} // namespace

// Order matters: the headers are set before the model, and the model's signals are connected
// before ResetList, so its reset already applies the column widths and the row-number width.
// SetCaption reads the model's file name, and ApplyCaptions fills the texts of the actions
// BuildMenus has tagged. m_upload is one database, cleared and refilled for each upload.
TForm7::TForm7(QWidget* parent)
    : QMainWindow(parent), m_upload(std::make_unique<InstrumentDatabase>())
{
    setObjectName(QStringLiteral("Form7"));
    SetTag(this, StringId::RevisionList);
    FitOnScreenWhenShown(this);
    m_model = new RevisionTableModel(this);
    m_setup = new TForm8(this);
    m_textFilter = new TForm13(this);
    m_dateFilter = new TForm15(this);

    DrawGrid1 = new QTableView(this);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    // Both orientations must be MarkHeaders, because FitSortColumn and FitRowNumbers cast the
    // headers to that type.
    DrawGrid1->setHorizontalHeader(new MarkHeader(Qt::Horizontal, DrawGrid1));
    DrawGrid1->setVerticalHeader(new MarkHeader(Qt::Vertical, DrawGrid1));
    DrawGrid1->setModel(m_model);
    DrawGrid1->setWordWrap(false);
    DrawGrid1->setItemDelegate(new SingleLineDelegate(DrawGrid1));
    DrawGrid1->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    DrawGrid1->verticalHeader()->setFixedWidth(RowNumberWidth);
    DrawGrid1->horizontalHeader()->setSectionsClickable(true);
    // Contiguous selection lets DeleteSelectedRows and DuplicateLine1Click work on a block of
    // rows.
    DrawGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Editing starts on the platform's edit key or on typing, not on a double-click, because a
    // double-click opens the record (see OpenRecord).
    DrawGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DrawGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches the Delete key on the grid (see eventFilter).
    DrawGrid1->installEventFilter(this);
    setCentralWidget(DrawGrid1);

    connect(DrawGrid1->horizontalHeader(), &QHeaderView::sectionClicked, m_model,
            &RevisionTableModel::SortByColumnClick);
    connect(DrawGrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &TForm7::FilterByColumn);
    // Widths dragged by the user are saved with the list.
    connect(DrawGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int width) {
        if (RevisionTableColumn* column = m_model->VisibleColumn(i))
            column->SetWidth(width);
    });
    connect(DrawGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OpenRecord(index.row()); });
    // A right-click on a cell makes it current, so the menu's commands act on it. A click on empty
    // grid leaves the current cell as it was.
    connect(DrawGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const QModelIndex index = DrawGrid1->indexAt(point);
        if (index.isValid())
            DrawGrid1->setCurrentIndex(index);
        PopupMenu1->popup(DrawGrid1->viewport()->mapToGlobal(point));
    });
    // A right click on a caption selects that column and opens the pop-up menu.
    DrawGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DrawGrid1->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) {
                QHeaderView* header = DrawGrid1->horizontalHeader();
                const int column = header->logicalIndexAt(point);
                // A click beyond the last section opens no menu.
                if (column < 0)
                    return;
                DrawGrid1->selectColumn(column);
                PopupMenu1->popup(header->mapToGlobal(point));
            });
    // On a reset the widths are applied first and the row numbers fitted after. Inserted and
    // removed rows only refit the row numbers, because their highest number changes.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TForm7::ShowGridFromList);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TForm7::FitRowNumbers);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TForm7::FitRowNumbers);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TForm7::FitRowNumbers);
    // A sort or a language changes the sort column's caption.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &TForm7::FitSortColumn);

    // The label is given stretch 1, so it takes the status bar's free width.
    StatusBar1 = new QLabel(this);
    statusBar()->addWidget(StatusBar1, 1);
    BuildMenus();
    m_model->ResetList();
    SetCaption();
    ApplyCaptions(this);
}

TForm7::~TForm7() = default;

// For example, a header 600 pixels long, frames of 2 on each side and a 16-pixel scroll bar give a
// width of 50 + 600 + 4 + 16 = 670. A 22-pixel header gives a height of 22 + 25 × 20 + 4 = 526.
// Only the amount above the grid's own hint is added, and expandedTo keeps each part at zero or
// more, so a small list never shrinks the window's hint.
QSize TForm7::sizeHint() const
{
    // Room for every visible column and a screenful of rows beside the row
    // numbers; the grid's own hint is a fixed small size.
    const QHeaderView* header = DrawGrid1->horizontalHeader();
    const int frame = 2 * DrawGrid1->frameWidth();
    const int scrollBar = DrawGrid1->verticalScrollBar()->sizeHint().width();
    const QSize grid(RowNumberWidth + header->length() + frame + scrollBar,
                     header->height() + PreferredRows * DefaultRowHeight + frame);
    return QMainWindow::sizeHint() + (grid - DrawGrid1->sizeHint()).expandedTo(QSize(0, 0));
}

void TForm7::BuildMenus()
{
    // Makes one tagged action: its text comes later from ApplyCaptions through the tag, and its
    // trigger calls the given slot or lambda.
    const auto action = [this](const char* name, int id, auto slot) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        SetTag(a, id);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    New1 = action("New1", StringId::New, &TForm7::New1Click);
    New1->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    Open1 = action("Open1", StringId::Open, &TForm7::Open1Click);
    Open1->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    Save1 = action("Save1", StringId::SaveList, &TForm7::Save1Click);
    SaveAs1 = action("SaveAs1", StringId::SaveAs, &TForm7::SaveAs1Click);
    LoadRevisionList1 =
        action("LoadRevisionList1", StringId::LoadRevisionList, &TForm7::LoadRevisionList1Click);
    LoadRevisionList1->setShortcut(QKeySequence(Qt::Key_F5));
    Setup1 = action("Setup1", StringId::Setup, &TForm7::Setup1Click);
    OpenText1 = action("OpenText1", StringId::OpenText, &TForm7::OpenText1Click);
    SaveText1 = action("SaveText1", StringId::SaveAsText, &TForm7::SaveText1Click);
    SaveXml1 = action("SaveXml1", StringId::SaveAsXml, &TForm7::SaveXml1Click);
    Print1 = action("Print1", StringId::PrintMenu, &TForm7::Print1Click);
    Print1->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    Exit1 = action("Exit1", StringId::Exit, &TForm7::Exit1Click);
    // These commands belong to other windows. When a hook is not set, the action does nothing.
    Transfer1 = action("Transfer1", StringId::DataProcessing, [this] {
        if (m_hooks.ShowDataProcessing)
            m_hooks.ShowDataProcessing();
    });
    Designer1 = action("Designer1", StringId::TemplateDesigner, [this] {
        if (m_hooks.ShowDesigner)
            m_hooks.ShowDesigner();
    });
    Settings1 = action("Settings1", StringId::Settings, [this] {
        if (m_hooks.ShowSettings)
            m_hooks.ShowSettings();
    });
    Version1 = action("Version1", StringId::VersionMenu, &TForm7::Version1Click);
    Stop1 = action("Stop1", StringId::Stop, &TForm7::Stop1Click);
    // Stop is enabled only while a scan runs: LoadRevisionList1Click turns it on and OnScanDone
    // turns it off.
    Stop1->setEnabled(false);
    Upload1 = action("Upload1", StringId::UploadButton, &TForm7::SpeedButton9Click);

    // The menu's title is left empty here; its tag lets ApplyCaptions fill it.
    QMenu* file = menuBar()->addMenu(QString());
    SetTag(file, StringId::FileMenu);
    file->addActions({New1, Open1, Save1, SaveAs1});
    file->addSeparator();
    file->addActions({LoadRevisionList1, Setup1});
    file->addSeparator();
    file->addActions({OpenText1, SaveText1, SaveXml1});
    file->addSeparator();
    file->addAction(Print1);
    file->addSeparator();
    file->addAction(Exit1);
    menuBar()->addActions({Transfer1, Designer1, Settings1, Version1});

    ControlBar1 = addToolBar(QStringLiteral("ControlBar1"));
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    // The other windows' commands stand in the menu bar as well: the bar has twins of them.
    ControlBar1->addActions({New1, Open1, Save1, LoadRevisionList1, Stop1, Print1,
                             IconBarTwin(Transfer1, "x-office-document"),
                             IconBarTwin(Designer1, "document-page-setup"), Upload1});
    SetThemeIcons(*this, ToolBarIcons);
    // The tool buttons behind the actions. qobject_cast gives null if a widget is not a
    // QToolButton.
    SpeedButton4 = qobject_cast<QToolButton*>(ControlBar1->widgetForAction(LoadRevisionList1));
    SpeedButton5 = qobject_cast<QToolButton*>(ControlBar1->widgetForAction(Stop1));
    SpeedButton9 = qobject_cast<QToolButton*>(ControlBar1->widgetForAction(Upload1));

    PopupMenu1 = new QMenu(this);
    m_filters = new QActionGroup(this);
    // At most one preset filter is checked, and none may be: FilterByColumn unchecks the checked
    // one, because a column filter is none of the presets.
    m_filters->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto filter = [&](const char* name, int id, auto slot) {
        QAction* a = action(name, id, slot);
        a->setCheckable(true);
        m_filters->addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    AllFiles1 = filter("AllFiles1", StringId::AllFiles, [this] { m_model->ShowAllRows(); });
    // Each passes Now() moved by its number of days to FilterByValidity. Invalid passes Now()
    // itself.
    InvalidFiles1 = filter("InvalidFiles1", StringId::InvalidFiles, [this] { FilterByDays(0); });
    Week1 = filter("Week1", StringId::ValidWeek, [this] { FilterByDays(7); });
    TwoWeeks1 = filter("TwoWeeks1", StringId::ValidTwoWeeks, [this] { FilterByDays(14); });
    Month1 = filter("Month1", StringId::ValidMonth, [this] { FilterByDays(30); });
    TwoMonths1 = filter("TwoMonths1", StringId::ValidTwoMonths, [this] { FilterByDays(60); });
    ThreeMonths1 = filter("ThreeMonths1", StringId::ValidThreeMonths, [this] { FilterByDays(90); });
    NewFiles1 =
        filter("NewFiles1", StringId::NewFiles, [this] { m_model->FilterNewFiles(NewFilesDays); });
    // Matches the unfiltered list that ResetList leaves at the end of the constructor.
    AllFiles1->setChecked(true);
    PopupMenu1->addSeparator();
    DuplicateLine1 =
        action("DuplicateLine1", StringId::DuplicateLine, &TForm7::DuplicateLine1Click);
    PopupMenu1->addAction(DuplicateLine1);
}

void TForm7::SetIconBarVisible(bool visible)
{
    ControlBar1->setVisible(visible);
}

// Window texts and the title are renewed first, then the model's default captions.
void TForm7::ApplyLanguage()
{
    ApplyCaptions(this);
    SetCaption();
    // The default column captions come from the language tables.
    m_model->CaptionsChanged();
    // Words the status line still shows are said again in the new language.
    if (m_statusWords && StatusBar1->text() == m_statusShown)
        ShowStatusWords(m_statusWords);
}

void TForm7::SetCaption()
{
    const QString caption = Str(StringId::RevisionList);
    const QString name = m_model->FileName();
    // With no file the title is the caption alone. Otherwise it is "caption - name".
    setWindowTitle(name.isEmpty() ? caption : caption + QStringLiteral(" - ") + name);
}

void TForm7::ShowGridFromList()
{
    const auto& visible = m_model->List().VisibleColumns();
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
        // Blocking the header keeps sectionResized from writing each width straight back into its
        // column through the handler in the constructor.
        const QSignalBlocker block(DrawGrid1->horizontalHeader());
        DrawGrid1->setColumnWidth(i, visible[size_t(i)]->GetWidth());
    }
    // This runs with signals on, so a sort column widened here keeps its new width in the list.
    FitSortColumn();
}

void TForm7::FitSortColumn()
{
    auto* header = static_cast<MarkHeader*>(DrawGrid1->horizontalHeader());
    const int column = m_model->SortColumn();
    // The model may report no sort column, as a negative index, or one the header does not have;
    // then nothing is fitted.
    if (column < 0 || column >= header->count())
        return;
    const int width = header->SortSectionWidth(column);
    // The column keeps the width it is shown with, as after a drag.
    if (header->sectionSize(column) < width)
        header->resizeSection(column, width);
}

// RowNumberWidth stays the floor, so the column never narrows below it. It only widens once the
// highest number needs more, as in the RowNumberSectionWidth example.
void TForm7::FitRowNumbers()
{
    // The empty last line has the highest number.
    const auto* header = static_cast<MarkHeader*>(DrawGrid1->verticalHeader());
    DrawGrid1->verticalHeader()->setFixedWidth(
        std::max(RowNumberWidth, header->RowNumberSectionWidth(m_model->rowCount())));
}

QStringList TForm7::ListRowIds() const
{
    return m_model->RowIds();
}

const RevisionTableRow* TForm7::FindRowById(const QString& id) const
{
    return m_model->FindRowById(id);
}

// Returns the button ID from the message box, where IDYES and IDNO are compared. withCancel adds
// Cancel as a third answer.
int TForm7::Ask(int textId, bool withCancel)
{
    return Dialogs().MessageBox(Str(textId), Str(StringId::RevisionList),
                                withCancel ? MsgButtons::YesNoCancel : MsgButtons::YesNo,
                                MsgIcon::Question);
}

// Commands that replace or change the list call this first and stop when it returns true. The
// warning has then already been shown.
bool TForm7::RefusedWhileScanning()
{
    if (!m_model->IsScanning())
        return false;
    Dialogs().MessageBox(Str(StringId::ScanRunning), Str(StringId::RevisionList), MsgButtons::Ok,
                         MsgIcon::Warning);
    return true;
}

// True means go on: the list was unmodified, was saved, or the user chose No. Cancel, a save that
// fails, or a dialog closed without a name gives false.
bool TForm7::SaveQuestion()
{
    if (!m_model->IsModified())
        return true;
    switch (Ask(StringId::SaveQuestion, true)) {
    case IDYES: return SaveList();
    case IDNO: return true;
    default: return false;
    }
}

// The other windows are asked before the list's save question, and the first refusal ends the
// query.
bool TForm7::FormCloseQuery()
{
    if (m_hooks.DesignerCloseQuery && !m_hooks.DesignerCloseQuery())
        return false;
    if (m_hooks.DataProcessingCloseQuery && !m_hooks.DataProcessingCloseQuery())
        return false;
    return SaveQuestion();
}

// True at once when no instrument work is running.
bool TForm7::QuitQuestion()
{
    if (!Workers().IsRunning(BackgroundWork::Kind::Instrument))
        return true;
    // Stopping an upload leaves the instrument half written: Return keeps
    // the transfer running.
    if (Dialogs().MessageBox(Str(StringId::QuitWhileTransfer), Str(StringId::RevisionList),
                             MsgButtons::YesNoDefaultNo, MsgIcon::Question)
        != IDYES)
        return false;
    // As Cancel does: the transfer ends before its next block.
    Workers().Stop(BackgroundWork::Kind::Instrument);
    return true;
}

void TForm7::closeEvent(QCloseEvent* event)
{
    // QuitQuestion comes first, so keeping a transfer running asks no more questions.
    if (QuitQuestion() && FormCloseQuery()) {
        // A scan still running hands its records to nobody.
        m_model->StopScan();
        event->accept();
        // The list is the main window: the program ends with it, whatever
        // other window is still open.
        if (m_hooks.EndProgram)
            m_hooks.EndProgram();
        else
            QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

void TForm7::New1Click()
{
    if (RefusedWhileScanning() || !SaveQuestion())
        return;
    m_model->ResetList();
}

void TForm7::Open1Click()
{
    if (RefusedWhileScanning() || !SaveQuestion())
        return;
    const QString path =
        Dialogs().GetOpenFileName(Str(StringId::Open), QString(), QLatin1String(ListFilter));
    if (!path.isEmpty())
        OpenDocument(path);
}

// Reads only the file's tags; the reader lives only inside the try block. Every refusal shows an
// error and returns false. The function also returns true when no hook is set for the file's kind,
// or when the kind is one it does not handle.
bool TForm7::OpenDocument(const QString& path)
{
    int32_t type = 0;
    int32_t magic = 0;
    bool legacy = false;
    bool known = false;
    bool damaged = false;
    const auto refuse = [](const QString& text) {
        Dialogs().MessageBox(text, Str(StringId::RevisionList), MsgButtons::Ok, MsgIcon::Error);
        return false;
    };
    try {
        FileReader reader(path);
        type = reader.GetTypeTag();
        magic = reader.GetMagic();
        legacy = reader.IsLegacyFormat();
        known = reader.IsQuillfenFile();
        damaged = reader.IsDamaged();
    } catch (const EFOpenError& error) {
        // A path that is not a regular file gets its own text. Other open errors show the path,
        // the message and, after a blank line, the reader's reason.
        if (error.NotRegularFile())
            return refuse(Str(StringId::NotRegularFile) + u'\n' + path);
        return refuse(path + u'\n' + Str(StringId::FileNotOpened) + QStringLiteral("\n\n")
                      + error.Reason());
    }
    if (!known)
        return refuse(path + u'\n' + Str(StringId::NotQuillfenDocument));
    // Its type cannot be trusted, and the window it names would show an
    // empty document under the file's name.
    if (damaged)
        return refuse(path + u'\n' + Str(StringId::FileDamaged));
    // Older single-stream files go where their kind is edited.
    const auto open = [](const auto& hook, auto... args) {
        // Calls the hook with the given arguments only when it is set. Forms always open at page
        // 0.
        if (hook)
            hook(args...);
    };
    // In older files the magic number decides and the type tag is ignored. An unknown magic opens
    // nothing and still returns true.
    if (legacy) {
        if (magic == Tag::QFT)
            open(m_hooks.OpenTemplate, path);
        else if (magic == Tag::QFF)
            open(m_hooks.OpenForm, path, 0);
        else if (magic == Tag::QFD)
            open(m_hooks.OpenData, path);
        return true;
    }
    // Form, bar and data files all open in the form window. Only a list file, tagged Idx, replaces
    // this window's list.
    if (type == Tag::Form || type == Tag::Bar || type == Tag::Data) {
        open(m_hooks.OpenForm, path, 0);
    } else if (type == Tag::Temp) {
        open(m_hooks.OpenTemplate, path);
    } else if (type == Tag::Idx) {
        // Only opening a list replaces the grid, so only that case is refused during a scan.
        if (RefusedWhileScanning())
            return false;
        if (!m_model->OpenList(path))
            return false;
        // After a successful open, the setup dialog's fields show the opened list's folder
        // settings, and the title shows its name.
        ScanSettingsFromList();
        SetCaption();
    }
    return true;
}

bool TForm7::SaveList()
{
    // After New the dialog opens on the earlier name: keeping it is one
    // click, and the dialog asks before that list is replaced.
    if (!m_model->HasOwnFile())
        return SaveListAs();
    // The dialog's folder fields are written into the list before it is saved, so they are stored
    // with it.
    ScanSettingsToList();
    return m_model->SaveList(m_model->FileName());
}

// An empty path means the dialog was cancelled, and false tells SaveQuestion not to go on. The
// title is renewed either way, from whatever name the model now holds.
bool TForm7::SaveListAs()
{
    const QString path =
        Dialogs().GetSaveFileName(Str(StringId::SaveAs), m_model->FileName(),
                                  QLatin1String(ListSaveFilter), QLatin1String(ListSuffix));
    if (path.isEmpty())
        return false;
    ScanSettingsToList();
    const bool saved = m_model->SaveList(path);
    SetCaption();
    return saved;
}

// Copies the setup dialog's base folder and subfolder option into the list. ScanSettingsFromList
// copies them the other way.
void TForm7::ScanSettingsToList()
{
    RevisionList& list = m_model->List();
    list.baseFolder = m_setup->Edit1->text();
    list.scanSubfolders = m_setup->CheckBox1->isChecked();
}

void TForm7::ScanSettingsFromList()
{
    const RevisionList& list = m_model->List();
    m_setup->Edit1->setText(list.baseFolder);
    m_setup->CheckBox1->setChecked(list.scanSubfolders);
}

void TForm7::LoadRevisionList1Click()
{
    // A second start while a scan runs is ignored without a message.
    if (m_model->IsScanning())
        return;
    ScanSettingsToList();
    // The erase choice comes from the hook. Without the hook it is false.
    const bool erase = m_hooks.EraseCell && m_hooks.EraseCell();
    QuillfenRevisionTableThread* scan =
        m_model->StartScan(erase, [this](const RevisionScanResult& result) { OnScanDone(result); });
    // When the model starts no scan, the buttons stay as they were.
    if (!scan)
        return;
    // The thread reports from outside the GUI thread, so its status text is queued to the label.
    connect(scan, &QuillfenRevisionTableThread::StatusChanged, StatusBar1, &QLabel::setText, Qt::QueuedConnection);
    LoadRevisionList1->setEnabled(false);
    Stop1->setEnabled(true);
    // The preset radio goes back to All files for the new scan.
    AllFiles1->setChecked(true);
}

void TForm7::Stop1Click()
{
    m_model->StopScan();
}

void TForm7::OnScanDone(const RevisionScanResult& result)
{
    // What was read, and what could not be, lest a file left out go unseen.
    ShowStatusWords([records = result.recordsRead, notRead = result.filesNotRead] {
        return ScanSummary(records, notRead);
    });
    LoadRevisionList1->setEnabled(true);
    Stop1->setEnabled(false);
    emit ScanFinished();
}

// m_statusShown keeps the exact text that was set, and ApplyLanguage compares it with the label to
// see whether these words are still showing.
void TForm7::ShowStatusWords(std::function<QString()> words)
{
    m_statusWords = std::move(words);
    m_statusShown = m_statusWords();
    StatusBar1->setText(m_statusShown);
}

// For example, 120 records and 0 unread files give only the records text. With 2 unread files, ";
// " and the files text are added after it.
QString TForm7::ScanSummary(int records, int notRead)
{
    QString summary = Str(StringId::RecordsRead).arg(records);
    if (notRead > 0)
        summary += QStringLiteral("; ") + Str(StringId::FilesNotRead).arg(notRead);
    return summary;
}

void TForm7::Setup1Click()
{
    if (RefusedWhileScanning())
        return;
    // The current field values are written into the list before Fill, so the dialog starts from
    // what the list holds.
    ScanSettingsToList();
    m_setup->Fill(m_model->List());
    const int result = m_setup->exec();
    // Besides plain Accept, the dialog's ResultYes also accepts and asks for a rescan. Any other
    // result refills the dialog from the unchanged list, so that its edits are dropped.
    if (result != QDialog::Accepted && result != TForm8::ResultYes) {
        m_setup->Fill(m_model->List()); // drops the columns added in the dialog
        ScanSettingsToList();
        return;
    }
    // Applying changes the list's columns. ColumnsChanged lets the model show them, and the
    // dialog's folder fields are copied into the list once more.
    m_setup->Apply(m_model->List());
    m_model->ColumnsChanged();
    ScanSettingsToList();
    if (result == TForm8::ResultYes && Ask(StringId::RescanQuestion, false) == IDYES)
        LoadRevisionList1Click();
}

void TForm7::OpenText1Click()
{
    if (RefusedWhileScanning())
        return;
    const QString path =
        Dialogs().GetOpenFileName(Str(StringId::OpenText), QString(), QLatin1String(TextFilter));
    if (!path.isEmpty())
        m_model->ImportText(path);
}

void TForm7::SaveText1Click()
{
    const QString path = Dialogs().GetSaveFileName(
        Str(StringId::SaveAsText), QString(), QLatin1String(TextFilter), QLatin1String(TextSuffix));
    if (!path.isEmpty())
        m_model->ExportText(path);
}

void TForm7::SaveXml1Click()
{
    const QString path = Dialogs().GetSaveFileName(
        Str(StringId::SaveAsXml), QString(), Str(StringId::XmlFileFilter), QLatin1String(XmlSuffix));
    if (!path.isEmpty()) {
        // The XML export carries the scan settings, so they are written into the list first. The
        // text export does not read them.
        ScanSettingsToList();
        m_model->ExportXml(path);
    }
}

void TForm7::Print1Click()
{
    int from = 0;
    int to = 0;
    const QString name =
        m_model->FileName().isEmpty() ? Str(StringId::RevisionList) : m_model->FileName();
    if (!Printers().ExecPrintDialog(this, name, 1, MaxPrintPage, from, to))
        return;
    // The dialog gives 0 when no range was chosen, and then every sheet up to MaxPrintPage is
    // printed.
    if (from <= 0 || to <= 0) {
        from = 1;
        to = MaxPrintPage;
    }
    // The job takes its copy of the list now, so editing the grid while it prints changes nothing.
    // With no Print hook, the job is destroyed at the end of this function and nothing prints.
    auto job = std::make_unique<TPrintListThread>(Printers().Printer(), PrintedList::Of(m_model->List()));
    job->SetPageRange(from, to);
    if (m_hooks.Print)
        m_hooks.Print(std::move(job));
}

void TForm7::Exit1Click()
{
    // Exit asks the same questions as closing the window.
    close();
}

void TForm7::Version1Click()
{
    Dialogs().MessageBox(Str(StringId::VersionText), QLatin1String(VersionCaption), MsgButtons::Ok,
                         MsgIcon::Information);
}

void TForm7::FilterByDays(int days)
{
    // The validity limit is Now() moved by `days`.
    m_model->FilterByValidity(Now() + days);
}

void TForm7::FilterByColumn(int column)
{
    // `column` is the visible index from the header.
    const RevisionTableColumn* c = m_model->VisibleColumn(column);
    if (!c)
        return;
    if (c->GetNumber() == NextRevisionField) {
        // In the date filter, Older chooses the side of the chosen date. When no date is chosen,
        // no filter is applied and the preset stays checked.
        if (m_dateFilter->exec() != QDialog::Accepted)
            return;
        TDateTime date = 0;
        if (!m_dateFilter->ChosenDate(date))
            return;
        m_model->FilterByDate(date, m_dateFilter->Older());
    } else {
        if (m_textFilter->exec() != QDialog::Accepted)
            return;
        // The text filter uses the dialog's text and its check-box option on the same visible
        // column.
        m_model->FilterByText(column, m_textFilter->Edit1->text(), m_textFilter->CheckBox1->isChecked());
    }
    if (QAction* checked = m_filters->checkedAction())
        checked->setChecked(false);
}

void TForm7::DeleteSelectedRows()
{
    if (RefusedWhileScanning())
        return;
    // The set keeps each row once and in order, however many of its cells are selected. The
    // current row is added even when it is not selected.
    std::set<int> rows;
    for (const QModelIndex& index : DrawGrid1->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (DrawGrid1->currentIndex().isValid())
        rows.insert(DrawGrid1->currentIndex().row());
    // One question covers all the rows. Nothing is asked when no row is chosen.
    if (rows.empty() || Ask(StringId::DeleteRowsQuestion, false) != IDYES)
        return;
    m_model->RemoveRows(QList<int>(rows.begin(), rows.end()));
}

void TForm7::DuplicateLine1Click()
{
    if (RefusedWhileScanning())
        return;
    const QModelIndexList selected = DrawGrid1->selectionModel()->selectedIndexes();
    // The topmost row among the current cell and the selection is the one duplicated.
    int top = DrawGrid1->currentIndex().row();
    for (const QModelIndex& index : selected)
        top = std::min(top, index.row());
    // A negative result means nothing was added, and the current cell stays where it was.
    const int row = m_model->DuplicateRow(top);
    if (row >= 0)
        DrawGrid1->setCurrentIndex(m_model->index(row, 0));
}

void TForm7::OpenRecord(int row)
{
    const RevisionTableRow* record = m_model->ShownRow(row);
    // A record without a file name has nothing to open.
    if (!record || record->GetField(RevisionTableRow::FileName).isEmpty())
        return;
    if (m_hooks.ShowDataProcessing)
        m_hooks.ShowDataProcessing();
    // The record's page counts from 1, while OpenForm counts from 0, so the form opens at page -
    // 1.
    if (m_hooks.OpenForm)
        m_hooks.OpenForm(record->GetField(RevisionTableRow::FileName), record->GetPage() - 1);
}

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    // Only the grid's Delete key is consumed. Every other event goes on as usual.
    if (watched == DrawGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // While a cell is edited its editor has the keys, not the grid.
        DeleteSelectedRows();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm7::SpeedButton9Click()
{
    const QString port = m_hooks.PortName ? m_hooks.PortName() : QString();
    // The upload needs a port name from the hook, and no upload or other transfer already running.
    // Otherwise the command returns without a message.
    if (port.isEmpty() || m_uploadRunning || (m_hooks.TransferRunning && m_hooks.TransferRunning()))
        return;
    // Writing the records replaces the instrument's memory, its stored
    // measurements included: the user must agree first, and Return must not
    // agree for them.
    if (Dialogs().MessageBox(Str(StringId::UploadErasesQuestion), Str(StringId::RevisionList),
                             MsgButtons::YesNoDefaultNo, MsgIcon::Question)
        != IDYES)
        return;
    m_uploadRunning = true;
    // Clearing the kept words stops ApplyLanguage from bringing old status text back during the
    // upload.
    m_statusWords = nullptr;
    StatusBar1->clear();
    // Upload and the other transfer buttons stay disabled until OnUploadDone.
    Upload1->setEnabled(false);
    if (m_hooks.EnableTransferButtons)
        m_hooks.EnableTransferButtons(false);
    m_upload->Clear();
    // Each record of the whole list is sent, shown or filtered out, except those whose ID is
    // NotUploadedId. Its ID is converted with ToAnsi, and its name and location are passed as they
    // are.
    for (const auto& row : m_model->List().Rows()) {
        const QString id = row->GetField(RevisionTableRow::Id);
        if (id == QLatin1String(NotUploadedId))
            continue;
        m_upload->Add(UploadRecord(ToAnsi(id), row->GetField(RevisionTableRow::Name),
                                   row->GetField(RevisionTableRow::Location), 0));
    }
    auto* thread = new InstrumentTransferWindowThread(port);
    thread->BindTo(this);
    // Writes the filled database through the given port and reports back through OnUploadDone.
    thread->StartWriteDatabase(m_upload.get(),
                               [this](TransferResult result) { OnUploadDone(result); });
}

void TForm7::OnUploadDone(TransferResult result)
{
    // The transfer reports its failures itself, a model that cannot take
    // records among them; a success on a fast link would otherwise show
    // nothing at all.
    if (result == TransferResult::Success)
        ShowStatusWords([this] { return Str(StringId::RecordsUploaded); });
    // Clears the running flag and enables Upload again, so a new upload can start.
    m_uploadRunning = false;
    Upload1->setEnabled(true);
    if (m_hooks.EnableTransferButtons)
        m_hooks.EnableTransferButtons(true);
    emit UploadFinished();
}
