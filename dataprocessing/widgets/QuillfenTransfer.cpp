/*
 * The main data processing window: a tree of saved and transferred instrument data beside a
 * scrollable canvas that paints the current form page, with menus and tool bars for documents,
 * data files, pages, zoom, barcode labels and instrument transfers. TransferDocument (m_document)
 * owns the form and both data sets; most commands change the document, then call RebuildDataTree
 * for the tree or Repaint for the canvas and the page and zoom boxes. A value picked up in the
 * tree or on the canvas is held in m_dragged, with m_dragSource set only when it came from a
 * canvas field, until a drop, a release or ForgetDrag clears it. m_hooks supplies outside
 * behaviour, and SetHooks fills any empty hook with a default. Transfers run on a thread bound to
 * the window, and their callbacks rebuild the tree and re-enable the transfer commands.
 */
#include "dataprocessing/widgets/QuillfenTransfer.h"

#include "dataprocessing/widgets/InstrumentSetupDialog.h"
#include "documents/BarcodeObject.h"
#include "documents/MeasureObject.h"
#include "documents/StyledText.h"
#include "documents/TextObject.h"
#include "documents/widgets/MultiPrint.h"
#include "documents/widgets/Printers.h"
#include "documents/widgets/PrintForm.h"
#include "documents/widgets/StyledTextDelegate.h"
#include "documents/widgets/TextSetup.h"
#include "instruments/InstrumentTransferWindow.h"
#include "instruments/Kx310Old.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/Canvas.h"
#include "platform/Registry.h"
#include "platform/SerialPort.h"
#include "platform/UserDialogs.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/ThemeIcons.h"
#include "storage/Utf8.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The node's data in the tree: which object it shows.
constexpr int NodeRole = Qt::UserRole;
// A root's caption id, so that its text follows the language.
constexpr int RootCaptionRole = Qt::UserRole + 1;
// Distance in pixels (Manhattan length) the mouse must travel with the left button held before
// eventFilter starts a drag.
constexpr int DragDistance = 10;
// Pixels the canvas scrolls for each wheel event, whatever the size of the wheel's delta.
constexpr int WheelStep = 25;
// The window's size where the screen has room for it.
constexpr int PreferredWidth = 900;
constexpr int PreferredHeight = 700;
// Passed to the tree's StyledTextDelegate together with the row callback.
constexpr int TreeTabColumn = 40;
// Limit handed to DecodeUtf8 for the text of a tree row.
constexpr int MaxNodeText = 100;
// Every drag carries this format with empty data; the value itself stays in m_dragged, and the
// canvas accepts only drags that carry this format.
constexpr char DragMime[] = "application/x-quillfen-measured-data";
const QString ProductFilter = QStringLiteral("Quillfen (*.qfs)");
const QString OpenFilter = QStringLiteral("Quillfen (*.qfs *.qfd *.qff)");
// The order of the entries matters: SaveDataAs1Click turns the 1-based index of the chosen entry
// into TransferDocument::DataFormat.
const QString DataFilter = QStringLiteral("Quillfen data (*.qfs);;HTML (*.html) (*.htm *.html);;HTML (*.html) - Tab (*.htm *.html)");
const QString DocumentSuffix = QStringLiteral("qfs");
const QString XmlSuffix = QStringLiteral("xml");
const QString RegistryKey = QStringLiteral("\\Software\\Quillfen2");
// The stored number is a port's position in the SerialPortNames list, which is kept as the item
// data of ComboBox2, not the combo's own row.
const QString ComPortValue = QStringLiteral("ComPort");
// Percent values listed in the zoom box as "N %".
constexpr int ZoomChoices[] = {25, 50, 75, 100, 150, 200, 250};
// The page box is as wide as a page number of this many digits.
constexpr int PageBoxDigits = 4;
// A line edit's size hint holds this many 'x', whatever text it has.
constexpr int LineEditHintCharacters = 17;
// Where serial devices appear when an adapter is plugged in.
const QString DeviceFolders[] = {QStringLiteral("/dev"), QStringLiteral("/dev/serial")};
// A new device node gets its owner and permissions a moment after it
// appears; the ports are probed once the folder has been quiet this long.
constexpr int DeviceSettleMilliseconds = 1000;

// Looks up a text id in the current language, so every caption built here follows the language.
QString Str(int id)
{
    return MainLanguage.GetString(id);
}

// The icon bars' pictures: freedesktop icon names of the commands.
const ThemeIconOf<TForm3> ToolBarIcons[] = {
    {&TForm3::Transfer1, "network-receive"},
    {&TForm3::Setup1, "document-properties"},
    {&TForm3::Info1, "dialog-information"},
    {&TForm3::Opendata1, "document-open"},
    {&TForm3::Appenddata1, "list-add"},
    {&TForm3::SaveDataAs1, "document-save-as"},
    {&TForm3::Removedatafrompage1, "edit-clear"},
    {&TForm3::Fill1, "edit-paste"},
    {&TForm3::Deletealldata1, "edit-delete"},
    {&TForm3::New1, "document-new"},
    {&TForm3::Open1, "document-open"},
    {&TForm3::Append1, "document-import"},
    {&TForm3::Save1, "document-save"},
    {&TForm3::Print1, "document-print"},
    {&TForm3::Revisionlist1, "x-office-spreadsheet"},
    {&TForm3::Templatedesigner1, "document-page-setup"},
    {&TForm3::FindId1, "edit-find"},
    {&TForm3::Zoomin1, "zoom-in"},
    {&TForm3::Zoomout1, "zoom-out"},
    {&TForm3::Wholepage1, "zoom-fit-best"},
    {&TForm3::First1, "go-first"},
    {&TForm3::Previous1, "go-previous"},
    {&TForm3::Next1, "go-next"},
    {&TForm3::Last1, "go-last"},
};

// Tree rows keep a non-owning pointer to their data object as an integer under NodeRole. Root rows
// carry none, so their invalid variant yields 0 and a null result, as a null item does.
InstrumentAbstract* NodeData(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<InstrumentAbstract*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

} // namespace

// The canvas: paints the form and hands mouse and drag events to the window.
class TPaintBox : public QWidget
{
public:
    // Accepts drops so that data dragged from the tree or from another field can land on the form.
    explicit TPaintBox(TForm3* window, QWidget* parent) : QWidget(parent), m_window(window)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setAcceptDrops(true);
    }

