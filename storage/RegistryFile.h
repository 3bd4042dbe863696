#pragma once
// Registry writes that must not be lost without a word. QSettings, under the
// registry, rewrites its INI file without telling why a write failed; here
// the file is prepared in a private folder and replaced whole through the
// checked save, so a refused write keeps the old file and gives the
// system's reason.

#include "platform/Registry.h"

#include <QString>

#include <functional>

// Opens `key` (backslashes, absolute) of `root`, creating it, and runs
// `write` on it; then saves the key's INI file whole. False, with the reason
// in `reason` when given, when the file could not be read or written: the
// file on disk then stays as it was.
bool SaveRegistryKey(RootKey root, const QString& key, const std::function<void(TRegistry&)>& write,
                     QString* reason = nullptr);
