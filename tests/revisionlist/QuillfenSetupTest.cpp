// The settings dialog over a registry written by the test: what it reads,
// what it writes at exit, and how Cancel and the language choice behave.

#include "revisionlist/widgets/QuillfenSetup.h"
#include "common/FakeDialogs.h"
#include "common/ScopedGuards.h"
#include "language/Language.h"
#include "language/StringIds.h"
#include "platform/Registry.h"
#include "platform/widgets/Captions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each test points the registry at its own temporary folder, so TForm11 reads and writes
// Quillfen2.ini there. savedLanguage is taken when the fixture is built, before SetUp, and
// TearDown puts it back because the dialog's language choice changes the global MainLanguage.
class QuillfenSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { SetRegistryDirectory(dir.path()); }
    void TearDown() override
    {
        SetRegistryDirectory(QString());
        MainLanguage.SetLanguage(savedLanguage);
    }

    // The program key's values as the INI file holds them.
    QMap<QString, QString> Stored() const
    {
        // The key Software\Quillfen2 is the top level of Quillfen2.ini, so its values are the
        // file's child keys. Each is compared in its stored text form, such as dword:00000001, and
        // keys beginning with '@' are left out.
        QSettings ini(dir.filePath("Quillfen2.ini"), QSettings::IniFormat);
        QMap<QString, QString> values;
        for (const QString& key : ini.childKeys())
            if (!key.startsWith(u'@'))
                values[key] = ini.value(key).toString();
        return values;
    }
    // Seeds one value as an earlier run of the program would leave it.
    void Store(const QString& name, int value)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Quillfen2", true));
        reg.WriteInteger(name, value);
    }

    QTemporaryDir dir;
    int savedLanguage = MainLanguage.GetLanguage();
};

// Gives the eight boxes in CheckBox1 to CheckBox8 order, so an expectation reads position by
// position.
QList<bool> Checks(const TForm11& form)
{
    QList<bool> checks;
    for (const QCheckBox* box : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4,
                                 form.CheckBox5, form.CheckBox6, form.CheckBox7, form.CheckBox8})
        checks << box->isChecked();
    return checks;
}

} // namespace

TEST_F(QuillfenSetupTest, FirstStartShowsDefaultsAndExitWritesEveryValueButTheLanguage)
{
    {
        TForm11 form;
        // Instance() tracks the live form and returns to null once it is destroyed, and
        // destruction is when the settings are written.
        EXPECT_EQ(TForm11::Instance(), &form);
        EXPECT_EQ(Checks(form), QList<bool>(8, true));
        EXPECT_EQ(form.Edit1->text(), "1");
        // With no Language value stored, neither of the two entries is selected.
        EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
        EXPECT_EQ(form.ComboBox1->count(), 2);
        // Both changes are written at exit: the grid is still stored as a floating-point value
        // although the text is not a number, and GroupFolder is the one flag that becomes 0.
        form.Edit1->setText("not a number");
        form.CheckBox7->setChecked(false);
    }
    EXPECT_EQ(TForm11::Instance(), nullptr);
    const QMap<QString, QString> expected = {
        {"FieldNumber", "dword:00000001"}, {"EraseCell", "dword:00000001"},
        {"AutoFill", "dword:00000001"},    {"GroupFolder", "dword:00000000"},
        {"Backup", "dword:00000001"},      {"Grid", "hex:000000000000f03f"},
        {"ShowIcon1", "dword:00000001"},   {"ShowIcon2", "dword:00000001"},
        {"ShowIcon3", "dword:00000001"},
    };
    EXPECT_EQ(Stored(), expected);
}

TEST_F(QuillfenSetupTest, ReadingStopsAtTheFirstMissingValueAndIgnoresUnknownLanguages)
{
    Store("FieldNumber", 0);
    Store("Backup", 0); // after the missing "EraseCell": not read
    {
        TForm11 form;
        // Only FieldNumber is read before the missing EraseCell ends reading, so the Backup value
        // of 0 has no effect and every other box keeps its default.
        EXPECT_EQ(Checks(form), QList<bool>({false, true, true, true, true, true, true, true}));
    }
    // Exit wrote every value; a language outside the tables selects nothing.
    Store("ShowIcon1", 0);
    Store("Language", 7);
    Store("Backup", 0);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Quillfen2", true));
        reg.WriteFloat("Grid", 2.5);
    }
    TForm11 form;
    EXPECT_EQ(Checks(form), QList<bool>({false, true, false, true, true, true, true, false}));
    EXPECT_EQ(form.Edit1->text(), "2.5");
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form.Settings().language, ProgramSettings::NoLanguage);
}