protected:
    // Each paint clears to white, then draws the form through a PainterCanvas wrapped around this
    // widget's painter.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        PainterCanvas canvas(painter);
        m_window->Form().DrawScaled(canvas);
    }
    // A single press and a double click take the same path; only the last argument tells them
    // apart.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_window->PaintBox1MouseDown(event->button(), event->position().toPoint(), false);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        m_window->PaintBox1MouseDown(event->button(), event->position().toPoint(), true);
    }
    // The paint box has no event filter installed, so a move with the left button held is passed
    // straight to the window's eventFilter with this widget as the watched object, which reaches
    // the branch that may start a drag.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_window->eventFilter(this, event);
    }
    // Releasing the button drops any value that was picked up but not dragged.
    void mouseReleaseEvent(QMouseEvent*) override { m_window->PaintBox1MouseUp(); }
    // Drags that do not come from this window lack DragMime and are refused.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->setAccepted(event->mimeData()->hasFormat(DragMime));
    }
    // While moving, the drag is accepted only over an empty area or over a field that reports
    // itself fillable.
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setAccepted(event->mimeData()->hasFormat(DragMime)
                           && m_window->PaintBox1DragOver(event->position().toPoint()));
    }
    // The window reads the dragged value from m_dragged, not from the mime data.
    void dropEvent(QDropEvent* event) override
    {
        event->acceptProposedAction();
        m_window->PaintBox1DragDrop(event->position().toPoint());
    }

private:
    TForm3* m_window;
};

TForm3::TForm3(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm3"));
    // The tag is the window's caption id, applied together with the other tags by ApplyCaptions.
    SetTag(this, StringId::DataProcessing);
    FitOnScreenWhenShown(this, QSize(PreferredWidth, PreferredHeight));

    auto* splitter = new QSplitter(this);
    TreeView1 = new QTreeWidget(splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers); // TreeView1Editing refuses edits
    // The viewport's filter sees the mouse presses, moves and releases that pick up and drag tree
    // data; the tree's own filter sees its key presses, so that Delete can remove data.
    TreeView1->viewport()->installEventFilter(this);
    TreeView1->installEventFilter(this);

    ScrollBox1 = new QScrollArea(splitter);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Key presses on the scroll area are redirected to the window's page keys, and its wheel
    // events to wheelEvent.
    ScrollBox1->installEventFilter(this);
    // Wheel events reach the viewport, which would scroll by its own step.
    ScrollBox1->viewport()->installEventFilter(this);
    // Panel3 is the scroll area's content; its size comes from the document's resize callback
    // below, and that size sets the scroll range.
    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    PaintBox1 = new TPaintBox(this, Panel3);
    ScrollBox1->setWidget(Panel3);
    // The canvas side of the splitter gets three times the stretch of the tree.
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);

    // Whenever the form's size changes, the callback resizes both the panel and the paint box, so
    // the scroll bars cover the whole page. The document must exist before SetHooks, whose
    // FillRecordHook installs the record filling on it.
    m_document = std::make_unique<TransferDocument>([this](int32_t w, int32_t h) {
        Panel3->resize(w, h);
        PaintBox1->resize(w, h);
    });
    BuildMenus();
    // Installs the default hooks; a caller can replace them later with SetHooks.
    SetHooks({});
    // The tree's rows are drawn from their data objects at paint time, so toggling a display
    // option only needs a repaint of the viewport, not a rebuild.
    TreeView1->setItemDelegate(new StyledTextDelegate(
        [this](const QModelIndex& index, StyledTextDelegate::Row& row) {
            const auto* node = reinterpret_cast<InstrumentAbstract*>(index.data(NodeRole).value<quintptr>());
            // Root rows have no node; for them the callback returns false.
            if (!node)
                return false;
            QByteArray text = node->GetText(DisplayFlags(), 0);
            // With the address number option on, the item's stored display text (" [n]" for
            // primary items, a space otherwise) is appended to the object's own text.
            if (Itemnumber1->isChecked())
                text += index.data(Qt::DisplayRole).toString().toUtf8();
            row.Text = DecodeUtf8(text, MaxNodeText);
            // Primary items and banks reporting IsPrimary are drawn bold.
            row.Bold = node->IsPrimary();
            return true;
        },
        TreeTabColumn, TreeView1));
    // The page and zoom boxes show the empty document as New leaves them.
    ShowPage(0);
    SetCaption();
    // WatchDevices creates the settle timer and the watcher before the first probe fills the port
    // box.
    WatchDevices();
    ProbePorts();
    // RebuildDataTree also sets the enabled state of the transfer commands.
    RebuildDataTree();
    ApplyCaptions(this);
    // Called again after ApplyCaptions, so the title is finally the one SetCaption builds, with
    // the file name when there is one.
    SetCaption();
}

TForm3::~TForm3()
{
    // The transfer is bound to this window: it hands nothing over once the
    // window has gone, and the program waits for its end.
    if (m_thread)
        m_thread->Terminate();
}

