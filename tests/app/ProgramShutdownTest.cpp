// Shutdown as a whole: closing the main window (or File > Exit) asks every
// window with a modified document once, and either ends the program's event
// loop or, on Cancel, leaves every window and document as it was.

#include "app/QuillfenProgram.h"
#include "common/FakeDialogs.h"
#include "common/ScopedGuards.h"
#include "common/ProgramLoop.h"
#include "dataprocessing/widgets/QuillfenTransfer.h"
#include "designer/widgets/QuillfenDesigner.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/Registry.h"
#include "platform/BackgroundWork.h"
#include "revisionlist/RevisionTableModel.h"
#include "revisionlist/widgets/QuillfenRevisionTable.h"
#include "revisionlist/widgets/QuillfenSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int EnglishLocale = 0x409;

class ProgramShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.Start({}, EnglishLocale);
        program.RevisionList().Transfer1->trigger();
        program.RevisionList().Designer1->trigger();
        program.Designer().GetDocument().SetModified();
        program.DataProcessing().Form().SetModified();
    }
    void TearDown() override { MainLanguage.SetLanguage(Language::English); }

    // The windows that asked, in turn.
    std::string Askers() const
    {
        QStringList captions;
        for (const FakeDialogs::Message& m : dialogs.messages) {
            EXPECT_EQ(m.text, MainLanguage.GetString(StringId::SaveQuestion));
            captions << m.caption;
        }
        return captions.join(u'|').toStdString();
    }
    static std::string Windows(std::initializer_list<int> captionIds)
    {
        QStringList captions;
        for (int id : captionIds)
            captions << MainLanguage.GetString(id);
        return captions.join(u'|').toStdString();
    }

    FakeDialogs dialogs;
    QuillfenProgram program;
};

TEST_F(ProgramShutdownTest, EachWindowIsAskedOnceAndCancelKeepsTheProgramWhole)
{
    TForm7& list = program.RevisionList();
    list.Model().SetModified(true);
    dialogs.answers << IDNO << IDCANCEL;
    EXPECT_FALSE(EndsProgram([&] { list.Exit1->trigger(); }));
    EXPECT_EQ(Askers(), Windows({StringId::TemplateDesigner, StringId::DataProcessing}));
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(program.Designer().isVisible());
    EXPECT_TRUE(program.DataProcessing().isVisible());
    EXPECT_TRUE(program.Designer().GetDocument().IsModified());
    EXPECT_TRUE(program.DataProcessing().Form().IsModified());
    EXPECT_TRUE(list.Model().IsModified());

    // Closing the main window asks each window once more, the list last, and ends.
    dialogs.messages.clear();
    dialogs.answers << IDNO << IDNO << IDNO;
    EXPECT_TRUE(EndsProgram([&] { list.close(); }));
    EXPECT_EQ(Askers(), Windows({StringId::TemplateDesigner, StringId::DataProcessing,
                                 StringId::RevisionList}));
}

// The settings are written as the program ends, after every window but
// the settings dialog has gone; a write the system refuses is still told,
// in the language chosen during the run, and the program still ends.
TEST(ProgramExitTest, SettingsThatCannotBeWrittenAreToldInTheLanguageOfTheRun)
{
    FakeDialogs dialogs;
    QTemporaryDir dir;
    SetRegistryDirectory(dir.path());
    auto program = std::make_unique<QuillfenProgram>();
    program->Start({}, EnglishLocale);
    TForm11& settings = program->Settings();
    settings.ComboBox1->setCurrentIndex(Language::Czech);
    emit settings.ComboBox1->activated(Language::Czech);
    settings.CheckBox2->setChecked(false);
    QFile ini(dir.filePath("Quillfen2.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray old = ini.readAll();
    ini.close();
    {
        const SaveFault fault(dir.path());
        program.reset();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  QString::fromUtf8("Nastaven\u00ed programu nelze ulo\u017eit:\n")
                      + fault.Reason());
    }
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), old);
    SetRegistryDirectory(QString());
    MainLanguage.SetLanguage(Language::English);
}

// A folder scan still running when the program closes is stopped without a
// question of its own; the program ends once the scan has ended and handed
// its result to the list, before any window has gone.
TEST_F(ProgramShutdownTest, ARunningScanIsStoppedWithoutAsking)
{
    TForm7& list = program.RevisionList();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    list.Model().List().baseFolder = folder.path();
    bool scanEnded = false;
    QObject::connect(&list, &TForm7::ScanFinished, [&] { scanEnded = true; });
    dialogs.answers << IDNO << IDNO;
    EXPECT_TRUE(EndsProgram([&] {
        list.LoadRevisionList1->trigger();
        ASSERT_TRUE(Workers().IsRunning(BackgroundWork::Kind::Scan));
        list.close();
    }));
    EXPECT_TRUE(scanEnded);
    EXPECT_FALSE(Workers().IsRunning());
    EXPECT_EQ(Askers(), Windows({StringId::TemplateDesigner, StringId::DataProcessing}));
}

} // namespace
