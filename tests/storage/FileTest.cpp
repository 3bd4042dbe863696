/*
 * Tests the container format, the stream primitives, whole-file saves and the XML writer.
 * FileWriter lays down a 64-byte header: a 4-byte magic, a 4-byte type tag and seven 8-byte slots,
 * each a section tag with its little-endian start offset. Sections follow the header in the order
 * BeginSection is called, and Commit alone replaces the target file. FileReader reads that header,
 * and SeekSection moves its stream to a named section. Short or bad data reads as zeros or empty
 * texts and marks the stream damaged; it does not throw. The save tests make the system fail
 * through a file size limit, a loop of links and a read-only mount.
 */
#include "storage/File.h"
#include "storage/Utf8.h"

#include <gtest/gtest.h>

#include "common/RecordBytes.h"
#include "common/ScopedGuards.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A path that cannot be opened yields an empty array, not an error.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ASSERT_TRUE in a void helper returns from this helper only, so the calling test keeps running
// after the recorded failure.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// In a new mount namespace (a user namespace too where we are not root):
// a tmpfs over `folder` holding `name` with `contents`, then made read-only.
bool MountReadOnlyScratch(const QByteArray& folder, const char* name, const QByteArray& contents)
{
    // The ids are taken before unshare, because they are needed afterwards to write the maps.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // A short write counts as a failure, so a map file never takes half of its line.
        const auto put = [](const char* file, const QByteArray& text) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        // An unprivileged process must deny setgroups before it may write gid_map. Each map makes
        // our own id id 0 inside the namespace, which lets the process mount.
        if (!put("/proc/self/setgroups", "deny")
            || !put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Making / recursively private keeps the tmpfs and the remount from reaching the parent's
    // namespace. The real temporary directory is only hidden in this one.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("scratch", folder.constData(), "tmpfs", 0, nullptr) != 0)
        return false;
    {
        // The file must be written before the remount, after which every write fails.
        QFile file(QFile::decodeName(folder) + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
    }
    return mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Each test gets a fresh temporary directory, which is removed when the fixture is destroyed.
class ContainerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
};
} // namespace

TEST(FourCCTest, CodesAreTheFileBytesReadLittleEndian)
{
    // The chars f, o, r and m are 0x66, 0x6F, 0x72 and 0x6D; read little-endian they make
    // 0x6D726F66.
    EXPECT_EQ(FourCC("form"), 0x6D726F66);
    EXPECT_EQ(Tag::Bar, FourCC("bar "));
    EXPECT_NE(Tag::QFS3, Tag::QFS4);
}

TEST_F(ContainerTest, EmptyDocumentIsHeaderOnly)
{
    FileWriter writer(Path("a.qfs"), Tag::Temp);
    ASSERT_TRUE(writer.Commit());
    const QByteArray bytes = ReadAll(Path("a.qfs"));
    // With no sections the file is the header alone: magic, type tag and seven empty slots.
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.left(4), QByteArray("QFS4"));
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("temp"));
    EXPECT_EQ(bytes.mid(8), QByteArray(56, '\0'));
}

TEST_F(ContainerTest, SectionsTakeSlotsInOrderAndAreFoundAgain)
{
    {
        FileWriter writer(Path("f.qfs"), Tag::Form);
        ASSERT_TRUE(writer.BeginSection(Tag::Revd));
        WriteInt32(writer.GetStream(), 11);
        ASSERT_TRUE(writer.BeginSection(FourCC("form")));
        WriteInt32(writer.GetStream(), 22);
        WriteInt32(writer.GetStream(), 23);
        ASSERT_TRUE(writer.BeginSection(Tag::Data));
        WriteInt32(writer.GetStream(), 33);
        ASSERT_TRUE(writer.Commit());
    }
    const QByteArray bytes = ReadAll(Path("f.qfs"));
    // The first section starts right after the header at 64. revd holds one int32, so form starts
    // at 68. form holds two int32s, so data starts at 76.
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("revd") + Le32(64));
    EXPECT_EQ(bytes.mid(16, 8), QByteArray("form") + Le32(68));
    EXPECT_EQ(bytes.mid(24, 8), QByteArray("data") + Le32(76));
    // The four unused slots stay zero.
    EXPECT_EQ(bytes.mid(32, 32), QByteArray(32, '\0'));

    FileReader reader(Path("f.qfs"));
    EXPECT_EQ(reader.GetTypeTag(), Tag::Form);
    EXPECT_FALSE(reader.IsLegacyFormat());
    // Sections can be sought in any order, not only the order they were written in.
    ASSERT_TRUE(reader.SeekSection(Tag::Data));
    EXPECT_EQ(ReadInt32(reader.GetStream()), 33);
    ASSERT_TRUE(reader.SeekSection(FourCC("form")));
    EXPECT_EQ(ReadInt32(reader.GetStream()), 22);
    EXPECT_FALSE(reader.SeekSection(Tag::Revi));
    // A failed seek leaves the stream at 64, not at 72 where the read of form stopped.
    EXPECT_EQ(reader.GetStream().pos(), 64);
}

