/*
 * Prints document pages as one job. PrintPages begins the job, draws each page through a canvas
 * onto the paper and then ends the job. TPrintThread keeps its own copy of a document and a
 * clamped 1-based page range, and runs PrintPages on them.
 */
#include "documents/widgets/PrintThread.h"

#include "documents/QuillfenForm.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {
constexpr char JobTitle[] = "Quillfen";
} // namespace

int DocumentPrintJob::PrintPages(const QuillfenForm& document, int first, int count, const QString& title,
                                 const std::function<QString(int k)>& progress)
{
    // Nothing to print begins no job: a begun job always sends a page.
    if (count <= 0)
        return 0;
    const auto orientation = document.GetWidth() >= document.GetHeight() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
    QPainter painter;
    if (!BeginJob(painter, title, orientation))
        return 0;
    PainterCanvas canvas(painter);
    int printed = 0;
    for (int k = 0; k < count && !IsTerminated(); ++k) {
        ShowProgress(progress(k));
        // BeginJob already started the first sheet, so only later pages need a new one.
        if (k > 0 && !NewPage())
            break;
        painter.setTransform(PaperTransform(Paper()));
        // A page the document does not return still takes a sheet, left blank, and is counted as
        // printed.
        if (const PageObject* page = document.GetPage(first + k))
            page->Draw(canvas, DrawContext{});
        ++printed;
    }
    // A cancelled job still sends the pages drawn so far; one that could not
    // be completed has printed nothing.
    return EndJob(painter) ? printed : 0;
}

TPrintThread::TPrintThread(QPrinter& printer) : DocumentPrintJob(printer) {}

TPrintThread::~TPrintThread() = default;

void TPrintThread::SetPageRange(const QuillfenForm& document, int first, int last)
{
    m_document = document.Copy();
    const int count = m_document->GetPageCount();
    // With 5 pages, a range of 0..9 becomes 1..5; with no pages, both ends become 1.
    m_first = std::clamp(first, 1, std::max(count, 1));
    m_last = std::clamp(last, 1, std::max(count, 1));
}

void TPrintThread::Execute()
{
    if (!m_document)
        return;
    // A first page past the last gives a count of 0 or less, so PrintPages prints nothing.
    const int count = m_last - m_first + 1;
    PrintPages(*m_document, m_first - 1, count, QString::fromLatin1(JobTitle), [count](int k) {
        return QStringLiteral("Page %1 / %2").arg(k + 1).arg(count);
    });
}
