/*
 * Shows a modal dialog while a print job runs on its own thread. PrintDocument and PrintFiles
 * build a job on the program's printer and hand it to Print, which routes the job's progress texts
 * into the label, starts the thread and then blocks in exec(). The dialog closes only when the
 * thread finishes; Cancel and Escape ask the job to stop rather than closing the dialog.
 */
#include "documents/widgets/PrintForm.h"

#include "documents/widgets/PrintMultiThread.h"
#include "documents/widgets/PrintThread.h"
#include "documents/widgets/Printers.h"
#include "language/StringIds.h"
#include "platform/BackgroundWork.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/ThreadCalls.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int LabelWidth = 300;
} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm5"));
    SetTag(this, StringId::PrintTitle);
    FitOnScreenWhenShown(this);
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(LabelWidth);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    SetTag(Button1, StringId::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    ApplyLanguage();
}

TForm5::~TForm5() = default;

void TForm5::PrintDocument(const QuillfenForm& document, int first, int last)
{
    auto job = std::make_unique<TPrintThread>(Printers().Printer());
    job->SetPageRange(document, first, last);
    Print(std::move(job));
}

void TForm5::PrintFiles(const QStringList& files)
{
    auto job = std::make_unique<TPrintMultiThread>(Printers().Printer());
    job->SetFiles(files);
    Print(std::move(job));
}

void TForm5::Print(std::unique_ptr<PrintJob> job)
{
    // Called on the job's thread; the text is set on the label and emitted again on the dialog's
    // thread.
    job->SetProgressSink([this](const QString& text) {
        CallOnThreadOf(this, [&] {
            Label1->setText(text);
            emit ProgressShown(text);
        });
    });
    // Queued, so done() runs on the dialog's thread, and a job that finishes before exec() starts
    // still closes the dialog once its event loop runs.
    connect(job.get(), &QThread::finished, this, &TForm5::PrintThreadTerminate, Qt::QueuedConnection);
    Label1->clear();
    m_job = job.get();
    Workers().Add(job.get(), BackgroundWork::Kind::Print, [j = job.get()] { j->Terminate(); });
    job->start();
    exec();
    // Cleared before the job is destroyed at the end of this call, so a later Cancel touches no
    // job.
    m_job = nullptr;
    // Normally the job has ended already. Should the dialog have been closed
    // some other way, the job stops at its next page.
    Workers().Stop(job.get());
}

void TForm5::ApplyLanguage()
{
    ApplyCaptions(this);
}

void TForm5::Button1Click()
{
    if (m_job)
        m_job->Terminate();
}

void TForm5::PrintThreadTerminate()
{
    done(QDialog::Accepted);
}

void TForm5::reject()
{
    Button1Click();
}
