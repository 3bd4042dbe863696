// The progress window as the transfer threads use it: calls from a worker
// thread, cancel by button or by closing, and the error box.

#include <gtest/gtest.h>

#include "common/FakeDialogs.h"
#include "common/NextMessageBox.h"
#include "common/TransferHarness.h"
#include "instruments/widgets/ProgressForm.h"
#include "language/Language.h"
#include "platform/widgets/WidgetDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// How long the main thread waits for the worker to reach a step: only a bound
// against hanging, far beyond any real delay.
constexpr int WorkerPatienceMs = 10000;

// A transfer thread whose work is scripted by the test: it reports through
// the progress window and waits for the test between steps.
class ScriptedThread final : public InstrumentTransferWindow
{
public:
    std::function<TransferResult(ScriptedThread&)> work;
    void Go(Completion done) { Begin(std::move(done)); }

protected:
    TransferResult Execute() override { return work(*this); }
};

// A transfer whose line fails: it shows its error box and ends.
void RunFailingTransfer()
{
    RunTransfer([](InstrumentTransferWindow::Completion done) {
        auto* thread = new ScriptedThread;
        thread->work = [](ScriptedThread& self) {
            self.ShowError(TransferResult::TransmissionFailed);
            return TransferResult::TransmissionFailed;
        };
        thread->Go(std::move(done));
    });
}

// A transfer that shows its progress through `form` (once `start` is given,
// when there is one), says so on `shown`, and ends once `release` is given.
void StartHeldTransfer(TProgressForm& form, QSemaphore& shown, QSemaphore& release,
                       InstrumentTransferWindow::Completion done, QSemaphore* start = nullptr)
{
    auto* thread = new ScriptedThread;
    thread->SetReporter(&form);
    thread->work = [&shown, &release, start](ScriptedThread& self) {
        if (start)
            start->acquire();
        self.ShowProgress(QStringLiteral("Kx420"));
        shown.release();
        release.acquire();
        self.HideProgress();
        return TransferResult::Success;
    };
    thread->Go(std::move(done));
}

} // namespace

TEST(ProgressForm, WorkerDrivesTheWindowAndTheButtonCancels)
{
    TProgressForm form;
    EXPECT_EQ(form.size(), QSize(338, 33));
    // Above every window of the program, whichever the user raises.
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);

    QSemaphore shown;
    QSemaphore clicked;
    bool cancelSeen = false;
    const auto result = RunTransfer([&](InstrumentTransferWindow::Completion done) {
        auto* thread = new ScriptedThread;
        thread->SetReporter(&form);
        thread->work = [&](ScriptedThread& self) {
            self.ShowProgress(QStringLiteral("Kx420"));
            self.SetProgress(40);
            shown.release();
            clicked.acquire();
            cancelSeen = self.IsTerminated();
            self.HideProgress();
            return TransferResult::Interrupted;
        };
        thread->Go(std::move(done));
        // On the main thread, as the user would.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.tryAcquire(); }, WorkerPatienceMs));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), "Kx420");
        EXPECT_EQ(form.ProgressBar1->value(), 40);
        EXPECT_EQ(form.Thread(), thread);
        form.SpeedButton1->click();
        clicked.release();
    });
    EXPECT_EQ(result, TransferResult::Interrupted);
    EXPECT_TRUE(cancelSeen);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.Thread(), nullptr);
}

TEST(ProgressForm, ClosingByTheUserCancelsButClosingByTheTransferDoesNot)
{
    TProgressForm form;
    QSemaphore shown;
    QSemaphore closed;
    std::vector<bool> terminated;
    RunTransfer([&](InstrumentTransferWindow::Completion done) {
        auto* thread = new ScriptedThread;
        thread->SetReporter(&form);
        thread->work = [&](ScriptedThread& self) {
            // A first loop that ends normally, then a second one.
            self.ShowProgress(QStringLiteral("one"));
            self.HideProgress();
            terminated.push_back(self.IsTerminated());
            self.ShowProgress(QStringLiteral("two"));
            shown.release();
            closed.acquire();
            terminated.push_back(self.IsTerminated());
            self.HideProgress();
            return TransferResult::Success;
        };
        thread->Go(std::move(done));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.tryAcquire(); }, WorkerPatienceMs));
        form.close();
        closed.release();
    });
    EXPECT_EQ(terminated, (std::vector<bool>{false, true}));
}

