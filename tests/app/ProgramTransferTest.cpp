// Instrument transfers across the program's windows: the revision list's
// upload and the data processing window's transfers share one instrument and
// one progress window, against a simulated instrument.

#include "app/QuillfenProgram.h"
#include "common/FakeDialogs.h"
#include "common/NextMessageBox.h"
#include "common/InstrumentSimulator.h"
#include "common/ProgramLoop.h"
#include "common/ScopedGuards.h"
#include "dataprocessing/widgets/QuillfenTransfer.h"
#include "instruments/InstrumentTranslator.h"
#include "instruments/widgets/ProgressForm.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/BackgroundWork.h"
#include "platform/widgets/WidgetDialogs.h"
#include "revisionlist/RevisionTableModel.h"
#include "revisionlist/widgets/QuillfenRevisionTable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int EnglishLocale = 0x409;
constexpr uint8_t ReadRequest = 0xAB;
constexpr uint8_t WriteRequest = 0xAC;
constexpr int TransferWaitMs = 120000;
constexpr int BoxPollMs = 10;

class ProgramTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!sim.IsReady())
            GTEST_SKIP() << "no pseudo terminal";
        MainLanguage.SetLanguage(Language::English);
        const TranslatorModel* model = FindTranslatorModel(ModelCode::Kx420);
        sim.SetModel(ModelCode::Kx420, 115200);
        sim.SetImage(QByteArray(model->ImageSize, '\x00'), model->BlockSize);
        program.Start({}, EnglishLocale);
        auto row = std::make_unique<RevisionTableRow>();
        row->SetField(RevisionTableRow::Id, QStringLiteral("123"));
        row->SetField(RevisionTableRow::Name, QStringLiteral("Boiler"));
        program.RevisionList().Model().AddRow(std::move(row));
    }

    TProgressForm* Progress()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* form = qobject_cast<TProgressForm*>(widget))
                return form;
        return nullptr;
    }

    // Every command that starts a transfer, in either window, is enabled.
    std::vector<bool> StartCommands()
    {
        TForm3& data = program.DataProcessing();
        return {data.Transfer1->isEnabled(), data.Setup1->isEnabled(), data.TransferdatafromKx31011->isEnabled(),
                program.RevisionList().Upload1->isEnabled()};
    }

    InstrumentSimulator sim;
    ScopedSerialPorts ports{{{QStringLiteral("COM3"), sim.DevicePath()}}};
    FakeDialogs dialogs;
    QuillfenProgram program;
};

// Presses `key` on the next message box, as the user would, and returns.
void PressOnNextBox(Qt::Key key)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->deleteLater();
        poll->stop();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
    });
    poll->start(BoxPollMs);
}