TEST_F(QuillfenSetupTest, CancelRestoresTheBoxesButKeepsTheLanguageAndClosingFollowsTheIconBars)
{
    // English is set first so that CheckBox2's caption can be compared after ApplyCaptions.
    MainLanguage.SetLanguage(Language::English);
    TForm11 form;
    ApplyCaptions(&form);
    EXPECT_EQ(form.CheckBox2->text(), "Erase cell if field is blank");
    QSignalSpy language(&form, &TForm11::LanguageChanged);
    QSignalSpy revisionBar(&form, &TForm11::RevisionListIconBarChanged);
    QSignalSpy designerBar(&form, &TForm11::DesignerIconBarChanged);

    form.open();
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    EXPECT_FALSE(form.CheckBox2->isChecked());
    form.Edit1->setText("5");
    // A language choice takes effect on activation, before any button is pressed: MainLanguage
    // changes and LanguageChanged fires once.
    form.ComboBox1->setCurrentIndex(Language::Czech);
    emit form.ComboBox1->activated(Language::Czech);
    EXPECT_EQ(MainLanguage.GetLanguage(), Language::Czech);
    EXPECT_EQ(language.count(), 1);
    // Button2 rejects: the boxes and Edit1 return to what they held when the dialog opened, but
    // the language already applied stays selected.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.CheckBox2->isChecked());
    EXPECT_EQ(form.Edit1->text(), "1");
    EXPECT_EQ(form.ComboBox1->currentIndex(), Language::Czech);

    form.open();
    // Clearing the two icon-bar boxes and pressing Button1 accepts; each bar's signal carries
    // false, and Settings() shows it.
    QTest::mouseClick(form.CheckBox4, Qt::LeftButton);
    QTest::mouseClick(form.CheckBox3, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_FALSE(revisionBar.isEmpty());
    EXPECT_FALSE(revisionBar.last().at(0).toBool());
    EXPECT_FALSE(designerBar.last().at(0).toBool());
    EXPECT_FALSE(form.Settings().showIcon2);
}

// Settings that cannot be written at exit are named once, with the system's
// reason and in the language of the moment; the file of the last run stays
// byte for byte. A write that goes through keeps what other parts of the
// program stored in the same file.
TEST_F(QuillfenSetupTest, SettingsThatCannotBeSavedAtExitSayWhyAndKeepTheOldFile)
{
    // FakeDialogs collects message boxes instead of showing them, so the exit failure can be
    // counted and read.
    FakeDialogs dialogs;
    Store("FieldNumber", 1);
    {
        // ComPort and the Recent subkey are values TForm11 does not own; the final successful
        // write has to keep them.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Quillfen2", true));
        reg.WriteString("ComPort", "COM3");
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quillfen2\\Recent", true));
        reg.WriteString("File1", "c:\\forms\\a b.qfs");
    }
    const QString ini = dir.filePath("Quillfen2.ini");
    const auto bytes = [&] {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray old = bytes();
    ASSERT_FALSE(old.isEmpty());
    MainLanguage.SetLanguage(Language::Czech);
    // The message begins with this text because the language is Czech when the form is destroyed.
    const QString notSaved = QString::fromUtf8("Nastaven\u00ed programu nelze ulo\u017eit:");
    const QString caption = MainLanguage.GetString(StringId::ProgramSetup);

    // The folder cannot be written.
    auto form = std::make_unique<TForm11>();
    form->CheckBox1->setChecked(false);
    {
        // While SaveFault lives, the folder refuses writes. Resetting the form inside its scope
        // makes the exit write fail there, and fault.Reason() is the system's text after a line
        // break.
        const SaveFault fault(dir.path());
        form.reset();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, notSaved + u'\n' + fault.Reason())
            << dialogs.messages[0].text.toStdString();
    }
    EXPECT_EQ(dialogs.messages[0].caption, caption);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(bytes(), old);

    // A folder stands where the file belongs.
    ASSERT_TRUE(QFile::rename(ini, dir.filePath("kept.ini")));
    // With a folder at the file's path, the write fails for another reason, so only the prefix is
    // fixed and the reason after it must be non-empty.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Quillfen2.ini"));
    form = std::make_unique<TForm11>();
    form->CheckBox1->setChecked(false);
    form.reset();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(notSaved + u'\n'));
    EXPECT_GT(dialogs.messages[1].text.size(), notSaved.size() + 1);
    EXPECT_TRUE(QFileInfo(ini).isDir());

    // Written at last: the new value, and the others kept.
    ASSERT_TRUE(QDir(dir.path()).rmdir("Quillfen2.ini"));
    // Restoring the kept file brings back FieldNumber 1, which the new form shows checked before
    // the box is cleared again.
    ASSERT_TRUE(QFile::rename(dir.filePath("kept.ini"), ini));
    form = std::make_unique<TForm11>();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    form->CheckBox1->setChecked(false);
    form.reset();
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(Stored().value("FieldNumber"), "dword:00000000");
    EXPECT_EQ(Stored().value("ComPort"), "COM3");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quillfen2\\Recent", false));
    EXPECT_EQ(reg.ReadString("File1"), "c:\\forms\\a b.qfs");
}