TEST(ProgressForm, ErrorsGoToTheDialogsAndWaitForThem)
{
    MainLanguage.SetLanguage(Language::English);
    FakeDialogs dialogs;
    TProgressForm form;
    {
        ScopedTransferReporter installed(&form);
        EXPECT_EQ(&TransferReporterInUse(), &form);
        RunTransfer([&](InstrumentTransferWindow::Completion done) {
            auto* thread = new ScriptedThread; // takes the installed reporter
            thread->work = [](ScriptedThread& self) {
                self.ShowError(TransferResult::NotConnected);
                self.ShowError(TransferResult::Success); // nothing to say
                return TransferResult::NotConnected;
            };
            thread->Go(std::move(done));
        });
        ASSERT_EQ(dialogs.Texts().size(), 1);
        EXPECT_EQ(dialogs.Texts().front(), TransferResultText(TransferResult::NotConnected));
        // A plain OK box captioned "Error", without an icon.
        const FakeDialogs::Message box = dialogs.messages.front();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(box.icon, MsgIcon::None);
    }
    EXPECT_NE(&TransferReporterInUse(), &form);

    // Without the window the box is the same.
    RunFailingTransfer();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages.back().text, "Transmission failed");
    EXPECT_EQ(dialogs.messages.back().caption, "Error");
    EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::None);
}

// The error box of a failed transfer shows its whole caption, in either
// language, though its text is short and the title bar's font large: the
// title bar as wide as the box, with every button a window manager may put
// there, still has room for the caption in that font.
TEST(ProgressForm, TheErrorBoxIsAsWideAsItsCaption)
{
    constexpr int TitlePixels = 48;
    const QFont systemTitle = QApplication::font("QMdiSubWindowTitleBar");
    QFont title = systemTitle;
    title.setPixelSize(TitlePixels);
    title.setBold(true);
    QApplication::setFont(title, "QMdiSubWindowTitleBar");
    WidgetDialogs boxes;
    SetDialogs(&boxes);
    const QFontMetrics metrics(title);
    for (const int language : {Language::English, Language::Czech}) {
        MainLanguage.SetLanguage(language);
        QString caption;
        int width = 0;
        int labelWidth = 0;
        const NextMessageBox measure([&](QMessageBox& box) {
            caption = box.windowTitle();
            width = box.width();
            QStyleOptionTitleBar bar;
            bar.initFrom(&box);
            bar.titleBarFlags = box.windowFlags() | Qt::WindowSystemMenuHint
                                | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
            bar.rect =
                QRect(0, 0, width, box.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &box));
            labelWidth =
                box.style()
                    ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &box)
                    .width();
            box.button(QMessageBox::Ok)->click();
        });
        RunFailingTransfer();
        EXPECT_EQ(caption, TransferErrorCaption());
        EXPECT_GE(width, metrics.horizontalAdvance(caption)) << caption.toStdString();
        EXPECT_GE(labelWidth, metrics.horizontalAdvance(caption)) << caption.toStdString();
    }
    SetDialogs(nullptr);
    QApplication::setFont(systemTitle, "QMdiSubWindowTitleBar");
    MainLanguage.SetLanguage(Language::English);
}