TEST_F(ContainerTest, EighthSectionIsRefused)
{
    FileWriter writer(Path("s.qfs"), Tag::Data);
    // Adding i to the code gives seven distinct tags, which fill every slot.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(writer.BeginSection(FourCC("sec0") + i));
    // An eighth tag has no slot left in the header, so it is refused.
    EXPECT_FALSE(writer.BeginSection(FourCC("more")));
}

TEST_F(ContainerTest, OlderMagicReadsLikeTheCurrentOne)
{
    // The header is built by hand with the QFS3 magic, type data and one slot pointing at offset
    // 64. The value -5 goes right after the padding.
    QByteArray bytes = QByteArray("QFS3") + QByteArray("data") + QByteArray("data") + Le32(64);
    bytes += QByteArray(64 - bytes.size(), '\0') + Le32(-5);
    WriteRaw(Path("old.qfs"), bytes);
    FileReader reader(Path("old.qfs"));
    ASSERT_TRUE(reader.SeekSection(Tag::Data));
    EXPECT_EQ(ReadInt32(reader.GetStream()), -5);
}

TEST_F(ContainerTest, LegacyAndForeignFilesAreRecognisedWithoutMovingTheStream)
{
    WriteRaw(Path("t.qft"), QByteArray("QFT ") + QByteArray(100, 'x'));
    FileReader legacy(Path("t.qft"));
    EXPECT_TRUE(legacy.IsLegacyFormat());
    const qint64 pos = legacy.GetStream().pos();
    // A legacy QFT file has no section table. The seek fails without touching the stream position.
    EXPECT_FALSE(legacy.SeekSection(FourCC("form")));
    EXPECT_EQ(legacy.GetStream().pos(), pos);

    // Shorter than a header: no word may match anything.
    WriteRaw(Path("short"), QByteArray("QF"));
    FileReader tiny(Path("short"));
    EXPECT_FALSE(tiny.IsLegacyFormat());
    // A file too short for a magic reports type 0 and no damage; it is simply not a container.
    EXPECT_EQ(tiny.GetTypeTag(), 0);
    EXPECT_FALSE(tiny.SeekSection(Tag::Data));
    EXPECT_FALSE(tiny.IsDamaged());

    // A container cut inside its header may have named any section: each
    // one reads as damaged, none as absent.
    WriteRaw(Path("cut.qfs"), QByteArray("QFS4form"));
    FileReader cut(Path("cut.qfs"));
    EXPECT_TRUE(cut.IsDamaged());
    EXPECT_TRUE(cut.SeekSection(Tag::Revd));
    EXPECT_TRUE(IsStreamDamaged(cut.GetStream()));
    // The found section starts past the end, so nothing is left to read.
    EXPECT_EQ(BytesLeft(cut.GetStream()), 0);
}

TEST_F(ContainerTest, SectionOffsetPastTheEndReadsAsDamaged)
{
    // The offset 0x7FFFFFF0 lies far beyond the 68-byte file.
    QByteArray bytes = QByteArray("QFS4") + QByteArray("data") + QByteArray("data") + Le32(0x7FFFFFF0);
    bytes += QByteArray(64 - bytes.size(), '\0');
    WriteRaw(Path("bad.qfs"), bytes);
    FileReader reader(Path("bad.qfs"));
    EXPECT_TRUE(reader.SeekSection(Tag::Data));
    EXPECT_TRUE(IsStreamDamaged(reader.GetStream()));
    // A missing int32 reads as 0.
    EXPECT_EQ(ReadInt32(reader.GetStream()), 0);
}

