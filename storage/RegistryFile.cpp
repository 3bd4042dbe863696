/*
 * Saves one registry key without touching the real INI file until the end. The current file is
 * copied into a private temporary folder, TRegistry writes the key there, and the result replaces
 * the target whole through SaveWholeFile. Any failed step returns false with its reason and leaves
 * the target as it was.
 */
#include "storage/RegistryFile.h"

#include "storage/File.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Gives every failure path a single return: it sets the reason only when a place for it was given.
bool Fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

// The whole of a file that is there; a file that is there but cannot be read
// fails, so that its values are never replaced by only the ones written now.
bool ReadExisting(const QString& path, QByteArray& bytes, QString* reason)
{
    // A file that is not there is no failure: the bytes stay empty, so staging starts from an
    // empty file.
    if (!QFileInfo(path).exists())
        return true;
    ReadOnlyFile file(path);
    if (!file.OpenForReading())
        return Fail(reason, file.errorString());
    bytes = file.readAll();
    return true;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveWholeFile(
        path, [&](QIODevice& out) { out.write(bytes); }, reason);
}

} // namespace

bool SaveRegistryKey(RootKey root, const QString& key, const std::function<void(TRegistry&)>& write,
                     QString* reason)
{
    const QString name = RegistryFileName(root, key);
    const QString target = RegistryDirectory() + u'/' + name;
    QTemporaryDir staging;
    if (!staging.isValid())
        return Fail(reason, staging.errorString());
    const QString staged = staging.filePath(name);
    QByteArray bytes;
    // The staged copy starts as the current file, so values not written now survive the rewrite.
    if (!ReadExisting(target, bytes, reason) || !WriteWhole(staged, bytes, reason))
        return false;
    try {
        // Rooted at the staging folder, the registry reads and writes only the staged copy.
        TRegistry registry(root, staging.path());
        registry.OpenKey(key, true);
        write(registry);
        registry.CloseKey();
    } catch (const ERegistryException& e) {
        return Fail(reason, QString::fromStdString(e.what()));
    }
    QFile result(staged);
    if (!result.open(QIODevice::ReadOnly))
        return Fail(reason, result.errorString());
    bytes = result.readAll();
    // The only step that replaces the target; every earlier return leaves it unchanged.
    return WriteWhole(target, bytes, reason);
}
