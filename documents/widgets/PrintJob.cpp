#include "documents/widgets/PrintJob.h"

#include "documents/widgets/Printers.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/UserDialogs.h"
#include "storage/File.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {
// Tenths of a millimetre in an inch.
constexpr double UnitsPerInch = 254.0;

QString Str(int id)
{
    return MainLanguage.GetString(id);
}
} // namespace

QTransform PaperTransform(const QPagedPaintDevice& paper)
{
    const QPageLayout layout = paper.pageLayout();
    const int dpi = paper.logicalDpiX();
    const QRect sheet = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    QTransform transform;
    transform.translate(sheet.left() - printable.left(), sheet.top() - printable.top());
    transform.scale(paper.logicalDpiX() / UnitsPerInch, paper.logicalDpiY() / UnitsPerInch);
    return transform;
}

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer) {}

PrintJob::~PrintJob()
{
    wait();
}

void PrintJob::ShowProgress(const QString& text)
{
    if (m_progress)
        m_progress(text);
}

bool PrintJob::BeginJob(QPainter& painter, const QString& title, QPageLayout::Orientation orientation)
{
    m_printer.setDocName(title);
    m_printer.setPageOrientation(orientation);
    m_failed = false;
    Printers().JobStarting(m_printer);
    const QString output = m_printer.outputFileName();
    // A file kept skips this job alone: the next document has a file of its own.
    if (!MayWriteOutput(output))
        return false;
    // Begun with nowhere to print, Qt's PDF engine fails but stays active,
    // and refuses every later job and every change of printer or file until
    // the program ends: such a job is not begun.
    if (output.isEmpty()
        && (m_printer.outputFormat() == QPrinter::PdfFormat || m_printer.printerName().isEmpty())) {
        Refuse(Str(StringId::NoPrinter), MsgIcon::Warning);
        return false;
    }
    if (output.isEmpty()) {
        if (painter.begin(&m_printer))
            return true;
        Refuse(Str(StringId::PrinterNotReady) + u'\n' + m_printer.printerName(), MsgIcon::Warning);
        return false;
    }
    // Qt's PDF engine drops what the system would not write, and a full disk
    // or a file-size limit left an earlier file cut short or empty as if it
    // had printed. The PDF goes through a checked save instead: written
    // beside the file, in its place only when whole, with the system's
    // reason when it is not.
    m_output = std::make_unique<CheckedSaveFile>(output);
    if (m_output->open(QIODevice::WriteOnly)) {
        m_pdf = std::make_unique<QPdfWriter>(m_output.get());
        m_pdf->setTitle(m_printer.docName());
        m_pdf->setCreator(m_printer.creator());
        m_pdf->setPdfVersion(m_printer.pdfVersion());
        m_pdf->setResolution(m_printer.resolution());
        m_pdf->setPageLayout(m_printer.pageLayout());
        if (painter.begin(m_pdf.get()))
            return true;
    }
    CloseOutput();
    Refuse(Str(StringId::FileNotWritable) + u'\n' + output, MsgIcon::Warning);
    return false;
}

QPagedPaintDevice& PrintJob::Paper() const
{
    if (m_pdf)
        return *m_pdf;
    return m_printer;
}

bool PrintJob::NewPage()
{
    if (m_failed)
        return false;
    // The page just finished is written out now, so that a file that cannot
    // take it stops the job here rather than after every page has been drawn.
    const bool started = m_pdf ? m_pdf->newPage() && m_output->Flush() : m_printer.newPage();
    if (!started) {
        m_failed = true;
        Terminate();
    }
    return started;
}

bool PrintJob::EndJob(QPainter& painter)
{
    const bool ended = painter.end();
    bool completed = ended && !m_failed;
    if (m_pdf) {
        // The writer goes first: it refers to the file.
        m_pdf.reset();
        completed = completed && m_output->Commit();
    }
    if (!completed)
        Refuse(Failure(), MsgIcon::Error);
    CloseOutput();
    m_failed = false;
    return completed;
}

QString PrintJob::Failure() const
{
    if (!m_output)
        return Str(StringId::PrintNotCompleted) + u'\n' + m_printer.printerName();
    // Worded as a failed save: the file, what happened, and the system's reason.
    QString text = m_output->fileName() + u'\n' + Str(StringId::FileNotSaved);
    if (!m_output->Failure().isEmpty())
        text += QStringLiteral("\n\n") + m_output->Failure();
    return text;
}

void PrintJob::CloseOutput()
{
    m_pdf.reset();
    // Destroyed without a commit, the file's replacement is removed and the
    // file stays as it was.
    m_output.reset();
}

// What keeps one document from printing keeps the rest too: said once, and
// the job's remaining documents are not tried.
void PrintJob::Refuse(const QString& reason, MsgIcon icon)
{
    Terminate();
    Dialogs().MessageBox(reason, Str(StringId::PrintTitle), MsgButtons::Ok, icon);
}

void PrintJob::run()
{
    Execute();
}
