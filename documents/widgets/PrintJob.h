#pragma once
// A print job: a worker thread that prints on the program's printer while the
// "Print" dialog (TForm5) shows its progress and offers Cancel. The dialog
// runs every kind of job through this interface: document pages, document
// files, and the printing of other windows' lists.
//
// A job is made on the main thread with everything it prints (it owns its
// data; nothing is shared while it runs), handed to TForm5::Print, and tests
// IsTerminated() before each page.
//
// A job prints between BeginJob and EndJob on Paper(), starting each further
// sheet with NewPage(). Printed to a file, the PDF is written beside the
// file and put in its place only once it is whole, as a saved document is;
// a job that could not be completed says why, once, and stops.

#include <QPageLayout>
#include <QString>
#include <QThread>
#include <QTransform>

#include <atomic>
#include <functional>
#include <memory>

enum class MsgIcon;
class CheckedSaveFile;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

// Maps tenths of a millimetre from the paper's corner onto the device's
// pixels (the painter's origin is the printable area's corner), at the
// device's own resolution.
QTransform PaperTransform(const QPagedPaintDevice& paper);

class PrintJob : public QThread
{
    Q_OBJECT

public:
    // Receives each progress text on the job's thread and returns once the
    // text is shown.
    using ProgressSink = std::function<void(const QString& text)>;

    // Waits for the thread.
    ~PrintJob() override;

    // Before the start: where progress texts go.
    void SetProgressSink(ProgressSink sink) { m_progress = std::move(sink); }
    // Any thread: the job stops before its next page (or file).
    void Terminate() { m_terminated = true; }
    bool IsTerminated() const { return m_terminated; }

protected:
    explicit PrintJob(QPrinter& printer);

    // The job's work, on its thread.
    virtual void Execute() = 0;

    QPrinter& Printer() const { return m_printer; }
    void ShowProgress(const QString& text);
    // Titles the job, sets the paper's orientation and begins the job on the
    // painter. False when nothing is to be printed: the user would not have
    // the output file replaced, or the printer cannot print; then the user
    // is told why and the job is terminated, and the printer stays ready for
    // the next job.
    bool BeginJob(QPainter& painter, const QString& title, QPageLayout::Orientation orientation);
    // What a begun job paints on: the printer, or the PDF file it prints to.
    QPagedPaintDevice& Paper() const;
    // Starts the next sheet. False when the job cannot go on (the printer
    // refused the page, or the file could not take the last one): the job
    // is then terminated, and EndJob says why.
    bool NewPage();
    // Ends the job that BeginJob began: the printer sends it, or the PDF
    // replaces the output file. False when the job could not be completed:
    // the user is told why, the job is terminated, and a file that was there
    // before stays as it was.
    bool EndJob(QPainter& painter);

private:
    void run() final;
    void Refuse(const QString& reason, MsgIcon icon);
    // The message for a job that could not be completed.
    QString Failure() const;
    void CloseOutput();

    QPrinter& m_printer;
    // Printing to a file: the file's replacement, and the PDF written into it.
    std::unique_ptr<CheckedSaveFile> m_output;
    std::unique_ptr<QPdfWriter> m_pdf;
    bool m_failed = false;
    ProgressSink m_progress;
    std::atomic<bool> m_terminated{false};
};
