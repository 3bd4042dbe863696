#pragma once
// The progress window of instrument transfers: a small tool window with a
// progress bar and a cancel button, kept above every window of the program
// while it shows (questions asked meanwhile come above it). A transfer
// started in a modal dialog shows its progress as that dialog's own window,
// so the dialog's modality does not take the Cancel button away. The program
// has one; installed as the transfer reporter it serves every transfer
// thread, whose calls it carries over to the main thread.

#include <QDialog>
#include <QPointer>

#include <utility>
#include <vector>

#include "instruments/InstrumentTransferWindow.h"

class QProgressBar;
class QToolButton;

class TProgressForm : public QDialog, public TransferReporter
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget* parent = nullptr);
    ~TProgressForm() override;

    // Remembers the thread the window shows progress for and shows it.
    void ShowForThread(InstrumentTransferWindow* thread);
    InstrumentTransferWindow* Thread() const { return m_thread; }

    // TransferReporter; safe from any thread.
    void ShowProgress(InstrumentTransferWindow* thread, const QString& caption) override;
    // A thread's progress and end reach the window only while it shows that
    // thread: a transfer that fails at once must not hide or take over a
    // running one's progress, which the user could then neither see nor cancel.
    void SetProgress(InstrumentTransferWindow* thread, int percent) override;
    void HideProgress(InstrumentTransferWindow* thread) override;
    void ShowError(const QString& text, const QString& caption) override;
    void Starting(InstrumentTransferWindow* thread) override;

    QProgressBar* ProgressBar1;
    QToolButton* SpeedButton1;

public slots:
    // Cancel: the remembered thread stops before its next block.
    void SpeedButton1Click();

protected:
    void hideEvent(QHideEvent* event) override; // FormHide

private:
    // Makes `owner` (none: nullptr) the window it belongs to, above every
    // window or not.
    void Place(QWidget* owner, bool aboveAll);
    // A modal window other than its owner is up: the user answers it first.
    bool QuestionUp() const;
    // Shown under a question already asked: above every window again once
    // the question has gone.
    void RiseWhenAnswered();

    QPointer<InstrumentTransferWindow> m_thread;
    QMetaObject::Connection m_ownerGone;
    // The modal dialogs running threads were started in.
    std::vector<std::pair<QPointer<InstrumentTransferWindow>, QPointer<QWidget>>> m_startedIn;
    bool m_belowQuestion = false;
    // The window is hidden to be placed anew, not closed by the user.
    bool m_placing = false;
};