TEST_F(ContainerTest, FailedOrAbandonedSaveKeepsThePreviousFile)
{
    WriteRaw(Path("keep.qfs"), QByteArray("previous contents"));
    {
        // The writer is destroyed without Commit, so the previous file must survive.
        FileWriter writer(Path("keep.qfs"), Tag::Temp);
        writer.BeginSection(FourCC("form"));
        WriteInt32(writer.GetStream(), 1);
        // destroyed without Commit, as when a section writer fails half-way
    }
    EXPECT_EQ(ReadAll(Path("keep.qfs")), QByteArray("previous contents"));

    // Both constructors throw EFOpenError when the file cannot be opened.
    EXPECT_THROW(FileWriter(dir.filePath("no/such/dir/x.qfs"), Tag::Temp), EFOpenError);
    EXPECT_THROW(FileReader(dir.filePath("missing.qfs")), EFOpenError);
}

// A disk that fills up takes part of a write without an error; the save must
// still fail, with the system's reason, and leave the previous file whole.
// One large write and many small ones are cut at different places.
TEST_F(ContainerTest, ASaveTheSystemCutsShortFailsWithItsReason)
{
    // 4096 bytes, a third of the 12288-byte payload below.
    constexpr rlim_t Limit = 4096;
    // The failure text must equal the system's own message for EFBIG, word for word.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QByteArray previous("previous contents");
    const QByteArray large(3 * Limit, 'x');
    // One large write is cut inside a call; 12288 one-byte writes are cut between calls.
    const std::function<void(QIODevice&)> writes[] = {
        [&](QIODevice& out) { out.write(large); },
        [&](QIODevice& out) {
            for (char c : large)
                out.write(&c, 1);
        },
    };
    for (const auto& write : writes) {
        WriteRaw(Path("keep.xml"), previous);
        QString failure;
        {
            // The limit is scoped, so the reads and writes that check the result afterwards are
            // not cut.
            ScopedFileSizeLimit full(Limit);
            EXPECT_FALSE(SaveWholeFile(Path("keep.xml"), write, &failure));
        }
        EXPECT_EQ(failure, reason);
        EXPECT_EQ(ReadAll(Path("keep.xml")), previous);
        // Only keep.xml is left, so the failed save leaves no extra file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.xml"});
    }

    WriteRaw(Path("keep.qfs"), previous);
    {
        ScopedFileSizeLimit full(Limit);
        FileWriter writer(Path("keep.qfs"), Tag::Temp);
        writer.BeginSection(FourCC("form"));
        writer.GetStream().write(large);
        EXPECT_FALSE(writer.Commit());
        // Commit reports failure and ErrorString holds the same system reason as SaveWholeFile.
        EXPECT_EQ(writer.ErrorString(), reason);
    }
    EXPECT_EQ(ReadAll(Path("keep.qfs")), previous);
}

// A loop of links has no file to replace: both kinds of save refuse it with
// the system's reason and leave the links as they were.
TEST_F(ContainerTest, ALoopOfLinksIsRefusedAndStays)
{
    // One link points at itself; a.qfs and b.qfs point at each other.
    ASSERT_TRUE(QFile::link("self.xml", Path("self.xml")));
    ASSERT_TRUE(QFile::link("b.qfs", Path("a.qfs")));
    ASSERT_TRUE(QFile::link("a.qfs", Path("b.qfs")));
    const QString reason = QString::fromLocal8Bit(std::strerror(ELOOP));
    for (const char* name : {"self.xml", "a.qfs", "b.qfs"}) {
        QString failure;
        EXPECT_FALSE(SaveWholeFile(
            Path(name), [](QIODevice& out) { out.write("new"); }, &failure));
        EXPECT_EQ(failure, reason) << name;
        // The constructor must throw; if ADD_FAILURE is reached, the looped path was opened.
        try {
            FileWriter writer(Path(name), Tag::Temp);
            ADD_FAILURE() << name << " was opened for saving";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Reason(), reason) << name;
        }
    }
    // symLinkTarget returns absolute paths, so each link still points where it did.
    EXPECT_EQ(QFileInfo(Path("self.xml")).symLinkTarget(), Path("self.xml"));
    EXPECT_EQ(QFileInfo(Path("a.qfs")).symLinkTarget(), Path("b.qfs"));
    EXPECT_EQ(QFileInfo(Path("b.qfs")).symLinkTarget(), Path("a.qfs"));
    // QDir::System is needed to list broken links. Three entries means no file was added.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::System | QDir::Files).size(), 3);
}

