/*
 * Runs instrument transfers on a worker thread and routes their progress and errors to a reporter.
 * A starter records the operation and prepares the worker's own objects. Begin registers the
 * thread with the background work and starts it, and run calls Execute on the worker. Finish,
 * queued to the main thread by the finished signal, hands the results over and calls the
 * completion. Listener calls from the transfer go to the reporter captured at construction: the
 * installed one, or a default that only shows error boxes. Results reach the caller's objects only
 * after success, on the main thread.
 */
#include "instruments/InstrumentTransferWindow.h"

#include "instruments/InstrumentData.h"
#include "instruments/InstrumentDatabase.h"
#include "instruments/InstrumentSetup.h"
#include "instruments/InstrumentTransfer.h"
#include "platform/BackgroundWork.h"
#include "platform/UserDialogs.h"

#include <atomic>

namespace {

// Without a window layer: no progress, errors through the program's dialogs.
class PlainReporter final : public TransferReporter
{
public:
    void ShowProgress(InstrumentTransferWindow*, const QString&) override {}
    void SetProgress(InstrumentTransferWindow*, int) override {}
    void HideProgress(InstrumentTransferWindow*) override {}
    void ShowError(const QString& text, const QString& caption) override
    {
        Dialogs().MessageBox(text, caption, MsgButtons::Ok, MsgIcon::None);
    }
};

PlainReporter& DefaultReporter()
{
    static PlainReporter reporter;
    return reporter;
}

// Written and read through atomic stores and loads. Null selects the default reporter.
std::atomic<TransferReporter*> InstalledReporter{nullptr};

// A deep copy of a settings description, through the copy constructors of
// the two kinds of setting.
std::unique_ptr<InstrumentSetupItem> CopyItem(const InstrumentSetupItem& item)
{
    // Dispatches on the kind so each setting is copied as its concrete type rather than as its
    // base.
    switch (item.GetKind()) {
    case InstrumentSetupAbstract::KindNumber:
        return std::make_unique<InstrumentSetupItemNumber>(
            static_cast<const InstrumentSetupItemNumber&>(item));
    case InstrumentSetupAbstract::KindChoice:
        return std::make_unique<InstrumentSetupItemChoice>(
            static_cast<const InstrumentSetupItemChoice&>(item));
    default:
        return nullptr;
    }
}

void CopySetup(const InstrumentSetup& from, InstrumentSetup& to)
{
    // The target is cleared first, so a copy replaces its content rather than adding banks to it.
    to.Clear();
    for (int b = 0; b < from.GetCount(); ++b) {
        const InstrumentSetupBank* bank = from.GetBank(b);
        auto copy = std::make_unique<InstrumentSetupBank>(bank->GetId());
        for (int i = 0; i < bank->GetCount(); ++i)
            copy->AddItem(CopyItem(*bank->GetItem(i)));
        to.AddBank(std::move(copy));
    }
}

} // namespace

TransferReporter& TransferReporterInUse()
{
    TransferReporter* reporter = InstalledReporter;
    return reporter ? *reporter : DefaultReporter();
}

void SetTransferReporter(TransferReporter* reporter)
{
    InstalledReporter = reporter;
}

// ---------------------------------------------------------------------------

InstrumentTransferWindow::InstrumentTransferWindow()
    : m_reporter(&TransferReporterInUse())
{
    // The thread object lives on the main thread, so this runs there once
    // the worker has ended.
    connect(this, &QThread::finished, this, &InstrumentTransferWindow::Finish, Qt::QueuedConnection);
}

InstrumentTransferWindow::~InstrumentTransferWindow()
{
    // Waits for the worker before telling the reporter to hide this thread's progress, so no
    // progress call from this thread can follow the hide.
    wait();
    m_reporter->HideProgress(this);
}

void InstrumentTransferWindow::ShowProgress(const QString& caption)
{
    m_reporter->ShowProgress(this, caption);
}

void InstrumentTransferWindow::HideProgress()
{
    // Resets the recorded position, so GetProgress reads 0 after a transfer ends.
    m_position = 0;
    m_reporter->HideProgress(this);
}

void InstrumentTransferWindow::SetProgress(int percent)
{
    m_position = percent;
    m_reporter->SetProgress(this, percent);
}

void InstrumentTransferWindow::ShowError(TransferResult result)
{
    if (result == TransferResult::Success)
        return;
    m_reporter->ShowError(TransferResultText(result), TransferErrorCaption());
}

