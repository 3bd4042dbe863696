/*
 * Keeps registry-style keys and values in INI files through QSettings: the program's own key under
 * the current user goes to one file in the registry directory, and every other root goes to a file
 * named after that root in a subfolder. TRegistry holds an open key path and maps it to an INI
 * group, with the program key's prefix stripped. Each call recomputes which file that path belongs
 * to and reopens its QSettings when the file changes. Values are stored as text tagged by type,
 * which the reads check: an integer as eight hex digits, a double as its little-endian bytes in
 * hex, and a string bare or tagged. Writes need an open key and sync at once.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

namespace {
// Guards the override that SetRegistryDirectory and RegistryDirectory share.
QMutex dirMutex;
QString& DirectoryOverride()
{
    static QString dir;
    return dir;
}

// Compared without regard to case; its subtree is stored in the program's own file, and its prefix
// is dropped from group names.
const QString ProgramKey = QStringLiteral("Software\\Quillfen2");
// These tags say which type a stored text holds; an untagged text reads as a string.
const QString IntegerPrefix = QStringLiteral("dword:");
const QString StringPrefix = QStringLiteral("sz:");
const QString BinaryPrefix = QStringLiteral("hex:");
// A value every created key holds, so that an empty key still exists.
const QString KeyMarker = QStringLiteral("@@key");

QString RootName(RootKey root)
{
    switch (root) {
    case RootKey::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RootKey::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    // Reached only for a value outside the three enumerators, which falls back to the current
    // user.
    return QStringLiteral("HKEY_CURRENT_USER");
}

// Example: "/Software/X/" becomes "Software\X", so that paths compare and join the same way
// however they were typed.
QString Normalise(QString path)
{
    path.replace(u'/', u'\\');
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

// The separator must follow the key: the key's own path and its subkeys match, but a sibling whose
// name merely begins with the key's name does not.
bool UnderProgramKey(RootKey root, const QString& path)
{
    return root == RootKey::CurrentUser
           && (path.compare(ProgramKey, Qt::CaseInsensitive) == 0
               || path.startsWith(ProgramKey + u'\\', Qt::CaseInsensitive));
}

// The registry's unnamed default value has no INI spelling; .reg files call it @.
QString ValueKey(const QString& name) { return name.isEmpty() ? QStringLiteral("@") : name; }

ERegistryException InvalidDataType(const QString& name)
{
    return ERegistryException("Invalid data type for '" + name.toStdString() + "'");
}

// A key's group of its INI file, entered for as long as the scope lives.
class GroupScope
{
public:
    GroupScope(QSettings& settings, const QString& group) : m_settings(settings) { settings.beginGroup(group); }
    ~GroupScope() { m_settings.endGroup(); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;
    QSettings* operator->() const { return &m_settings; }

private:
    QSettings& m_settings;
};
} // namespace

void SetRegistryDirectory(const QString& dir)
{
    QMutexLocker lock(&dirMutex);
    DirectoryOverride() = dir;
}

QString RegistryDirectory()
{
    QMutexLocker lock(&dirMutex);
    if (!DirectoryOverride().isEmpty())
        return DirectoryOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Keys under the program key share one file; all other keys go to one file per root.
QString RegistryFileName(RootKey root, const QString& key)
{
    return UnderProgramKey(root, Normalise(key))
               ? QStringLiteral("Quillfen2.ini")
               : QStringLiteral("Quillfen2/") + RootName(root) + QStringLiteral(".ini");
}

TRegistry::TRegistry(RootKey root) : m_root(root) {}

TRegistry::TRegistry(RootKey root, const QString& directory) : m_root(root), m_directory(directory)
{}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(RootKey root)
{
    CloseKey();
    m_root = root;
}

// The file is chosen from m_path, so OpenKey and DeleteKey set the path before calling this. When
// the file changes, the old one is synced first so that its pending writes are not lost.
QSettings& TRegistry::Settings()
{
    const QString dir = m_directory.isEmpty() ? RegistryDirectory() : m_directory;
    const QString file = dir + u'/' + RegistryFileName(m_root, m_path);
    if (!m_settings || m_settings->fileName() != file) {
        if (m_settings)
            m_settings->sync();
        QDir().mkpath(QFileInfo(file).absolutePath());
        m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *m_settings;
}

QString TRegistry::Group() const
{
    // Example: the program key plus "\Print" first leaves "\Print" after the prefix is cut;
    // Normalise then drops the backslash, giving the group "Print".
    QString rel = m_path;
    if (UnderProgramKey(m_root, m_path))
        rel = m_path.mid(ProgramKey.size());
    rel = Normalise(rel);
    rel.replace(u'\\', u'/');
    return rel;
}

QString TRegistry::ResolvedPath(const QString& key) const
{
    // A leading backslash, or having no key open, makes the path absolute; otherwise it is taken
    // relative to the open key.
    return key.startsWith(u'\\') || !m_open ? Normalise(key) : Normalise(m_path + u'\\' + key);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    // The previous key is saved here so that a failed open leaves this object as it was.
    const QString previous = m_path;
    const bool wasOpen = m_open;
    m_path = ResolvedPath(key);
    m_open = true;
    const GroupScope group(Settings(), Group());
    const bool hasContent = !group->childKeys().isEmpty() || !group->childGroups().isEmpty();
    if (canCreate) {
        // Only an empty, non-root group gets the marker, since QSettings drops a group that has no
        // entries.
        if (!hasContent && !Group().isEmpty())
            group->setValue(KeyMarker, 1);
        group->sync();
        return true;
    }
    // An existing key has values, subkeys, or is the program's own key.
    if (hasContent || group->contains(KeyMarker))
        return true;
    m_path = previous;
    m_open = wasOpen;
    return false;
}

bool TRegistry::KeyExists(const QString& key)
{
    // A separate object is used so that this one's open key and file stay as they are; the leading
    // backslash makes the resolved path absolute.
    TRegistry probe(m_root);
    return probe.OpenKey(u'\\' + ResolvedPath(key), false);
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QString saved = m_path;
    const bool wasOpen = m_open;
    m_path = ResolvedPath(key);
    m_open = true;
    QSettings& s = Settings();
    const QString group = Group();
    bool existed = false;
    // An empty group stands for the whole file, so every entry in it is cleared.
    if (group.isEmpty()) {
        existed = !s.allKeys().isEmpty();
        s.clear();
    } else {
        // Whether the key existed is judged before it is removed, from any entry at any depth.
        existed = !GroupScope(s, group)->allKeys().isEmpty();
        s.remove(group);
    }
    s.sync();
    m_path = saved;
    m_open = wasOpen;
    return existed;
}

void TRegistry::CloseKey()
{
    if (m_settings)
        m_settings->sync();
    m_open = false;
    m_path.clear();
}

bool TRegistry::ValueExists(const QString& name)
{
    return m_open && GroupScope(Settings(), Group())->contains(ValueKey(name));
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (!ValueExists(name))
        return false;
    const GroupScope group(Settings(), Group());
    group->remove(ValueKey(name));
    group->sync();
    return true;
}

QStringList TRegistry::GetValueNames()
{
    QStringList names;
    if (!m_open)
        return names;
    const GroupScope group(Settings(), Group());
    for (const QString& key : group->childKeys()) {
        if (key == KeyMarker)
            continue;
        // The stored "@" is turned back into the empty name of the default value.
        names << (key == QStringLiteral("@") ? QString() : key);
    }
    return names;
}

QString TRegistry::RawValue(const QString& name)
{
    return GroupScope(Settings(), Group())->value(ValueKey(name)).toString();
}

void TRegistry::StoreValue(const QString& name, const QString& raw)
{
    if (!m_open)
        throw ERegistryException("Failed to set data for '" + name.toStdString() + "'");
    const GroupScope group(Settings(), Group());
    group->setValue(ValueKey(name), raw);
    group->sync();
    if (group->status() == QSettings::AccessError)
        throw ERegistryException("Failed to write data for '" + name.toStdString() + "'");
}

int TRegistry::ReadInteger(const QString& name)
{
    if (!ValueExists(name))
        throw InvalidDataType(name);
    const QString raw = RawValue(name);
    bool ok = false;
    // The value is read as unsigned hex and then cast, so "dword:ffffffff" gives -1. Any text
    // without the tag leaves ok false, and the read throws.
    const int value = raw.startsWith(IntegerPrefix)
                          ? static_cast<int>(raw.mid(IntegerPrefix.size()).toUInt(&ok, 16))
                          : 0;
    if (!ok)
        throw InvalidDataType(name);
    return value;
}

bool TRegistry::ReadBool(const QString& name) { return ReadInteger(name) != 0; }

QString TRegistry::ReadString(const QString& name)
{
    if (!ValueExists(name))
        return QString("");
    const QString raw = RawValue(name);
    if (raw.startsWith(IntegerPrefix) || raw.startsWith(BinaryPrefix))
        throw InvalidDataType(name);
    return raw.startsWith(StringPrefix) ? raw.mid(StringPrefix.size()) : raw;
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    // Example: -1 is stored as "dword:ffffffff" and 5 as "dword:00000005".
    StoreValue(name, IntegerPrefix + QStringLiteral("%1").arg(static_cast<uint>(value), 8, 16, QLatin1Char('0')));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const QString& name, const QString& value)
{
    // A text that looks like a tagged value keeps its own tag.
    const bool tagged = value.startsWith(IntegerPrefix) || value.startsWith(StringPrefix)
                        || value.startsWith(BinaryPrefix);
    // Example: "sz:abc" is stored as "sz:sz:abc"; ReadString strips only one tag and returns
    // "sz:abc".
    StoreValue(name, tagged ? StringPrefix + value : value);
}

double TRegistry::ReadFloat(const QString& name)
{
    if (!ValueExists(name))
        throw InvalidDataType(name);
    const QString raw = RawValue(name);
    // Eight bytes must decode from sixteen hex digits; anything else fails the size check below.
    const QByteArray bytes = QByteArray::fromHex(raw.mid(BinaryPrefix.size()).toLatin1());
    double value = 0;
    if (!raw.startsWith(BinaryPrefix) || bytes.size() != static_cast<qsizetype>(sizeof value))
        throw InvalidDataType(name);
    // Little-endian, as the registry holds the double's bytes.
    quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    // memcpy carries the double's bit pattern over unchanged, without reinterpreting the pointer.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(sizeof bits, '\0');
    qToLittleEndian(bits, bytes.data());
    StoreValue(name, BinaryPrefix + QString::fromLatin1(bytes.toHex()));
}