// Saving over a file on a read-only file system says so in the system's
// words. The file system is a tmpfs mounted read-only in a child process of
// its own mount namespace, which needs no privileges where the system allows
// such namespaces at all.
TEST_F(ContainerTest, AFileOnAReadOnlyFileSystemFailsWithTheSystemsReason)
{
    // A child exit code kept apart from 0 and 1, which report whether the result was sent.
    constexpr int Skipped = 77;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = Path("keep.qfs");
    // The child's gtest results never reach the parent, so the child sends its findings back
    // through this pipe.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    // The namespace and mount changes stay in the forked child, leaving the test process
    // unchanged.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        if (!MountReadOnlyScratch(folder, "keep.qfs", "previous"))
            _exit(Skipped);
        // Both failure reasons and the file's contents are joined with newlines into one report.
        QString whole, document;
        SaveWholeFile(
            path, [](QIODevice& out) { out.write("new"); }, &whole);
        try {
            FileWriter writer(path, Tag::Temp);
        } catch (const EFOpenError& error) {
            document = error.Reason();
        }
        const QByteArray report =
            (whole + u'\n' + document + u'\n' + QString::fromUtf8(ReadAll(path))).toUtf8();
        const bool sent = write(channel[1], report.constData(), report.size()) == report.size();
        // _exit runs no destructors, so the child does not remove the fixture's temporary
        // directory, which the parent still owns.
        _exit(sent ? 0 : 1);
    }
    // The parent closes its write end, so the read loop sees end of file once the child exits.
    close(channel[1]);
    QByteArray report;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // If the system refuses the namespace or the mounts, the test is skipped rather than failed.
    if (WEXITSTATUS(status) == Skipped)
        GTEST_SKIP() << "no private mount namespace on this system";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString rofs = QString::fromLocal8Bit(std::strerror(EROFS));
    // Both saves fail with the EROFS message, and the file still holds previous.
    EXPECT_EQ(QString::fromUtf8(report), rofs + u'\n' + rofs + QStringLiteral("\nprevious"));
}

TEST_F(ContainerTest, FileCutShortAfterOpeningReadsAsDamagedAndNoFurther)
{
    // Longer than what the file reads ahead, so the cut is seen by the reads.
    constexpr int Text = 40000;
    {
        FileWriter writer(Path("cut.qfs"), Tag::Data);
        ASSERT_TRUE(writer.BeginSection(Tag::Data));
        WriteInt32(writer.GetStream(), 2);
        WriteAnsiString(writer.GetStream(), QByteArray(Text, 'a'));
        WriteAnsiString(writer.GetStream(), QByteArray(Text, 'b'));
        ASSERT_TRUE(writer.Commit());
    }
    FileReader reader(Path("cut.qfs"));
    QIODevice& stream = reader.GetStream();
    ASSERT_TRUE(reader.SeekSection(Tag::Data));
    // One int32 count plus two texts, each with a 4-byte length: 4 + 2 × 40004 = 80012.
    EXPECT_EQ(BytesLeft(stream), 4 + 2 * (4 + Text));

    // Someone else cuts the file inside the second text while it is open.
    ASSERT_TRUE(QFile::resize(Path("cut.qfs"), 64 + 4 + (4 + Text) + 4 + 10));
    const int32_t count = ReadInt32(stream);
    ASSERT_TRUE(CheckCount(stream, count, 4));
    EXPECT_EQ(ReadAnsiString(stream), QByteArray(Text, 'a'));
    // The second text yields only the 10 bytes that are still on disk.
    EXPECT_EQ(ReadAnsiString(stream), QByteArray(10, 'b'));
    EXPECT_TRUE(IsStreamDamaged(stream));
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(BytesLeft(stream), 0);
    // Once the stream is damaged and at its end, further reads return empty texts.
    EXPECT_EQ(ReadAnsiString(stream), QByteArray(""));
}

TEST(StreamPrimitivesTest, NumbersAreLittleEndianAndMissingBytesReadAsZero)
{
    const QByteArray bytes = Written([](QIODevice& s) {
        WriteByte(s, 0xFE);
        WriteInt32(s, -2);
        WriteDouble(s, 1.0);
    });
    // fe, then -2 as ffffffff after its low byte fe, then 1.0 as a little-endian double.
    EXPECT_EQ(bytes.toHex(), QByteArray("fefeffffff000000000000f03f"));

    // fe read as a signed byte is -2. The int32 gets only 02 01, so its high bytes are zero,
    // giving 0x0102. Later reads find nothing and return zero.
    ReadBuffer in(QByteArray::fromHex("fe0201"));
    EXPECT_EQ(ReadSignedByte(in), -2);
    EXPECT_EQ(ReadInt32(in), 0x0102); // two bytes missing
    EXPECT_EQ(ReadDouble(in), 0.0);
    EXPECT_EQ(ReadByte(in), 0);
}