void InstrumentTransferWindow::Terminate()
{
    // Only sets the atomic flag. MoveBlocks sees it through IsTerminated before the next block.
    m_terminated = true;
}

void InstrumentTransferWindow::BindTo(QObject* window)
{
    m_bound = true;
    m_window = window;
}

void InstrumentTransferWindow::Begin(Completion done)
{
    // The callback is stored before start(), because Finish reads m_done once the worker ends. The
    // background work is given Terminate as its way to stop this thread.
    m_done = std::move(done);
    m_reporter->Starting(this);
    Workers().Add(this, BackgroundWork::Kind::Instrument, [this] { Terminate(); });
    start();
}

void InstrumentTransferWindow::run()
{
    m_result = Execute();
}

void InstrumentTransferWindow::Finish()
{
    // Ensures the worker has fully returned before its result is read and the object is deleted.
    wait();
    // The window the results were for has gone: they go with the thread.
    if (!m_bound || m_window) {
        const TransferResult result = m_result;
        HandOver(result);
        if (m_done)
            m_done(result);
    }
    // The thread deletes itself even when nothing was handed over.
    deleteLater();
}

// ---------------------------------------------------------------------------

InstrumentTransferWindowThread::InstrumentTransferWindowThread(const QString& portName)
    : m_portName(portName)
{
}

InstrumentTransferWindowThread::~InstrumentTransferWindowThread() = default;

void InstrumentTransferWindowThread::StartReadData(InstrumentData* target, Completion done)
{
    m_operation = ReadData;
    m_targetData = target;
    // The worker fills a fresh object of its own. The target is touched only in HandOver.
    m_data = std::make_unique<InstrumentData>();
    Begin(std::move(done));
}

void InstrumentTransferWindowThread::StartSetup(Operation operation, InstrumentSetup* setup,
                                                Completion done)
{
    m_operation = operation;
    m_setup = std::make_unique<InstrumentSetup>();
    // A write copies the caller's setup now, on the main thread, so the worker never reads it; a
    // null source writes an empty setup. Reads and defaults instead keep the pointer to fill after
    // success.
    if (operation == WriteSetup) {
        if (setup)
            CopySetup(*setup, *m_setup);
    } else {
        m_targetSetup = setup;
    }
    Begin(std::move(done));
}

void InstrumentTransferWindowThread::StartReadSetup(InstrumentSetup* target, Completion done)
{
    StartSetup(ReadSetup, target, std::move(done));
}

void InstrumentTransferWindowThread::StartWriteSetup(InstrumentSetup* source, Completion done)
{
    StartSetup(WriteSetup, source, std::move(done));
}

void InstrumentTransferWindowThread::StartDefaultSetup(InstrumentSetup* target, Completion done)
{
    StartSetup(DefaultSetup, target, std::move(done));
}

void InstrumentTransferWindowThread::StartWriteDatabase(InstrumentDatabase* source, Completion done)
{
    m_operation = WriteDatabase;
    // Copied on the main thread before the worker starts. A null source sends an empty database.
    m_database = source ? std::make_unique<InstrumentDatabase>(*source)
                        : std::make_unique<InstrumentDatabase>();
    Begin(std::move(done));
}

TransferResult InstrumentTransferWindowThread::Execute()
{
    // A new transfer is built for each run on the worker thread, with this thread as its listener.
    InstrumentTransfer transfer(m_portName);
    transfer.SetGroupSameNumber(m_groupSameNumber);
    switch (m_operation) {
    case ReadData:
        return transfer.ReadData(*m_data, *this);
    case ReadSetup:
        return transfer.ReadSetup(*m_setup, *this);
    case WriteSetup:
        return transfer.WriteSetup(*m_setup, *this);
    case DefaultSetup:
        return transfer.GetDefaultSetup(*m_setup, *this);
    case WriteDatabase:
        return transfer.WriteDatabase(*m_database, *this);
    default:
        // None returns Success without opening the port.
        return TransferResult::Success;
    }
}

void InstrumentTransferWindowThread::HandOver(TransferResult result)
{
    // Failures and interruptions leave the caller's objects as they were.
    if (result != TransferResult::Success)
        return;
    // Read banks are appended to the target, and a read or defaulted setup replaces the target's
    // content. For a write, m_targetSetup stays null, so nothing comes back.
    if (m_targetData && m_data)
        m_targetData->AppendCopies(*m_data);
    if (m_targetSetup && m_setup)
        CopySetup(*m_setup, *m_targetSetup);
}
