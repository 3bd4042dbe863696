#include "platform/BackgroundWork.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {
BackgroundWork* InstalledWork = nullptr;
} // namespace

BackgroundWork& Workers()
{
    if (InstalledWork)
        return *InstalledWork;
    static BackgroundWork processWork;
    return processWork;
}

void SetWorkers(BackgroundWork* work)
{
    InstalledWork = work;
}

BackgroundWork::~BackgroundWork()
{
    StopAll();
}

void BackgroundWork::Add(QThread* worker, Kind kind, StopRequest stop)
{
    const uint64_t id = m_nextId++;
    m_workers.push_back({id, worker, kind, std::move(stop)});
    // Queued after the worker's own handling of its end (connected when it
    // was made), so that runs first. The id, not the pointer, names the
    // worker: a call still queued when it has gone must not end another.
    connect(worker, &QThread::finished, this, [this, id] { Remove(id); }, Qt::QueuedConnection);
    connect(worker, &QObject::destroyed, this, [this, id] { Remove(id); });
}

bool BackgroundWork::IsRunning(Kind kind) const
{
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [kind](const Worker& w) { return w.kind == kind; });
}

void BackgroundWork::Stop(Kind kind)
{
    StopWhere([kind](const Worker& w) { return w.kind == kind; });
}

void BackgroundWork::Stop(const QThread* worker)
{
    StopWhere([worker](const Worker& w) { return w.thread == worker; });
}

void BackgroundWork::StopAll()
{
    StopWhere([](const Worker&) { return true; });
}

void BackgroundWork::StopWhere(const std::function<bool(const Worker&)>& chosen)
{
    std::vector<uint64_t> waiting;
    for (const Worker& w : m_workers)
        if (chosen(w))
            waiting.push_back(w.id);
    for (uint64_t id : waiting) {
        // A stop request may end a worker at once and change the list.
        const auto w = std::find_if(m_workers.begin(), m_workers.end(),
                                    [id](const Worker& x) { return x.id == id; });
        if (w != m_workers.end() && w->stop)
            w->stop();
    }
    // The workers' progress calls and questions are served meanwhile; the
    // user's input waits until the work has ended.
    while (std::any_of(waiting.begin(), waiting.end(), [this](uint64_t id) { return Has(id); }))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents
                                        | QEventLoop::ExcludeUserInputEvents);
}

void BackgroundWork::Remove(uint64_t id)
{
    const auto removed = std::erase_if(m_workers, [id](const Worker& w) { return w.id == id; });
    if (removed)
        emit Ended();
}

bool BackgroundWork::Has(uint64_t id) const
{
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [id](const Worker& w) { return w.id == id; });
}