TEST(StreamPrimitivesTest, TextsRoundTripAndNullEqualsEmpty)
{
    const QByteArray empty = Written([](QIODevice& s) {
        WriteWideString(s, QString());
        WriteWideString(s, QString(""));
        WriteAnsiString(s, QByteArray());
    });
    // A null text and an empty text are both written as a zero length of four bytes, so three
    // texts give 12 zeros.
    EXPECT_EQ(empty, QByteArray(12, '\0'));

    // Wide text is stored as UTF-8 after its byte length: U+00E9 becomes c3a9, so the length is 2.
    EXPECT_EQ(Written([](QIODevice& s) { WriteWideString(s, QString(QChar(0xE9))); }).toHex(),
              QByteArray("02000000c3a9"));

    const QString wide = QString::fromUtf16(u"Ω 1€ \U0001F600");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteWideString(buffer, wide);
    WriteAnsiString(buffer, QByteArray("ansi\xB0"));
    WriteWideString(buffer, QString());
    buffer.seek(0);
    EXPECT_EQ(ReadWideString(buffer), wide);
    EXPECT_EQ(ReadAnsiString(buffer), QByteArray("ansi\xB0"));
    const QString back = ReadWideString(buffer);
    EXPECT_FALSE(back.isNull());
    // An empty wide text reads back empty but not null.
    EXPECT_TRUE(back.isEmpty());
    EXPECT_FALSE(IsStreamDamaged(buffer));
}

TEST(StreamPrimitivesTest, DamagedLengthsStopAtTheDataAndMarkTheStream)
{
    // Negative lengths, and lengths beyond the three bytes present, must not read past the data.
    for (int32_t n : {-1, -2147483647 - 1, 1000, 2147483647}) {
        ReadBuffer in(Le32(n) + QByteArray("abc"));
        const QByteArray text = ReadAnsiString(in);
        EXPECT_TRUE(IsStreamDamaged(in)) << n;
        EXPECT_LE(text.size(), 3) << n;
        EXPECT_FALSE(text.isNull());
    }
    ReadBuffer in(Le32(5) + QByteArray("ab"));
    // A length of 5 over two bytes yields those two bytes and marks the damage.
    EXPECT_EQ(ReadWideString(in), QString("ab"));
    EXPECT_TRUE(IsStreamDamaged(in));
}

TEST(StreamPrimitivesTest, CountsAreBoundedByTheBytesLeft)
{
    ReadBuffer in(QByteArray(40, '\0'));
    // 10 items of 4 bytes fill the 40 bytes exactly; 11 would need 44.
    EXPECT_TRUE(CheckCount(in, 10, 4));
    EXPECT_FALSE(IsStreamDamaged(in));
    EXPECT_FALSE(CheckCount(in, 11, 4));
    EXPECT_TRUE(IsStreamDamaged(in));
    ClearStreamDamaged(in);
    // A negative count is refused whatever the item size.
    EXPECT_FALSE(CheckCount(in, -1, 1));
    EXPECT_TRUE(IsStreamDamaged(in));
}

TEST(XmlWriterTest, ElementsAndEscapes)
{
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlInt(s, "Count", -3); }),
              QByteArray("<Count>-3</Count>\n"));
    // The five XML special characters are escaped; tab and CR are kept as they are.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlText(s, "T", QByteArray("a<b&\"c\"'>\t\r")); }),
              QByteArray("<T>a&lt;b&amp;&quot;c&quot;&apos;&gt;\t\r</T>\n"));
    // A null text writes no element at all, while an empty wide text writes an empty one.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlText(s, "T", QByteArray()); }), QByteArray());
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlWideText(s, "T", QString()); }), QByteArray());
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlWideText(s, "T", QString("")); }),
              QByteArray("<T></T>\n"));
    // An empty tag is written only when its flag is nonzero.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlEmptyTag(s, "B", 1); WriteXmlEmptyTag(s, "I", 0); }),
              QByteArray("<B/>\n"));
}

