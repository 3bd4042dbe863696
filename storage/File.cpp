#include "storage/File.h"

#include "platform/NumberText.h"
#include "storage/Utf8.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariant>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* DamagedProperty = "quillfenStreamDamaged";
using ContainerLayout::HeaderSize;
using ContainerLayout::SectionSlots;

template <typename T>
T ReadLittle(QIODevice& stream)
{
    unsigned char bytes[sizeof(T)] = {};
    stream.read(reinterpret_cast<char*>(bytes), sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

template <typename T>
void WriteLittle(QIODevice& stream, T value)
{
    unsigned char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    stream.write(reinterpret_cast<const char*>(bytes), sizeof(T));
}

void Put(QIODevice& out, const char* text) { out.write(text, static_cast<qint64>(std::strlen(text))); }

// --- What an XML 1.0 document may hold ---------------------------------------
// Every XML file the program writes must open in any XML reader: characters
// XML 1.0 forbids (most controls, lone surrogates, U+FFFE, U+FFFF) and bytes
// that are no UTF-8 become U+FFFD.
constexpr char ReplacementCharacter[] = "\xEF\xBF\xBD";

constexpr bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr char StyleEscape = '\x1b';

struct XmlEscape
{
    char byte;
    const char* written;
};
constexpr std::array<XmlEscape, 6> XmlEscapes{{
    {'\n', "<br/>\n"},
    {'"', "&quot;"},
    {'&', "&amp;"},
    {'\'', "&apos;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
}};

const char* XmlEscapeOf(char c)
{
    for (const XmlEscape& escape : XmlEscapes)
        if (escape.byte == c)
            return escape.written;
    return nullptr;
}

QByteArray FourByteUtf8(char32_t code)
{
    QByteArray bytes(4, Qt::Uninitialized);
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    return bytes;
}
} // namespace

bool HasSections(const ContainerHeader& header)
{
    return header[0] == Tag::QFS3 || header[0] == Tag::QFS4;
}

std::optional<qint64> SectionOffset(const ContainerHeader& header, int32_t tag)
{
    for (int k = 0; k < SectionSlots; ++k)
        if (header[2 + 2 * k] == tag)
            return static_cast<uint32_t>(header[3 + 2 * k]);
    return std::nullopt;
}

bool IsContainerHeaderCut(const ContainerHeader& header, qint64 fileSize)
{
    return HasSections(header) && fileSize < HeaderSize;
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileDescriptor::Release()
{
    return std::exchange(m_fd, -1);
}

bool FileDescriptor::Close()
{
    return ::close(Release()) == 0 || errno == EINTR;
}

QString OpenFailure::Reason() const
{
    if (folder)
        // In QFile's words, as a folder has always been refused.
        return QCoreApplication::translate("QIODevice", "file to open is a directory");
    if (notRegular)
        return QStringLiteral("not a regular file");
    return qt_error_string(error);
}

FileDescriptor OpenRegularFileForReading(const QString& path, OpenFailure* failure)
{
    OpenFailure refused;
    // Without waiting, the descriptor tells what the name leads to before
    // anything is read, and what it is cannot change under us afterwards.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &status) != 0)
        refused.error = errno;
    else if (S_ISDIR(status.st_mode))
        refused.folder = true;
    else if (!S_ISREG(status.st_mode))
        refused.notRegular = true;
    else
        // Reads of a regular file never wait; the rest is an ordinary descriptor.
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if (refused.error == 0 && !refused.folder && !refused.notRegular)
        return fd;
    if (failure)
        *failure = refused;
    return {};
}

EFOpenError::EFOpenError(const QString& fileName, const QString& reason, bool notRegularFile)
    : std::runtime_error("cannot open file " + fileName.toStdString())
    , m_fileName(fileName)
    , m_reason(reason)
    , m_notRegularFile(notRegularFile)
{}

QString SavedFilePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // A dangling link is still saved through: the new file lands at its target.
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.symLinkTarget() : target;
}

void SyncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(SavedFilePath(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A folder that cannot be synced (some network file systems) leaves the
    // rename as durable as that file system makes it; the save itself is done.
    ::fsync(fd);
    ::close(fd);
}

bool CheckedSaveFile::open(OpenMode mode)
{
    const QByteArray name = QFile::encodeName(fileName());
    struct stat target = {};
    // A missing file is created; a name that does not resolve for any other
    // reason is left to QSaveFile, which says why.
    const bool refused = ::stat(name.constData(), &target) == 0
                             ? ::access(name.constData(), W_OK) != 0
                             : errno == ELOOP;
    if (refused) {
        m_failure = qt_error_string(errno);
        setErrorString(m_failure);
        return false;
    }
    return QSaveFile::open(mode);
}

qint64 CheckedSaveFile::writeData(const char* data, qint64 len)
{
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, len);
    if (written != len)
        Fail();
    return written;
}

void CheckedSaveFile::Fail()
{
    // The first failure is the one the user needs to hear about; errno still
    // holds the system's word for it, where Qt often keeps none.
    if (m_failure.isEmpty())
        m_failure = errno != 0 ? qt_error_string(errno) : errorString();
}

bool CheckedSaveFile::Flush()
{
    errno = 0;
    if (m_failure.isEmpty() && !flush())
        Fail();
    return m_failure.isEmpty();
}

bool CheckedSaveFile::Commit()
{
    if (!Flush()) {
        cancelWriting();
        return false;
    }
    if (!commit()) {
        m_failure = errorString();
        return false;
    }
    SyncFolderOf(fileName());
    return true;
}

bool SaveWholeFile(const QString& path, const std::function<void(QIODevice&)>& write,
                   QString* reason)
{
    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    write(file);
    if (file.Commit())
        return true;
    if (reason)
        *reason = file.Failure();
    return false;
}

// --- FileWriter --------------------------------------------------------------

FileWriter::FileWriter(const QString& fileName, int32_t documentType) : m_file(fileName)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw EFOpenError(fileName, m_file.errorString());
    m_header[0] = Tag::QFS4;
    m_header[1] = documentType;
    // The header is written last; reserve its room now.
    m_file.write(QByteArray(HeaderSize, '\0'));
}

FileWriter::~FileWriter()
{
    if (!m_committed)
        m_file.cancelWriting();
}

bool FileWriter::BeginSection(int32_t tag)
{
    for (int k = 0; k < SectionSlots; ++k) {
        if (m_header[2 + 2 * k] == 0) {
            m_header[2 + 2 * k] = tag;
            m_header[3 + 2 * k] = static_cast<int32_t>(m_file.pos());
            return true;
        }
    }
    return false;
}

QIODevice& FileWriter::GetStream() { return m_file; }

bool FileWriter::Commit()
{
    if (m_committed)
        return true;
    // Written out before the seek, so that a failure keeps its reason.
    if (!m_file.Flush() || !m_file.seek(0))
        return false;
    for (int32_t word : m_header)
        WriteLittle<int32_t>(m_file, word);
    m_committed = m_file.Commit();
    return m_committed;
}

QString FileWriter::ErrorString() const
{
    return m_file.Failure().isEmpty() ? m_file.errorString() : m_file.Failure();
}

// --- FileReader --------------------------------------------------------------

bool ReadOnlyFile::OpenForReading()
{
    OpenFailure failure;
    FileDescriptor fd = OpenRegularFileForReading(fileName(), &failure);
    m_notRegular = failure.notRegular;
    if (!fd.IsOpen()) {
        setErrorString(failure.Reason());
        return false;
    }
    if (!open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    fd.Release();
    m_size = QFile::size();
    return true;
}

qint64 ReadOnlyFile::readData(char* data, qint64 maxSize)
{
    const qint64 read = QFile::readData(data, maxSize);
    if (read < maxSize)
        m_size = std::min(m_size, QFile::size());
    return read;
}

FileReader::FileReader(const QString& fileName) : m_file(fileName)
{
    if (!m_file.OpenForReading())
        throw EFOpenError(fileName, m_file.errorString(), m_file.IsNotRegularFile());
    // Words a short file cannot supply stay 0, so nothing matches by accident.
    for (int32_t& word : m_header)
        word = ReadInt32(m_file);
    ClearStreamDamaged(m_file);
    // Its zero words would read as a container without sections: an empty
    // document that a save would put in the place of what the file held.
    m_headerCut = IsContainerHeaderCut(m_header, m_file.size());
    m_file.seek(std::min<qint64>(HeaderSize, m_file.size()));
}

bool FileReader::IsLegacyFormat() const
{
    return m_header[0] == Tag::QFT || m_header[0] == Tag::QFD || m_header[0] == Tag::QFF;
}

bool FileReader::SeekSection(int32_t tag)
{
    if (!HasSections(m_header))
        return false;
    ClearStreamDamaged(m_file);
    const std::optional<qint64> offset = SectionOffset(m_header, tag);
    if (!offset && !m_headerCut) {
        m_file.seek(std::min<qint64>(HeaderSize, m_file.size()));
        return false;
    }
    if (m_headerCut || *offset > m_file.size()) {
        // A section past the end of the file, or one a cut header may have
        // named: read as an empty, damaged one.
        m_file.seek(m_file.size());
        MarkStreamDamaged(m_file);
        return true;
    }
    m_file.seek(*offset);
    return true;
}

// --- Stream damage -------------------------------------------------------------

void MarkStreamDamaged(QIODevice& stream) { stream.setProperty(DamagedProperty, true); }

bool IsStreamDamaged(const QIODevice& stream) { return stream.property(DamagedProperty).toBool(); }

void ClearStreamDamaged(QIODevice& stream) { stream.setProperty(DamagedProperty, QVariant()); }

qint64 BytesLeft(const QIODevice& stream)
{
    if (stream.isSequential())
        return stream.bytesAvailable();
    return std::max<qint64>(0, stream.size() - stream.pos());
}

bool CheckCount(QIODevice& stream, qint64 count, qint64 minRecordSize)
{
    if (count < 0 || (minRecordSize > 0 && count > BytesLeft(stream) / minRecordSize)) {
        MarkStreamDamaged(stream);
        return false;
    }
    return true;
}

// --- Binary primitives -----------------------------------------------------------

uint8_t ReadByte(QIODevice& stream) { return ReadLittle<uint8_t>(stream); }
int8_t ReadSignedByte(QIODevice& stream) { return static_cast<int8_t>(ReadLittle<uint8_t>(stream)); }
int32_t ReadInt32(QIODevice& stream) { return ReadLittle<int32_t>(stream); }
int16_t ReadInt16(QIODevice& stream) { return ReadLittle<int16_t>(stream); }
uint16_t ReadUInt16(QIODevice& stream) { return ReadLittle<uint16_t>(stream); }

double ReadDouble(QIODevice& stream)
{
    const quint64 bits = ReadLittle<quint64>(stream);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray ReadBytes(QIODevice& stream, qint64 n)
{
    if (n <= 0)
        return QByteArray("");
    const qint64 available = BytesLeft(stream);
    if (n > available) {
        MarkStreamDamaged(stream);
        n = available;
    }
    QByteArray bytes = stream.read(n);
    if (bytes.size() < n)
        MarkStreamDamaged(stream);
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QByteArray ReadAnsiString(QIODevice& stream)
{
    const int32_t n = ReadInt32(stream);
    if (n < 0) {
        MarkStreamDamaged(stream);
        return QByteArray("");
    }
    return ReadBytes(stream, n);
}

QString ReadWideString(QIODevice& stream)
{
    const QByteArray utf8 = ReadAnsiString(stream);
    QString text = DecodeUtf8Text(utf8);
    if (text.isNull())
        text = QString("");
    return text;
}

void WriteByte(QIODevice& stream, uint8_t value) { WriteLittle<uint8_t>(stream, value); }
void WriteInt32(QIODevice& stream, int32_t value) { WriteLittle<int32_t>(stream, value); }
void WriteInt16(QIODevice& stream, int16_t value) { WriteLittle<int16_t>(stream, value); }

void WriteDouble(QIODevice& stream, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittle<quint64>(stream, bits);
}

void WriteAnsiString(QIODevice& stream, const QByteArray& text)
{
    // The length stops at a NUL, as the text's C form would.
    const qsizetype nul = text.indexOf('\0');
    const qsizetype n = nul < 0 ? text.size() : nul;
    WriteInt32(stream, static_cast<int32_t>(n));
    stream.write(text.constData(), n);
}

void WriteWideString(QIODevice& stream, const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    WriteAnsiString(stream, EncodeUtf8(nul < 0 ? text : text.left(nul)));
}

// --- XML -------------------------------------------------------------------------

void WriteXmlOpenTag(QIODevice& out, const char* name)
{
    Put(out, "<");
    Put(out, name);
    Put(out, ">");
}

void WriteXmlCloseTag(QIODevice& out, const char* name)
{
    Put(out, "</");
    Put(out, name);
    Put(out, ">\n");
}

void WriteXmlInt(QIODevice& out, const char* name, int value)
{
    WriteXmlOpenTag(out, name);
    out.write(QByteArray::number(value));
    WriteXmlCloseTag(out, name);
}

void WriteXmlDouble(QIODevice& out, const char* name, double value)
{
    WriteXmlOpenTag(out, name);
    out.write(FloatToStrGeneral(value, 5, 0).toUtf8());
    WriteXmlCloseTag(out, name);
}

void WriteXmlWideText(QIODevice& out, const char* name, const QString& text)
{
    if (text.isNull())
        return;
    WriteXmlOpenTag(out, name);
    WriteXmlEscaped(out, EncodeUtf8(text));
    WriteXmlCloseTag(out, name);
}

void WriteXmlText(QIODevice& out, const char* name, const QByteArray& text)
{
    if (text.isNull())
        return;
    WriteXmlOpenTag(out, name);
    WriteXmlEscaped(out, text);
    WriteXmlCloseTag(out, name);
}

void WriteXmlEmptyTag(QIODevice& out, const char* name, int flag)
{
    if (!flag)
        return;
    Put(out, "<");
    Put(out, name);
    Put(out, "/>\n");
}

void WriteXmlEscaped(QIODevice& out, QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype plain = 0; // first byte not yet written of a run that goes out as it is
    auto writePlain = [&] {
        if (i > plain)
            out.write(text.data() + plain, i - plain);
    };
    // Writes `with` in place of the `length` bytes at i.
    auto replace = [&](qsizetype length, const char* with) {
        writePlain();
        Put(out, with);
        i += length;
        plain = i;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\0')
            break;
        if (c == StyleEscape) {
            // The style word that follows; an ESC at the very end has none.
            if (i + 1 >= n || text[i + 1] == '\0')
                break;
            writePlain();
            WriteXmlInt(out, "Style", static_cast<signed char>(text[i + 1]));
            i += 2;
            plain = i;
            continue;
        }
        if (const char* escape = XmlEscapeOf(c)) {
            replace(1, escape);
            continue;
        }
        const Utf8Character sequence = ReadUtf8Character(text, i);
        if (QChar::isHighSurrogate(sequence.code)) {
            // Stored texts hold a character beyond the BMP as its two UTF-16
            // halves, three bytes each; XML wants the one 4-byte sequence.
            const Utf8Character low = ReadUtf8Character(text, i + sequence.length);
            if (QChar::isLowSurrogate(low.code)) {
                writePlain();
                out.write(FourByteUtf8(QChar::surrogateToUcs4(char16_t(sequence.code),
                                                              char16_t(low.code))));
                i += sequence.length + low.length;
                plain = i;
                continue;
            }
        }
        if (IsXmlChar(sequence.code))
            i += sequence.length;
        else
            replace(sequence.length, ReplacementCharacter);
    }
    writePlain();
}