TEST_F(ProgramTransferTest, ReturnOnTheEraseQuestionSendsNothing)
{
    ASSERT_EQ(program.DataProcessing().ComboBox2->currentText(), "COM3");
    WidgetDialogs boxes;
    SetDialogs(&boxes);
    PressOnNextBox(Qt::Key_Return);
    program.RevisionList().Upload1->trigger();
    SetDialogs(&dialogs);
    // No upload started, and nothing reached the instrument.
    EXPECT_FALSE(program.RevisionList().IsUploadRunning());
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(StartCommands(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ProgramTransferTest, AnUploadHoldsEveryTransferCommandAndItsProgressUntilItEnds)
{
    TForm3& data = program.DataProcessing();
    TForm7& list = program.RevisionList();
    ASSERT_EQ(data.ComboBox2->currentText(), "COM3");
    TProgressForm* progress = Progress();
    ASSERT_NE(progress, nullptr);

    // The instrument holds the first written block until the test has looked.
    QSemaphore writing;
    QSemaphore release;
    std::atomic<bool> held{false};
    sim.SetRequestHook([&](const InstrumentSimulator::Request& request) {
        if (request.kind != WriteRequest || held.exchange(true))
            return;
        writing.release();
        release.acquire();
    });
    bool finished = false;
    QObject::connect(&list, &TForm7::UploadFinished, [&] { finished = true; });

    list.Upload1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing.tryAcquire(); }, TransferWaitMs));
    EXPECT_EQ(StartCommands(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(progress->isVisible());
    ASSERT_NE(progress->Thread(), nullptr);

    // Reached some other way (a shortcut, a stale button), the commands start
    // nothing, and rebuilding the data tree enables none of them.
    data.TransferdatafromKx31011Click();
    data.Transfer1Click();
    list.SpeedButton9Click();
    data.RebuildDataTree();
    EXPECT_FALSE(data.IsTransferRunning());
    EXPECT_EQ(StartCommands(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_NE(progress->Thread(), nullptr);
    release.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, TransferWaitMs));
    EXPECT_EQ(StartCommands(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(progress->isVisible());
    // Only the erase question was asked: no transfer failed on the busy port.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(list.StatusBar1->text(), "Records uploaded");
}

// Closing the data window while its transfer runs asks about the modified
// form: the box is stacked above the progress window, which stays above
// every window of the program.
TEST_F(ProgramTransferTest, TheSaveQuestionDuringATransferIsAboveItsProgress)
{
    TForm3& data = program.DataProcessing();
    ASSERT_EQ(data.ComboBox2->currentText(), "COM3");
    TProgressForm* progress = Progress();
    ASSERT_NE(progress, nullptr);
    QSemaphore reading;
    QSemaphore release;
    std::atomic<bool> held{false};
    sim.SetRequestHook([&](const InstrumentSimulator::Request& request) {
        if (request.kind != ReadRequest || held.exchange(true))
            return;
        reading.release();
        release.acquire();
    });
    data.show();
    data.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&data));
    data.Transfer1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.tryAcquire(); }, TransferWaitMs));
    ASSERT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->parentWidget(), nullptr);
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowStaysOnTopHint);

    WidgetDialogs boxes;
    SetDialogs(&boxes);
    QString asked;
    QWindow* over = nullptr;
    const NextMessageBox answer([&](QMessageBox& box) {
        asked = box.text();
        over = box.windowHandle()->transientParent();
        box.button(QMessageBox::Cancel)->click();
    });
    data.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&data));
    data.close();
    SetDialogs(&dialogs);
    EXPECT_EQ(asked, MainLanguage.GetString(StringId::SaveQuestion));
    EXPECT_EQ(over, progress->windowHandle());
    EXPECT_TRUE(data.isVisible());

    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !data.IsTransferRunning(); }, TransferWaitMs));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The user at the quit question: answers it as told and notes how many
// requests of one kind the instrument had seen when it was asked; save
// questions are answered No, every other box as FakeDialogs does.
class QuitAnswers : public FakeDialogs
{
public:
    QuitAnswers(InstrumentSimulator& sim, uint8_t kind) : kind(kind), m_sim(sim) {}
    int MessageBox(const QString& text, const QString& caption, MsgButtons buttons,
                   MsgIcon icon) override
    {
        const int answer = FakeDialogs::MessageBox(text, caption, buttons, icon);
        if (text == MainLanguage.GetString(StringId::QuitWhileTransfer)) {
            seenWhenAsked = m_sim.CountRequests(kind);
            return quitAnswer;
        }
        return text == MainLanguage.GetString(StringId::SaveQuestion) ? IDNO : answer;
    }

    const uint8_t kind;
    int quitAnswer = IDNO;
    std::atomic<int> seenWhenAsked{-1};

private:
    InstrumentSimulator& m_sim;
};

// Quitting while an instrument operation runs asks first, under the main
// window's title and before any save question. No keeps the program and the
// operation, which completes; Yes stops the operation as Cancel does and the
// program ends only once it has ended, a block or two later.
class ProgramQuitDuringTransferTest : public ProgramTransferTest
{
protected:
    // Starts the operation, waits until the instrument has seen a few of its
    // requests, and closes the main window with the quit question answered.
    bool CloseDuring(const std::function<void()>& start, QuitAnswers& user, int answer)
    {
        user.quitAnswer = answer;
        start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return sim.CountRequests(user.kind) >= RequestsBeforeClosing; }, TransferWaitMs));
        return EndsProgram([&] { program.RevisionList().close(); });
    }

    static constexpr int RequestsBeforeClosing = 3;
    // The block under way when the stop is asked for may still be answered,
    // and so may the one the worker had begun before it looked.
    static constexpr int BlocksAfterStop = 2;
};

