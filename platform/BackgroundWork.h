#pragma once
// The one owner of the program's background work. Every worker thread
// (instrument transfers, printing, the folder scan) is registered here as it
// starts, so that the program knows what runs and can end it all before any
// window a worker reports to goes. Windows neither wait for their workers
// nor decide on their own what happens to them when they go: a worker whose
// window is gone drops its results and completion (the worker binds them to
// the window), and the program stops and waits for every worker here.
//
// Workers report to the main thread through blocking queued calls; waiting
// here goes on serving those calls (and the questions they ask), so a worker
// always reaches its end.
//
// Main thread only.

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QThread;

class BackgroundWork : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Instrument, Print, Scan };
    // Asks a worker to stop at its next step; callable while it runs.
    using StopRequest = std::function<void()>;

    BackgroundWork() = default;
    // Stops and waits for whatever still runs.
    ~BackgroundWork() override;

    // As `worker` starts. It counts as running until it has finished and the
    // calls it queued to the main thread before its end (its completion among
    // them) have run, or until it is destroyed.
    void Add(QThread* worker, Kind kind, StopRequest stop);
    bool IsRunning(Kind kind) const;
    bool IsRunning() const { return !m_workers.empty(); }

    // Ask the workers (of `kind`, the one `worker`, or all) to stop, and
    // return once each has ended.
    void Stop(Kind kind);
    void Stop(const QThread* worker);
    void StopAll();

signals:
    // A worker has ended (its completion has run).
    void Ended();

private:
    struct Worker
    {
        uint64_t id;
        const QThread* thread;
        Kind kind;
        StopRequest stop;
    };

    void StopWhere(const std::function<bool(const Worker&)>& chosen);
    void Remove(uint64_t id);
    bool Has(uint64_t id) const;

    std::vector<Worker> m_workers;
    uint64_t m_nextId = 0;
};

// The owner workers register with: the one the program installed, else one
// of the process's own (a window used without the program).
BackgroundWork& Workers();
// Installs `work` (not owned); nullptr restores the process's own.
void SetWorkers(BackgroundWork* work);