void TForm3::BuildMenus()
{
    // Creates an action owned by the window. A tag of 0 leaves it without a caption id, and a null
    // menu leaves it out of every menu, so the caller can place it on a tool bar or the menu bar.
    // The action is returned for that purpose.
    auto action = [this](QMenu* menu, const char* name, int tag, const QString& text, auto slot,
                         QKeySequence shortcut = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (tag)
            SetTag(a, tag);
        a->setShortcut(shortcut);
        connect(a, &QAction::triggered, this, slot);
        if (menu)
            menu->addAction(a);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    SetTag(file, StringId::FileMenu);
    New1 = action(file, "New1", StringId::NewForm, "New", &TForm3::New1Click, QKeySequence(QStringLiteral("Ctrl+N")));
    Open1 = action(file, "Open1", StringId::Open, "Open ...", &TForm3::Open1Click,
                   QKeySequence(QStringLiteral("Ctrl+O")));
    Append1 = action(file, "Append1", StringId::Append, "Append ...", &TForm3::Append1Click);
    Save1 = action(file, "Save1", StringId::Save, "Save", &TForm3::Save1Click, QKeySequence(QStringLiteral("Ctrl+S")));
    SaveAs1 = action(file, "SaveAs1", StringId::SaveAs, "Save As ...", &TForm3::SaveAs1Click);
    ExportasXML1 = action(file, "ExportasXML1", StringId::SaveAsXml, "Export as XML", &TForm3::ExportasXML1Click);
    Opendata1 = action(file, "Opendata1", StringId::OpenData, "Open data ...", &TForm3::Opendata1Click);
    SaveDataAs1 = action(file, "SaveDataAs1", StringId::SaveDataAs, "Save Data As ...", &TForm3::SaveDataAs1Click);
    Appenddata1 = action(file, "Appenddata1", StringId::AppendData, "Append data ...", &TForm3::Appenddata1Click);
    // Printing goes through the hook; SetHooks always fills it, but the check stays in case a
    // caller's hook is empty.
    Print1 = action(file, "Print1", StringId::PrintMenu, "Print ...",
                    [this] { if (m_hooks.Print) m_hooks.Print(Form()); },
                    QKeySequence(QStringLiteral("Ctrl+P")));
    MultiformPrint1 = action(file, "MultiformPrint1", StringId::MultiformPrint, "Multiform Print ...",
                             [this] { if (m_hooks.MultiPrint) m_hooks.MultiPrint(); });
    Exit1 = action(file, "Exit1", StringId::Exit, "Exit", &TForm3::Exit1Click);

    QMenu* instrument = menuBar()->addMenu(QStringLiteral("Instrument"));
    SetTag(instrument, StringId::InstrumentMenu);
    Transfer1 = action(instrument, "Transfer1", StringId::StartTransfer, "Transfer", &TForm3::Transfer1Click);
    Setup1 = action(instrument, "Setup1", StringId::Setup, "Setup", &TForm3::Setup1Click);
    TransferdatafromKx31011 = action(instrument, "TransferdatafromKx31011", StringId::StartOldTransfer,
                                     "Start transfer Kx310.1", &TForm3::TransferdatafromKx31011Click);
    // Info has no menu and no caption id; it appears only on the transfer tool bar.
    Info1 = action(nullptr, "Info1", 0, "Info", &TForm3::Info1Click);

    QMenu* zoom = menuBar()->addMenu(QStringLiteral("Zoom"));
    SetTag(zoom, StringId::ZoomMenu);
    Zoomin1 = action(zoom, "Zoomin1", StringId::ZoomIn, "Zoom in", &TForm3::Zoomin1Click);
    Zoomout1 = action(zoom, "Zoomout1", StringId::ZoomOut, "Zoom out", &TForm3::Zoomout1Click);
    Wholepage1 = action(zoom, "Wholepage1", StringId::WholePage, "Whole page", &TForm3::Wholepage1Click);

    QMenu* page = menuBar()->addMenu(QStringLiteral("Page"));
    SetTag(page, StringId::PageMenu);
    First1 = action(page, "First1", StringId::FirstPage, "First", &TForm3::First1Click);
    Previous1 = action(page, "Previous1", StringId::PreviousPage, "Previous", &TForm3::Previous1Click);
    Next1 = action(page, "Next1", StringId::NextPage, "Next", &TForm3::Next1Click);
    Last1 = action(page, "Last1", StringId::LastPage, "Last", &TForm3::Last1Click);
    Delete1 = action(page, "Delete1", StringId::Remove, "Delete", &TForm3::Delete1Click);

    // Barcode and Settings are commands placed directly on the menu bar, not inside a menu.
    Barcode1 = action(nullptr, "Barcode1", StringId::Barcode, "Barcode", &TForm3::Barcode1Click);
    menuBar()->addAction(Barcode1);
    Settings1 = action(nullptr, "Settings1", StringId::Settings, "Settings",
                       [this] { if (m_hooks.ShowSettings) m_hooks.ShowSettings(); });
    menuBar()->addAction(Settings1);
    QMenu* window = menuBar()->addMenu(QStringLiteral("Window"));
    SetTag(window, StringId::WindowMenu);
    Templatedesigner1 = action(window, "Templatedesigner1", StringId::TemplateDesigner, "Template designer",
                               [this] { if (m_hooks.ShowDesigner) m_hooks.ShowDesigner(); });
    Revisionlist1 = action(window, "Revisionlist1", StringId::RevisionList, "Revision list",
                           [this] { if (m_hooks.ShowRevisionList) m_hooks.ShowRevisionList(); });

    // The tree's popup menu: display options and data commands.
    auto check = [this](const char* name, int tag, const QString& text) {
        QAction* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        SetTag(a, tag);
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, TreeView1->viewport(), qOverload<>(&QWidget::update));
        return a;
    };
    Name1 = check("Name1", StringId::ItemName, "Name");
    Unit1 = check("Unit1", StringId::ItemUnit, "Unit");
    Note1 = check("Note1", StringId::ItemNote, "Note");
    Itemnumber1 = check("Itemnumber1", StringId::AddressNumber, "Address number");
    Deletealldata1 = action(nullptr, "Deletealldata1", StringId::DeleteAll, "Delete all", &TForm3::Deletealldata1Click);
    Sort1 = action(nullptr, "Sort1", StringId::SortTransferredData, "Sort transfered data", &TForm3::Sort1Click);
    Fill1 = action(nullptr, "Fill1", StringId::FillButton, "Fill", &TForm3::Fill1Click);
    // Right-clicking the tree shows these actions as its context menu.
    TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    TreeView1->addActions({Name1, Unit1, Note1, Itemnumber1, Deletealldata1, Sort1});

    // Shown by a right click on the canvas; its three commands act on the point stored in
    // m_popupPoint.
    PopupMenu1 = new QMenu(this);
    Removedatafromfield1 = action(PopupMenu1, "Removedatafromfield1", StringId::RemoveDataFromField,
                                  "Remove data from field", &TForm3::Removedatafromfield1Click);
    Removedatafromgroup1 = action(PopupMenu1, "Removedatafromgroup1", StringId::RemoveDataFromGroup,
                                  "Remove data from group", &TForm3::Removedatafromgroup1Click);
    Removedatafrompage1 = action(PopupMenu1, "Removedatafrompage1", StringId::RemoveDataFromPage,
                                 "Remove data from page", &TForm3::Removedatafrompage1Click);

    QToolBar* transfer = addToolBar(QStringLiteral("Transfer"));
    transfer->addActions({Transfer1, Setup1, Info1, Opendata1, Appenddata1, SaveDataAs1, Removedatafrompage1, Fill1,
                          Deletealldata1});
    ComboBox2 = new QComboBox(transfer);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    transfer->addWidget(ComboBox2);
    // activated fires only on a user's choice, so the setCurrentIndex calls in ProbePorts never
    // overwrite the stored port.
    connect(ComboBox2, &QComboBox::activated, this, &TForm3::ComboBox2Change);

    QToolBar* files = addToolBar(QStringLiteral("File"));
    files->addActions({New1, Open1, Append1, Save1, Print1, Revisionlist1, Templatedesigner1});

    // The finding, zoom and page bars go on a row of their own: behind the
    // file bars they would end up in the overflow menu on common screens.
    addToolBarBreak();
    QToolBar* find = addToolBar(QStringLiteral("Find ID"));
    Edit7 = new QLineEdit(find);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    find->addWidget(Edit7);
    FindId1 = action(nullptr, "FindId1", StringId::Find, "Find", &TForm3::FindIdClick);
    find->addAction(FindId1);
    connect(Edit7, &QLineEdit::returnPressed, this, &TForm3::FindIdClick);

    QToolBar* scale = addToolBar(QStringLiteral("Scale"));
    scale->addActions({Zoomin1, Zoomout1, Wholepage1});
    ComboBox4 = new QComboBox(scale);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    // Editable, so a zoom that is not in the list can be typed in.
    ComboBox4->setEditable(true);
    // A typed zoom is applied, not collected into the list.
    ComboBox4->setInsertPolicy(QComboBox::NoInsert);
    for (int z : ZoomChoices)
        ComboBox4->addItem(QStringLiteral("%1 %").arg(z));
    scale->addWidget(ComboBox4);
    connect(ComboBox4, &QComboBox::activated, this, &TForm3::ComboBox4Change);
    // Enter in the edit field applies a typed zoom; activated covers choices from the list.
    connect(ComboBox4->lineEdit(), &QLineEdit::returnPressed, this, &TForm3::ComboBox4Change);

    QToolBar* pages = addToolBar(QStringLiteral("Page"));
    pages->addActions({First1, Previous1, Next1, Last1});
    Edit1 = new QLineEdit(pages);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The last box of a tool bar row would be stretched across the rest of it.
    const QFontMetrics digits = Edit1->fontMetrics();
    // The size hint includes room for LineEditHintCharacters 'x's; that room is replaced by room
    // for PageBoxDigits '9's. Example: with 'x' 7 px wide, '9' 8 px wide and a hint of 130 px, the
    // width is 130 − 7·17 + 8·4 = 43 px.
    Edit1->setFixedWidth(Edit1->sizeHint().width()
                         - digits.horizontalAdvance(u'x') * LineEditHintCharacters
                         + digits.horizontalAdvance(QString(PageBoxDigits, u'9')));
    pages->addWidget(Edit1);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm3::Edit1Enter);

    // Gives the tool bar actions their theme icons from ToolBarIcons.
    SetThemeIcons(*this, ToolBarIcons);
}