TEST_F(ProgramQuitDuringTransferTest, AnUpload)
{
    TForm7& list = program.RevisionList();
    const TranslatorModel* model = FindTranslatorModel(ModelCode::Kx420);
    const int blocks = model->DatabaseLength / model->BlockSize;
    QuitAnswers user(sim, WriteRequest);
    bool finished = false;
    QObject::connect(&list, &TForm7::UploadFinished, [&] { finished = true; });
    const auto upload = [&] { list.Upload1->trigger(); };

    EXPECT_FALSE(CloseDuring(upload, user, IDNO));
    const QString title = MainLanguage.GetString(StringId::RevisionList);
    ASSERT_GE(user.messages.size(), 2);
    EXPECT_EQ(user.messages[1].text, MainLanguage.GetString(StringId::QuitWhileTransfer));
    EXPECT_EQ(user.messages[1].caption, title);
    EXPECT_EQ(user.messages[1].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(list.IsUploadRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, TransferWaitMs));
    EXPECT_EQ(sim.CountRequests(WriteRequest), blocks);
    EXPECT_EQ(list.StatusBar1->text(), "Records uploaded");
    EXPECT_TRUE(list.isVisible());

    sim.ClearRequests();
    user.messages.clear();
    finished = false;
    list.Model().SetModified(true);
    EXPECT_TRUE(CloseDuring(upload, user, IDYES));
    // The upload ended before the program did: its completion has run and no
    // worker is left to send anything.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(Workers().IsRunning());
    const int sent = sim.CountRequests(WriteRequest);
    EXPECT_LE(sent, user.seenWhenAsked + BlocksAfterStop);
    EXPECT_LT(sent, blocks);
    // Asked first, then told of the interruption, then the list's own question.
    EXPECT_EQ(user.Texts(), (QStringList{MainLanguage.GetString(StringId::UploadErasesQuestion),
                                         MainLanguage.GetString(StringId::QuitWhileTransfer),
                                         QStringLiteral("Interupted by user"),
                                         MainLanguage.GetString(StringId::SaveQuestion)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(sim.CountRequests(WriteRequest), sent);
}

TEST_F(ProgramQuitDuringTransferTest, AReadOfData)
{
    TForm3& data = program.DataProcessing();
    const TranslatorModel* model = FindTranslatorModel(ModelCode::Kx420);
    const int blocks = model->DataLength / model->BlockSize;
    QuitAnswers user(sim, ReadRequest);
    const auto read = [&] {
        program.RevisionList().Transfer1->trigger();
        data.Transfer1->trigger();
    };

    EXPECT_FALSE(CloseDuring(read, user, IDNO));
    ASSERT_FALSE(user.messages.isEmpty());
    EXPECT_EQ(user.messages[0].text, MainLanguage.GetString(StringId::QuitWhileTransfer));
    EXPECT_EQ(user.messages[0].caption, MainLanguage.GetString(StringId::RevisionList));
    EXPECT_TRUE(data.IsTransferRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !data.IsTransferRunning(); }, TransferWaitMs));
    EXPECT_EQ(sim.CountRequests(ReadRequest), blocks);
    EXPECT_EQ(user.messages.size(), 1); // and no error
    EXPECT_TRUE(program.RevisionList().isVisible());
    EXPECT_TRUE(data.isVisible());

    sim.ClearRequests();
    user.messages.clear();
    EXPECT_TRUE(CloseDuring(read, user, IDYES));
    EXPECT_FALSE(data.IsTransferRunning());
    EXPECT_FALSE(Workers().IsRunning());
    const int sent = sim.CountRequests(ReadRequest);
    EXPECT_LE(sent, user.seenWhenAsked + BlocksAfterStop);
    EXPECT_LT(sent, blocks);
    // The data window's save question comes after.
    EXPECT_EQ(user.Texts(), (QStringList{MainLanguage.GetString(StringId::QuitWhileTransfer),
                                         QStringLiteral("Interupted by user"),
                                         MainLanguage.GetString(StringId::SaveQuestion)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(sim.CountRequests(ReadRequest), sent);
}

} // namespace