TEST(ProgressForm, AQuestionAskedWhileItIsShownStaysAboveIt)
{
    // The program's own dialogs, not the fake: the box they build is checked.
    WidgetDialogs dialogs;
    const auto activate = [](QWidget& window) {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    // The window the box was stacked on: its window is transient for it.
    const auto ask = [&] {
        QWindow* over = nullptr;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            asked = box != nullptr;
            if (!box)
                return;
            over = box->windowHandle()->transientParent();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(dialogs.MessageBox(QStringLiteral("File was modified. Save ?"),
                                     QStringLiteral("Data processing"), MsgButtons::YesNo,
                                     MsgIcon::Question),
                  IDNO);
        EXPECT_TRUE(asked);
        return over;
    };

    QWidget window; // the window a transfer is started from
    QWidget other;  // another window of the program
    for (QWidget* w : {&window, &other})
        w->show();
    ASSERT_TRUE(activate(window));
    TProgressForm form;
    form.ShowForThread(nullptr);
    ASSERT_TRUE(form.isVisible());
    // It belongs to no window: raising another does not hide it.
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // Asked from any window, or with the progress window active, the box
    // belongs to the progress window and so comes above it.
    for (QWidget* w : std::initializer_list<QWidget*>{&window, &other, &form}) {
        ASSERT_TRUE(activate(*w));
        EXPECT_EQ(ask(), form.windowHandle());
    }
    form.close();
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(ask(), window.windowHandle());

    // Its progress appearing while a question is up stays under the
    // question, and rises above every window once the question is answered.
    {
        ASSERT_TRUE(activate(window));
        QSemaphore asking;
        QSemaphore shown;
        QSemaphore release;
        RunTransfer([&](InstrumentTransferWindow::Completion done) {
            StartHeldTransfer(form, shown, release, std::move(done), &asking);
            auto question = std::make_unique<QDialog>(&window);
            question->setModal(true);
            question->show();
            ASSERT_TRUE(activate(*question));
            asking.release();
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown.tryAcquire(); }, WorkerPatienceMs));
            EXPECT_TRUE(form.isVisible());
            EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_EQ(form.parentWidget(), nullptr);
            question.reset();
            window.activateWindow();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return bool(form.windowFlags() & Qt::WindowStaysOnTopHint); },
                                WorkerPatienceMs));
            EXPECT_TRUE(form.isVisible());
            EXPECT_NE(form.Thread(), nullptr); // placing anew is no cancel
            release.release();
        });
    }

    // A transfer started in a modal dialog shows its progress as the
    // dialog's own window (the dialog's modality leaves Cancel usable), and
    // the dialog going leaves the progress window alive.
    {
        auto dialog = std::make_unique<QDialog>(&window);
        dialog->setModal(true);
        dialog->show();
        ASSERT_TRUE(activate(*dialog));
        QSemaphore shown;
        QSemaphore release;
        RunTransfer([&](InstrumentTransferWindow::Completion done) {
            StartHeldTransfer(form, shown, release, std::move(done));
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown.tryAcquire(); }, WorkerPatienceMs));
            EXPECT_EQ(form.parentWidget(), dialog.get());
            EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
            release.release();
        });
        dialog.reset();
        EXPECT_EQ(form.parentWidget(), nullptr);
    }
}

TEST(ProgressForm, AnotherThreadsProgressAndEndLeaveTheShownOneAlone)
{
    TProgressForm form;
    QSemaphore shown;
    QSemaphore looked;
    RunTransfer([&](InstrumentTransferWindow::Completion done) {
        auto* running = new ScriptedThread;
        running->SetReporter(&form);
        running->work = [&](ScriptedThread& self) {
            self.ShowProgress(QStringLiteral("upload"));
            self.SetProgress(30);
            shown.release();
            looked.acquire();
            self.HideProgress();
            return TransferResult::Success;
        };
        running->Go(std::move(done));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.tryAcquire(); }, WorkerPatienceMs));

        // A second thread that never shows its own progress and ends at once.
        RunTransfer([&](InstrumentTransferWindow::Completion secondDone) {
            auto* failing = new ScriptedThread;
            failing->SetReporter(&form);
            failing->work = [](ScriptedThread& self) {
                self.SetProgress(90);
                self.HideProgress();
                return TransferResult::NotConnected;
            };
            failing->Go(std::move(secondDone));
        });
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Thread(), running);
        EXPECT_EQ(form.ProgressBar1->value(), 30);
        looked.release();
    });
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Thread(), nullptr);
}