void TForm3::SetHooks(Hooks hooks)
{
    // All hooks are replaced at once; any left empty receive the defaults below.
    m_hooks = std::move(hooks);
    if (!m_hooks.EditText)
        m_hooks.EditText = [this](QString& text) {
            // The default text editor: on cancel it returns false and leaves the text unchanged.
            TTextSetup1 dialog(this);
            dialog.SetStyledText(text);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            text = dialog.GetStyledText();
            return true;
        };
    if (!m_hooks.Print)
        m_hooks.Print = [this](QuillfenTransferForm& form) {
            int first = 0;
            int last = 0;
            if (!Printers().ExecPrintDialog(this, m_document->FileName(), 1, form.GetPageCount(),
                                            first, last))
                return;
            // A result of 0 and 0 for the range means the whole document; with 5 pages, that
            // prints pages 1 to 5.
            if (first == 0 && last == 0) {
                first = 1;
                last = form.GetPageCount();
            }
            TForm5 dialog(this);
            dialog.ApplyLanguage();
            dialog.PrintDocument(form, first, last);
        };
    if (!m_hooks.MultiPrint)
        m_hooks.MultiPrint = [this] {
            TForm5 printDialog(this);
            printDialog.ApplyLanguage();
            TForm6 files(printDialog, this);
            files.exec();
        };
    if (!m_hooks.ExecDrag)
        m_hooks.ExecDrag = [](QDrag& drag) { return drag.exec(Qt::CopyAction | Qt::MoveAction); };
    // The record filling depends on the Records and AutoFill hooks, so it is reinstalled whenever
    // the hooks change.
    FillRecordHook();
}

void TForm3::FillRecordHook()
{
    // AutoFill is consulted each time the filling asks for it, not once when it is installed.
    m_document->SetRecordFilling(
        LookupFilling(m_hooks.Records, [this] { return m_hooks.AutoFill && m_hooks.AutoFill(); }));
}

void TForm3::SetCaption()
{
    const QString title = Str(StringId::DataProcessing);
    // Without a file name the title is just the caption; otherwise the file name follows after " -
    // ".
    setWindowTitle(m_document->FileName().isEmpty() ? title : title + QStringLiteral(" - ") + m_document->FileName());
}

void TForm3::Repaint()
{
    // The page box is 1-based, so page index 0 shows "1".
    Edit1->setText(QString::number(Form().GetCurrentPageIndex() + 1));
    ComboBox4->setEditText(QStringLiteral("%1 %").arg(Form().GetZoom().GetZoom()));
    PaintBox1->update();
}

void TForm3::ShowPage(int index)
{
    // A picked-up value belongs to the fields of the page being left, so it is dropped before the
    // page changes.
    ForgetDrag();
    Form().SelectPage(index);
    Repaint();
}

void TForm3::SetZoom(int32_t zoom)
{
    Form().GetZoom().SetZoom(zoom);
    Repaint();
}

int TForm3::Ask(int textId, bool withCancel)
{
    // The result is compared with IDYES and IDNO by the callers; only the Yes/No/Cancel form can
    // return anything else.
    return Dialogs().MessageBox(Str(textId), Str(StringId::DataProcessing),
                                withCancel ? MsgButtons::YesNoCancel : MsgButtons::YesNo, MsgIcon::Question);
}

bool TForm3::Report(const FileOutcome& outcome)
{
    static const std::pair<FileOutcome::Kind, int> Messages[] = {
        {FileOutcome::CannotOpen, StringId::FileNotOpened},
        {FileOutcome::NotRegularFile, StringId::NotRegularFile},
        {FileOutcome::Damaged, StringId::FileDamaged},
        {FileOutcome::WriteFailed, StringId::FileNotSaved},
        {FileOutcome::NotQuillfen, StringId::NotQuillfenDocument},
    };
    // Outcome kinds not in the table show no message; for the listed failures, any detail is added
    // after a blank line.
    for (const auto& [kind, id] : Messages) {
        if (outcome.Result == kind) {
            QString text = Str(id);
            if (!outcome.Detail.isEmpty())
                text += QStringLiteral("\n\n") + outcome.Detail;
            Dialogs().MessageBox(text, Str(StringId::DataProcessing), MsgButtons::Ok, MsgIcon::Error);
        }
    }
    // Callers use the result to decide whether to refresh the tree or close.
    return outcome.Ok();
}