TEST(XmlWriterTest, StyleWordsAndLineBreaks)
{
    const QString styled = QString("A") + QChar(27) + QChar(2) + "x\ny";
    // ESC followed by a style word becomes a Style element, and each newline becomes a br element.
    EXPECT_EQ(Written([&](QIODevice& s) { WriteXmlWideText(s, "Text", styled); }),
              QByteArray("<Text>A<Style>2</Style>\nx<br/>\ny</Text>\n"));
    // A style word above 127 is written as the signed byte it is.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlEscaped(s, QByteArray("\x1b\xff")); }),
              QByteArray("<Style>-1</Style>\n"));
    // An ESC at the end has no style word after it: nothing is read past the text.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlEscaped(s, QByteArray("ab\x1b")); }), QByteArray("ab"));
    // A wide text is written as UTF-8: Ω becomes CE A9.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlWideText(s, "T", QString::fromUtf16(u"Ω")); }),
              QByteArray("<T>\xCE\xA9</T>\n"));
}

TEST(XmlWriterTest, OutputIsUtf8ThatXml10Accepts)
{
    const auto wide = [](const QString& text) {
        return Written([&](QIODevice& s) { WriteXmlWideText(s, "T", text); });
    };
    const auto narrow = [](const QByteArray& text) {
        return Written([&](QIODevice& s) { WriteXmlEscaped(s, text); });
    };
    // Each character that XML 1.0 rejects is replaced by these three bytes; DEL (0x7F) is allowed
    // and kept.
    const QByteArray r = "\xEF\xBF\xBD"; // U+FFFD
    // Controls other than TAB, LF and CR, U+FFFE and U+FFFF.
    EXPECT_EQ(wide(QString(QChar(0x01)) + QChar(0x0B) + QChar(0x1F) + QChar(0x7F) + QChar(0xFFFE)
                   + QChar(0xFFFF)),
              "<T>" + r + r + r + "\x7F" + r + r + "</T>\n");
    // A character beyond the BMP as one 4-byte sequence; a lone half of one,
    // high or low, at the end or before another character, is no character.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(wide(emoji + emoji), "<T>\xF0\x9F\x98\x80\xF0\x9F\x98\x80</T>\n");
    // D83D followed by a is lone, and the second DE00 has no high half before it; each lone half
    // becomes one replacement.
    EXPECT_EQ(wide(QString(QChar(0xD83D)) + 'a' + QChar(0xDE00) + QChar(0xDE00) + QChar(0xD83D)),
              "<T>" + r + "a" + r + r + r + "</T>\n");
    // Narrow texts: the stored halves, and real 4-byte UTF-8, give the same
    // bytes; bytes that are no UTF-8 become one U+FFFD a malformed run.
    EXPECT_EQ(narrow(EncodeUtf8(emoji) + "\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // \xC0 can start no sequence and \xAF cannot start one, so that pair yields two replacements.
    // A truncated \xE2\x82, or a sequence beyond U+10FFFF, yields one.
    EXPECT_EQ(narrow("a\xFF"
                     "b\x80"
                     "c\xC0\xAF"
                     "d\xE2\x82"
                     "e\xF4\x90\x80\x80"
                     "f\xE2\x82"),
              "a" + r + "b" + r + "c" + r + r + "d" + r + "e" + r + "f" + r);
    // A NUL still ends the text, wherever it falls.
    EXPECT_EQ(narrow(QByteArray("\xE2\x00x", 3)), r);
    // Ordinary UTF-8, escapes and styles stay as they were.
    EXPECT_EQ(narrow("\xC4\x8C\xE2\x82\xAC<\x1b\x02\t\r"),
              "\xC4\x8C\xE2\x82\xAC&lt;<Style>2</Style>\n\t\r");
}

TEST(XmlWriterTest, DoublesUseTheGeneralFormat)
{
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlDouble(s, "V", 12.5); }), QByteArray("<V>12.5</V>\n"));
    // 123456 is written with five significant digits and an upper-case E: 1.2346E5.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlDouble(s, "V", 123456.0); }),
              QByteArray("<V>1.2346E5</V>\n"));
    // 0.1 × 3 is 0.30000000000000004 as a double; the limited precision prints it as 0.3.
    EXPECT_EQ(Written([](QIODevice& s) { WriteXmlDouble(s, "V", 0.1 * 3); }), QByteArray("<V>0.3</V>\n"));
}
