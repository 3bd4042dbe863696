#include "instruments/widgets/ProgressForm.h"

#include "platform/UserDialogs.h"
#include "platform/widgets/ThreadCalls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {
// A tool window above every window of the program (whichever the user
// raises, the transfer's progress and Cancel stay in view). The program's
// questions and file dialogs, made while it shows, belong to it and so
// stand above it.
constexpr Qt::WindowFlags ProgressWindowFlags =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags AboveAllFlags = ProgressWindowFlags | Qt::WindowStaysOnTopHint;
} // namespace

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent, AboveAllFlags)
{
    setObjectName(QStringLiteral("TProgressForm"));
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    SpeedButton1->setAutoRaise(true);
    layout->addWidget(ProgressBar1, 1);
    layout->addWidget(SpeedButton1);
    setFixedSize(338, 33);
    connect(SpeedButton1, &QToolButton::clicked, this, &TProgressForm::SpeedButton1Click);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TProgressForm::RiseWhenAnswered);
}

TProgressForm::~TProgressForm()
{
    if (&TransferReporterInUse() == this)
        SetTransferReporter(nullptr);
}

void TProgressForm::ShowForThread(InstrumentTransferWindow* thread)
{
    m_thread = thread;
    if (!isVisible()) {
        const auto started =
            std::find_if(m_startedIn.begin(), m_startedIn.end(),
                         [thread](const auto& s) { return thread && s.first == thread; });
        QWidget* owner = started != m_startedIn.end() ? started->second.data() : nullptr;
        const QWidget* modal = QApplication::activeModalWidget();
        // A question asked before the progress appeared must stay above it.
        m_belowQuestion = modal && modal != owner && modal != this;
        Place(owner, !m_belowQuestion);
    }
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    if (m_belowQuestion)
        QApplication::activeModalWidget()->raise();
}

bool TProgressForm::QuestionUp() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != this && modal != parentWidget();
}

void TProgressForm::RiseWhenAnswered()
{
    if (!m_belowQuestion || !isVisible() || QuestionUp())
        return;
    m_belowQuestion = false;
    const QPoint at = pos();
    Place(parentWidget(), true);
    move(at);
    show();
}

void TProgressForm::Place(QWidget* owner, bool aboveAll)
{
    const Qt::WindowFlags flags = aboveAll ? AboveAllFlags : ProgressWindowFlags;
    if (owner == parentWidget() && windowFlags() == flags)
        return;
    disconnect(m_ownerGone);
    m_placing = true;
    setParent(owner, flags);
    m_placing = false;
    // The program keeps the window: a dialog that goes must not take it along.
    if (owner)
        m_ownerGone = connect(owner, &QObject::destroyed, this, [this] { Place(nullptr, true); });
}

void TProgressForm::Starting(InstrumentTransferWindow* thread)
{
    CallOnThreadOf(this, [&] {
        std::erase_if(m_startedIn, [](const auto& s) { return s.first.isNull(); });
        if (QWidget* dialog = QApplication::activeModalWidget())
            m_startedIn.emplace_back(thread, dialog);
    });
}

void TProgressForm::ShowProgress(InstrumentTransferWindow* thread, const QString& caption)
{
    CallOnThreadOf(this, [&] {
        ShowForThread(thread);
        setWindowTitle(caption);
    });
}

void TProgressForm::SetProgress(InstrumentTransferWindow* thread, int percent)
{
    CallOnThreadOf(this, [&] {
        if (m_thread == thread)
            ProgressBar1->setValue(percent);
    });
}

void TProgressForm::HideProgress(InstrumentTransferWindow* thread)
{
    CallOnThreadOf(this, [&] {
        if (m_thread != thread)
            return;
        // The transfer closes the window itself: that is no cancel request
        // (an operation may go on with a second loop), and the thread may be
        // on its way out.
        m_thread = nullptr;
        ProgressBar1->setValue(0);
        close();
    });
}

void TProgressForm::ShowError(const QString& text, const QString& caption)
{
    // The dialogs carry a worker's call to the main thread themselves.
    Dialogs().MessageBox(text, caption, MsgButtons::Ok, MsgIcon::None);
}

void TProgressForm::SpeedButton1Click()
{
    if (m_thread)
        m_thread->Terminate();
}

void TProgressForm::hideEvent(QHideEvent* event)
{
    // The user closing the window cancels like the button.
    if (!m_placing)
        SpeedButton1Click();
    QDialog::hideEvent(event);
}