QString TForm3::OpenDialog()
{
    return Dialogs().GetOpenFileName(windowTitle(), QString(), OpenFilter);
}

// --- Close, hide, new ------------------------------------------------------------

bool TForm3::FormCloseQuery()
{
    // An unmodified form closes without asking.
    if (!Form().IsModified())
        return true;
    switch (Ask(StringId::SaveQuestion, true)) {
    case IDYES:
        // Yes allows closing only when the save succeeds; a cancelled save dialog or a failed
        // write keeps the window open.
        return SaveDocument();
    case IDNO:
        return true;
    default:
        // Cancel, or any other result, keeps the window open.
        return false;
    }
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm3::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A hide coming from the window system (for example minimising) keeps the document; only a
    // hide by the program empties the document and the tree.
    if (event->spontaneous())
        return;
    ForgetDrag();
    m_document->Discard();
    TreeView1->clear();
    SetCaption();
    // Shown again, the boxes show the new empty document.
    ShowPage(0);
}

void TForm3::New1Click()
{
    // Unsaved changes are asked about before the current document is replaced.
    if (!FormCloseQuery())
        return;
    ForgetDrag();
    m_document->NewDocument();
    SetCaption();
    RebuildDataTree();
    ShowPage(0);
}

void TForm3::Exit1Click()
{
    // The close box's path: a modified document is asked about before the
    // hide empties it and both data sets.
    close();
}

// --- Saving and opening ------------------------------------------------------------

bool TForm3::SaveDocument()
{
    QString path = m_document->FileName();
    // A document without a file name asks for one; cancelling returns false, which FormCloseQuery
    // passes on.
    if (path.isEmpty()) {
        path = Dialogs().GetSaveFileName(windowTitle(), QString(), ProductFilter, DocumentSuffix);
        if (path.isEmpty())
            return false;
    }
    // Whether a backup is made is decided by the Backup hook at each save.
    const bool saved = Report(m_document->SaveDocument(path, m_hooks.Backup && m_hooks.Backup()));
    SetCaption();
    return saved;
}

void TForm3::Save1Click()
{
    SaveDocument();
}

void TForm3::SaveAs1Click()
{
    const QString kept = m_document->FileName();
    // Clearing the name forces SaveDocument to ask for a path; on cancel or failure the old name
    // is put back.
    m_document->SetFileName(QString());
    if (!SaveDocument())
        m_document->SetFileName(kept);
    SetCaption();
}

void TForm3::LoadDocument(const QString& path)
{
    ForgetDrag();
    // A failed load is reported, but the tree and page are refreshed either way to show whatever
    // the document now holds.
    Report(m_document->LoadDocument(path));
    SetCaption();
    RebuildDataTree();
    ShowPage(Form().GetCurrentPageIndex());
}

// Asks about unsaved changes, loads the file, then shows the requested page instead of the
// document's own.
void TForm3::OpenFile(const QString& path, int page)
{
    if (!FormCloseQuery())
        return;
    LoadDocument(path);
    ShowPage(page);
}

void TForm3::Open1Click()
{
    if (!FormCloseQuery())
        return;
    const QString path = OpenDialog();
    if (!path.isEmpty())
        LoadDocument(path);
}

// Appends pages without asking about unsaved changes; the data tree is not rebuilt.
void TForm3::Append1Click()
{
    const QString path = OpenDialog();
    if (path.isEmpty())
        return;
    Report(m_document->AppendDocument(path));
    Repaint();
}

void TForm3::Opendata1Click()
{
    const QString path = OpenDialog();
    // false replaces the data; Appenddata1Click passes true to add to it. The tree is rebuilt only
    // on success.
    if (!path.isEmpty() && Report(m_document->OpenData(path, false)))
        RebuildDataTree();
}

void TForm3::Appenddata1Click()
{
    const QString path = OpenDialog();
    if (!path.isEmpty() && Report(m_document->OpenData(path, true)))
        RebuildDataTree();
}

void TForm3::SaveDataAs1Click()
{
    // The save dialog preselects entry 1 and writes back the entry chosen.
    int entry = 1;
    // Only the data document's entry lists the suffix: HTML names stay as typed.
    const QString path = Dialogs().GetSaveFileNameAndFilter(windowTitle(), QString(), DataFilter,
                                                            DocumentSuffix, entry);
    if (path.isEmpty())
        return;
    // The entry is clamped into 1..3 before it becomes a DataFormat; an entry of 0 is saved as
    // format 1.
    Report(m_document->SaveDataAs(path, static_cast<TransferDocument::DataFormat>(std::clamp(entry, 1, 3))));
}

void TForm3::ExportasXML1Click()
{
    const QString path = Dialogs().GetSaveFileName(windowTitle(), QString(),
                                                    Str(StringId::XmlFileFilter), XmlSuffix);
    if (!path.isEmpty())
        Report(m_document->ExportXml(path));
}

// --- Ports and transfers ---------------------------------------------------------

void TForm3::ProbePorts()
{
    // Only ports not listed yet are probed, and those that answer are added with their index in
    // this list as item data. A port listed earlier stays without a new probe.
    const QStringList names = SerialPortNames();
    for (int i = 0; i < names.size(); ++i)
        if (ComboBox2->findText(names[i]) < 0 && ProbeSerialPort(names[i]))
            ComboBox2->addItem(names[i], i);
    // The first listed port is chosen unless a valid stored one replaces it.
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    try {
        TRegistry registry;
        if (registry.OpenKey(RegistryKey, true)) {
            const int stored = registry.ReadInteger(ComPortValue);
            // The stored index must fall inside the current name list and name a listed port.
            // Example: stored 2 with names ttyS0, ttyUSB0 and ttyUSB1 selects ttyUSB1 when that
            // port is in the box.
            if (stored >= 0 && stored < names.size() && ComboBox2->findText(names[stored]) >= 0)
                ComboBox2->setCurrentIndex(ComboBox2->findText(names[stored]));
        }
    } catch (const ERegistryException&) {
        // A missing value keeps the first port.
    }
}

void TForm3::WatchDevices()
{
    // Single-shot, restarted on every change, so a burst of changes leads to one probe
    // DeviceSettleMilliseconds after the last of them.
    m_deviceSettle = new QTimer(this);
    m_deviceSettle->setSingleShot(true);
    m_deviceSettle->setInterval(DeviceSettleMilliseconds);
    connect(m_deviceSettle, &QTimer::timeout, this, &TForm3::ProbePorts);
    m_deviceWatcher = new QFileSystemWatcher(this);
    connect(m_deviceWatcher, &QFileSystemWatcher::directoryChanged, this, &TForm3::DevicesChanged);
    // Folders that do not exist yet are skipped here and added by DevicesChanged once they appear.
    for (const QString& folder : DeviceFolders)
        if (QFileInfo(folder).isDir())
            m_deviceWatcher->addPath(folder);
}

void TForm3::DevicesChanged()
{
    // The serial folder comes and goes with the first adapter plugged in.
    for (const QString& folder : DeviceFolders)
        if (!m_deviceWatcher->directories().contains(folder) && QFileInfo(folder).isDir())
            m_deviceWatcher->addPath(folder);
    // Restarting the timer postpones the probe until the folders have been quiet for the settle
    // time.
    m_deviceSettle->start();
}

void TForm3::ComboBox2Change()
{
    try {
        TRegistry registry;
        if (registry.OpenKey(RegistryKey, true))
            registry.WriteInteger(ComPortValue, ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData().toInt() : 0);
    } catch (const ERegistryException&) {
    }
}

bool TForm3::InstrumentBusy() const
{
    // Busy while this window is using the instrument, or while the upload hook reports an upload
    // running.
    return UsesInstrument() || (m_hooks.UploadRunning && m_hooks.UploadRunning());
}

void TForm3::UpdateTransferCommands()
{
    // Both transfers, the setup dialog and the outside upload share one enabled state, so only one
    // of them can use the port at a time.
    const bool enabled = !InstrumentBusy();
    Transfer1->setEnabled(enabled);
    Setup1->setEnabled(enabled);
    TransferdatafromKx31011->setEnabled(enabled);
    if (m_hooks.EnableUpload)
        m_hooks.EnableUpload(enabled);
}

void TForm3::Transfer1Click()
{
    // Without any probed port the user is told; with a port but nothing chosen, or with the
    // instrument busy, the click does nothing.
    if (ComboBox2->count() == 0) {
        Dialogs().MessageBox(Str(StringId::NoFreeSerialPort), Str(StringId::DataProcessing), MsgButtons::Ok,
                             MsgIcon::Information);
        return;
    }
    if (ComboBox2->currentIndex() < 0 || InstrumentBusy())
        return;
    // The flag is set before UpdateTransferCommands so the commands are disabled for the whole
    // transfer.
    m_transferRunning = true;
    UpdateTransferCommands();
    // The tree holds pointers into the data the transfer will fill, so it is cleared now and
    // rebuilt in the completion callback.
    TreeView1->clear();
    auto* thread = new InstrumentTransferWindowThread(ComboBox2->currentText());
    // The hook's answer is passed as 1 or 0.
    thread->SetGroupSameNumber(m_hooks.GroupSameNumber && m_hooks.GroupSameNumber() ? 1 : 0);
    m_thread = thread;
    // Binding ties the thread to this window, which is why the destructor terminates it.
    thread->BindTo(this);
    // On completion, whatever the result, the flag is cleared and the tree rebuilt; that rebuild
    // also re-enables the commands.
    thread->StartReadData(&m_document->Transfered(), [this](TransferResult) {
        m_transferRunning = false;
        RebuildDataTree();
    });
    // The form is marked modified as soon as the transfer starts.
    Form().SetModified();
}

void TForm3::Setup1Click()
{
    if (InstrumentBusy())
        return;
    // The commands stay disabled while the modal setup dialog is open; the flag is set and cleared
    // even when no port is chosen.
    m_setupOpen = true;
    UpdateTransferCommands();
    if (ComboBox2->currentIndex() >= 0) {
        TForm12 dialog(this);
        dialog.Run(ComboBox2->currentText());
    }
    m_setupOpen = false;
    UpdateTransferCommands();
}

// Same flow as Transfer1Click, using the Kx310Old reader. There is no message when no port exists,
// and the form is not marked modified.
void TForm3::TransferdatafromKx31011Click()
{
    if (ComboBox2->currentIndex() < 0 || InstrumentBusy())
        return;
    m_transferRunning = true;
    UpdateTransferCommands();
    TreeView1->clear();
    auto* thread = new Kx310Old(ComboBox2->currentText());
    m_thread = thread;
    thread->BindTo(this);
    thread->Start(&m_document->Transfered(), [this](TransferResult) {
        m_transferRunning = false;
        RebuildDataTree();
    });
}

void TForm3::Info1Click()
{
    Dialogs().MessageBox(Str(StringId::VersionText), Str(StringId::DataProcessing), MsgButtons::Ok,
                         MsgIcon::Information);
}

// --- The data tree -----------------------------------------------------------------

int TForm3::DisplayFlags() const
{
    // Bits 1, 2 and 4 stand for name, unit and note; with name and note checked the flags are 5.
    return (Name1->isChecked() ? 1 : 0) | (Unit1->isChecked() ? 2 : 0) | (Note1->isChecked() ? 4 : 0);
}

void TForm3::ApplyLanguage()
{
    ApplyCaptions(this);
    SetCaption();
    // Only the roots carry their caption text; the other rows are drawn by the delegate, so a
    // repaint is enough for them.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = TreeView1->topLevelItem(i);
        root->setText(0, Str(root->data(0, RootCaptionRole).toInt()));
    }
}

void TForm3::RebuildDataTree()
{
    TreeView1->clear();
    // Two roots in fixed order, Saved then Transferred, each storing its caption id for
    // ApplyCaptions.
    const std::pair<int, InstrumentData*> roots[] = {{StringId::Saved, &m_document->Saved()},
                                                     {StringId::Transferred, &m_document->Transfered()}};
    for (const auto& [textId, data] : roots) {
        auto* root = new QTreeWidgetItem(TreeView1, {Str(textId)});
        root->setData(0, RootCaptionRole, textId);
        for (int b = 0; b < data->GetCount(); ++b) {
            InstrumentBank* bank = data->GetBank(b);
            // Bank rows have a single space as text; their visible text comes from the delegate.
            auto* bankNode = new QTreeWidgetItem(root, {QStringLiteral(" ")});
            bankNode->setData(0, NodeRole, QVariant::fromValue(quintptr(static_cast<InstrumentAbstract*>(bank))));
            int primary = 0;
            for (int i = 0; i < bank->GetCount(); ++i) {
                InstrumentItem* item = bank->GetItem(i);
                // Primary items are numbered from 1 within each bank: primary, secondary, primary
                // gives " [1]", " ", " [2]". This text is shown only with the address number
                // option on.
                const QString text = item->IsPrimary() ? QStringLiteral(" [%1]").arg(++primary) : QStringLiteral(" ");
                auto* itemNode = new QTreeWidgetItem(bankNode, {text});
                // The stored pointers are not owned by the tree, so the tree must be cleared or
                // rebuilt whenever the data sets change.
                itemNode->setData(0, NodeRole, QVariant::fromValue(quintptr(static_cast<InstrumentAbstract*>(item))));
            }
        }
        root->setExpanded(true);
    }
    UpdateTransferCommands();
}

// A root or empty area only drops any earlier pick. Otherwise the value is cloned, so later
// changes to the data do not affect it, and there is no source field, so a drop copies the value
// instead of moving it.
void TForm3::TreeView1MouseDown(QTreeWidgetItem* item)
{
    ForgetDrag();
    const InstrumentAbstract* node = NodeData(item);
    if (!node)
        return;
    m_dragged = node->Clone();
    m_dragSource = nullptr;
    TreeView1->setCurrentItem(item);
}

void TForm3::TreeView1KeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    QTreeWidgetItem* item = TreeView1->currentItem();
    const InstrumentAbstract* node = NodeData(item);
    if (!node)
        return;
    // The object is removed from the saved data if it is found there, otherwise from the
    // transferred data; deleting the row also deletes its child rows.
    if (!m_document->Saved().Remove(node))
        m_document->Transfered().Remove(node);
    delete item;
}

void TForm3::Deletealldata1Click()
{
    // Asked with Yes and No only; the tree is cleared before the data it points into.
    if (Ask(StringId::DeleteAllQuestion, false) != IDYES)
        return;
    TreeView1->clear();
    m_document->Saved().Clear();
    m_document->Transfered().Clear();
}

void TForm3::Sort1Click()
{
    // Only the transferred data is sorted.
    m_document->Transfered().SortBanks();
    RebuildDataTree();
}

void TForm3::Fill1Click()
{
    // Filling needs a bank row to be current; items and roots are ignored.
    if (const auto* bank = dynamic_cast<const InstrumentBank*>(NodeData(TreeView1->currentItem()))) {
        Form().FillNextGroup(*bank);
        Repaint();
    }
}

// --- Pages and zoom ----------------------------------------------------------------

void TForm3::First1Click() { ShowPage(0); }
// Indexes beyond the pages are passed on unchecked to the form's SelectPage.
void TForm3::Previous1Click() { ShowPage(Form().GetCurrentPageIndex() - 1); }
void TForm3::Next1Click() { ShowPage(Form().GetCurrentPageIndex() + 1); }
void TForm3::Last1Click() { ShowPage(Form().GetPageCount() - 1); }

// The box is 1-based, so "3" shows index 2; text that is not a number reads as 0 and asks for
// index −1.
void TForm3::Edit1Enter()
{
    ShowPage(Edit1->text().trimmed().toInt() - 1);
}

void TForm3::Delete1Click()
{
    if (Ask(StringId::DeletePageQuestion, false) != IDYES)
        return;
    ForgetDrag();
    m_document->DeleteCurrentPage();
    Repaint();
}

void TForm3::Zoomin1Click() { SetZoom(ZoomSteps::ZoomIn(Form().GetZoom().GetZoom())); }
void TForm3::Zoomout1Click() { SetZoom(ZoomSteps::ZoomOut(Form().GetZoom().GetZoom())); }

void TForm3::Wholepage1Click()
{
    // The whole-page zoom is derived from the visible height, the form's height and the current
    // zoom.
    SetZoom(ZoomSteps::WholePage(ScrollBox1->viewport()->height(), Form().GetHeight(), Form().GetZoom().GetZoom()));
}

void TForm3::ComboBox4Change()
{
    // A typed or chosen text such as "150 %" is converted by ZoomSteps::FromText.
    SetZoom(ZoomSteps::FromText(ComboBox4->currentText()));
}

void TForm3::FindIdClick()
{
    // Finding may switch pages, so any picked-up value is dropped first.
    ForgetDrag();
    Form().FindId(Edit7->text());
    Repaint();
}

// --- Barcode labels ------------------------------------------------------------------

void TForm3::Barcode1Click()
{
    // Without a wizard hook the command does nothing.
    if (!m_hooks.BarcodeWizard)
        return;
    // The sheet is rebuilt from its labels: no field picked up before stays.
    ForgetDrag();
    // A form that is not yet a label sheet is replaced by one, after asking about unsaved changes.
    if (!Form().IsLabelSheet()) {
        if (!FormCloseQuery())
            return;
        m_document->StartLabelSheet();
        SetCaption();
        RebuildDataTree();
    }
    std::unique_ptr<AbstractFormObject> temporary;
    // The first object of the first page serves as the label template; an empty sheet gets a
    // default 100 by 100 barcode, owned by temporary for the rest of the call.
    const AbstractFormObject* labelTemplate = Form().GetPage(0) ? Form().GetPage(0)->GetObject(0) : nullptr;
    if (!labelTemplate) {
        auto barcode = std::make_unique<BarcodeObject>();
        barcode->SetRect(0, 0, 100, 100);
        barcode->SetType(1);
        barcode->SetText(QStringLiteral("1234"));
        temporary = std::move(barcode);
        labelTemplate = temporary.get();
    }
    // The template is cloned before the sheet is rebuilt: it may be a label of the sheet.
    std::unique_ptr<AbstractFormObject> copy = labelTemplate->Clone();
    std::vector<LabelNumber>& numbers = m_document->LabelNumbers();
    // The label numbers held by the document are passed through TakeBarcodeTexts before the wizard
    // sees them.
    QuillfenTransferForm::TakeBarcodeTexts(numbers);
    // The wizard may replace the copy; the sheet is rebuilt only when it returns a layout, and a
    // cancel leaves the sheet as it was.
    if (const std::optional<LabelSheetLayout> layout = m_hooks.BarcodeWizard(Form(), numbers, copy)) {
        Form().BuildLabelSheet(*layout, numbers, *copy);
        Form().SetModified();
    }
    Repaint();
}

// --- The canvas ---------------------------------------------------------------------

void TForm3::PaintBox1MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick)
{
    // Only a press on a filled measure field picks a value up; any other
    // press lets go of one picked up before.
    ForgetDrag();
    // A right click remembers the point for the popup menu's commands and picks nothing up.
    if (button == Qt::RightButton) {
        m_popupPoint = point;
        PopupMenu1->popup(PaintBox1->mapToGlobal(point));
        return;
    }
    // The press point is where the drag distance is measured from.
    m_dragStart = point;
    AbstractFormObject* field = Form().FieldAt(point.x(), point.y());
    auto* text = dynamic_cast<TextObject*>(field);
    if (field && doubleClick) {
        // A double click edits text fields other than fixed text; it needs the EditText hook.
        if (text && text->GetType() != TextObject::FixedText && m_hooks.EditText) {
            QString edited = text->GetText();
            if (m_hooks.EditText(edited)) {
                // For an ID field, the group under the point is filled from the record matching
                // the edited text before the new text is set.
                if (text->GetType() == QuillfenTransferForm::IdType)
                    if (auto* group = dynamic_cast<GroupObject*>(Form().ChildAt(point.x(), point.y())))
                        Form().FillFromRecord(edited, *group);
                Form().SetModified();
                text->SetText(edited);
            }
        }
    } else if (field && field->GetTypeCode() != ObjectCode::Measure) {
        // A single click on a field that is not a measure field activates it.
        field->Activate();
    } else if (field) {
        // A measure field with a value picks up a clone of it and remembers the field, so that a
        // drop moves the value; an empty measure field picks up nothing.
        if (const InstrumentItem* value = static_cast<MeasureObject*>(field)->GetValue()) {
            m_dragged = value->Clone();
            m_dragSource = field;
        }
    }
    Repaint();
    // Focus goes to the scroll area so that page keys and the wheel pass through its event filter.
    ScrollBox1->setFocus();
}

bool TForm3::PaintBox1DragOver(QPoint point) const
{
    const AbstractFormObject* field = m_document->Form().FieldAt(point.x(), point.y());
    // Matches the canvas's drag acceptance: empty area or a fillable field.
    return !field || field->IsFillable();
}

void TForm3::PaintBox1DragDrop(QPoint point)
{
    if (m_dragSource) {
        // A value dragged from a field is cleared from that field before the drop, making the drag
        // a move.
        static_cast<MeasureObject*>(m_dragSource)->SetValue(nullptr);
        m_dragSource = nullptr;
    }
    Form().DropData(m_dragged.get(), point.x(), point.y());
    ForgetDrag();
    Repaint();
}

void TForm3::PaintBox1MouseUp()
{
    // Released where it was pressed, without a drag.
    ForgetDrag();
}

void TForm3::StartDrag(QWidget* source)
{
    // The QPointer becomes null if the drag object is destroyed while it runs, so deleteLater is
    // called only on a live one.
    QPointer<QDrag> drag = new QDrag(source);
    auto* mime = new QMimeData;
    // The data is empty; the format only marks the drag as this window's.
    mime->setData(DragMime, QByteArray());
    drag->setMimeData(mime);
    m_hooks.ExecDrag(*drag);
    // Dropped or cancelled, the drag is over: its value must not reach a later one.
    ForgetDrag();
    if (drag)
        drag->deleteLater();
}

void TForm3::ForgetDrag()
{
    // Resets both the picked-up value and its source, so neither can leak into a later drag.
    m_dragged.reset();
    m_dragSource = nullptr;
}

void TForm3::Removedatafromfield1Click()
{
    // Uses the point of the right click that opened the popup, not the current mouse position.
    Form().RemoveDataFromFieldAt(m_popupPoint.x(), m_popupPoint.y());
    Repaint();
}

void TForm3::Removedatafromgroup1Click()
{
    Form().RemoveDataFromGroupAt(m_popupPoint.x(), m_popupPoint.y());
    Repaint();
}

void TForm3::Removedatafrompage1Click()
{
    Form().RemoveDataFromPage();
    Repaint();
}

// --- Keys, wheel and the tree's mouse -------------------------------------------------

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // Any press in the tree drops an earlier pick; only a left press records the start point and
    // picks up the row under it.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        ForgetDrag();
        if (mouse->button() == Qt::LeftButton) {
            m_dragStart = mouse->position().toPoint();
            TreeView1MouseDown(TreeView1->itemAt(m_dragStart));
        }
    } else if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ForgetDrag();
    } else if ((watched == TreeView1->viewport() || watched == PaintBox1) && event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Example: a press at (10,10) and a move to (16,14) gives 6 + 4 = 10, which reaches
        // DragDistance and starts the drag.
        if (m_dragged && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - m_dragStart).manhattanLength() >= DragDistance) {
            StartDrag(static_cast<QWidget*>(watched));
            // Consumed, so the tree does not also start its own selection drag.
            return true;
        }
    } else if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        // Not consumed, so the tree still handles navigation keys after Delete has been checked.
        TreeView1KeyDown(static_cast<QKeyEvent*>(event)->key());
    } else if (event->type() == QEvent::Wheel && ScrollBox1
               && (watched == ScrollBox1 || watched == ScrollBox1->viewport())) {
        // Consumed so the scroll area does not scroll by its own step in addition to wheelEvent.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    } else if (watched == ScrollBox1 && event->type() == QEvent::KeyPress) {
        // Consumed so the scroll area does not scroll on page keys; the window pages instead.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    static const std::pair<int, void (TForm3::*)()> PageKeys[] = {
        {Qt::Key_PageUp, &TForm3::Previous1Click},
        {Qt::Key_PageDown, &TForm3::Next1Click},
        {Qt::Key_End, &TForm3::Last1Click},
        {Qt::Key_Home, &TForm3::First1Click},
    };
    // PageUp, PageDown, Home and End go to the previous, next, first and last page.
    for (const auto& [key, command] : PageKeys) {
        if (event->key() == key) {
            (this->*command)();
            return;
        }
    }
    // Any other typed character is fed to m_demoKeys; when Type returns true, demonstration banks
    // are added to the transferred data and the tree is rebuilt.
    if (!event->text().isEmpty() && m_demoKeys.Type(event->text().at(0))) {
        DemonstrationKeys::AddBanks(m_document->Transfered());
        RebuildDataTree();
    }
}

void TForm3::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    const int before = bar->value();
    const int current = Form().GetCurrentPageIndex();
    // Down: when the bar cannot move further (example: maximum 400, value 400, and 425 is clamped
    // back to 400) and a next page exists, that page is shown from its top.
    if (event->angleDelta().y() < 0) {
        bar->setValue(before + WheelStep);
        if (bar->value() == before && current < Form().GetPageCount() - 1) {
            ShowPage(current + 1);
            bar->setValue(0);
        }
    } else if (event->angleDelta().y() > 0) {
        // Up: arriving at the top flips at once. Example: value 10 becomes 0 on page 2, so page 1
        // is shown scrolled to its bottom.
        bar->setValue(before - WheelStep);
        if (bar->value() == 0 && current > 0) {
            ShowPage(current - 1);
            bar->setValue(bar->maximum());
        }
    }
    // The event is accepted in every case, including a wheel with no vertical delta.
    event->accept();
}
