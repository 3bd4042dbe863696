/*
 * Reads and writes the program settings under one key. ReadProgramSettings runs a fixed list of
 * read steps on a copy of the defaults, and the first ERegistryException ends the loop.
 * WriteProgramSettings passes SaveRegistryKey a callback that writes "Language", the flags in
 * WrittenFlags, "Grid", then the icon flags. Each FlagValue pairs a value name with a pointer to a
 * bool member, so one loop writes every flag.
 */
#include "revisionlist/ProgramSettings.h"

#include "language/Language.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "storage/RegistryFile.h"

#include <functional>

namespace {
const QString ProgramKey = QStringLiteral("\\Software\\Quillfen2");
constexpr double DefaultGrid = 1.0;

struct FlagValue
{
    const char* name;
    bool ProgramSettings::*flag;
};

// Each step reads one value; the reading order is the order users' stored
// settings were written in, and the first failure stops it.
using ReadStep = std::function<void(TRegistry&, ProgramSettings&)>;

// Any nonzero integer reads as true. A missing value makes ReadInteger throw, which stops the
// remaining steps.
ReadStep Flag(const char* name, bool ProgramSettings::*flag)
{
    return [name, flag](TRegistry& reg, ProgramSettings& s) { s.*flag = reg.ReadInteger(name) != 0; };
}

const FlagValue WrittenFlags[] = {
    {"FieldNumber", &ProgramSettings::fieldNumber}, {"EraseCell", &ProgramSettings::eraseCell},
    {"AutoFill", &ProgramSettings::autoFill},       {"GroupFolder", &ProgramSettings::groupFolder},
    {"Backup", &ProgramSettings::backup},
};
const FlagValue IconFlags[] = {
    {"ShowIcon1", &ProgramSettings::showIcon1},
    {"ShowIcon2", &ProgramSettings::showIcon2},
    {"ShowIcon3", &ProgramSettings::showIcon3},
};
} // namespace

ProgramSettings ReadProgramSettings(const ProgramSettings& defaults)
{
    // The order here is the order a step's failure cuts off. For example, a missing "Grid" leaves
    // grid, all three icon flags and the later flags at their defaults.
    const ReadStep steps[] = {
        Flag("FieldNumber", &ProgramSettings::fieldNumber),
        Flag("EraseCell", &ProgramSettings::eraseCell),
        [](TRegistry& reg, ProgramSettings& s) { s.grid = FloatToStr(reg.ReadFloat("Grid")); },
        Flag("ShowIcon1", &ProgramSettings::showIcon1),
        Flag("ShowIcon2", &ProgramSettings::showIcon2),
        Flag("ShowIcon3", &ProgramSettings::showIcon3),
        Flag("AutoFill", &ProgramSettings::autoFill),
        Flag("GroupFolder", &ProgramSettings::groupFolder),
        Flag("Backup", &ProgramSettings::backup),
        [](TRegistry& reg, ProgramSettings& s) {
            const int language = reg.ReadInteger("Language");
            // Any other number leaves the default language in place.
            if (language == Language::English || language == Language::Czech)
                s.language = language;
        },
    };
    ProgramSettings settings = defaults;
    try {
        TRegistry reg;
        // With canCreate true, a missing key is made rather than reported. Only a failed open
        // returns the defaults untouched.
        if (!reg.OpenKey(ProgramKey, true))
            return settings;
        for (const ReadStep& step : steps)
            step(reg, settings);
    } catch (const ERegistryException&) {
        // The value that failed and the later ones keep their defaults.
    }
    return settings;
}

bool WriteProgramSettings(const ProgramSettings& settings, QString* reason)
{
    return SaveRegistryKey(
        RootKey::CurrentUser, ProgramKey,
        [&](TRegistry& reg) {
            // NoLanguage (-1) means none chosen, so no "Language" value is written.
            if (settings.language != ProgramSettings::NoLanguage)
                reg.WriteInteger("Language", settings.language);
            for (const FlagValue& v : WrittenFlags)
                reg.WriteInteger(v.name, settings.*(v.flag) ? 1 : 0);
            double grid = DefaultGrid;
            // A grid text such as "abc" fails to parse, and 1.0 is written instead.
            if (!TryStrToFloat(settings.grid, grid))
                grid = DefaultGrid;
            reg.WriteFloat("Grid", grid);
            for (const FlagValue& v : IconFlags)
                reg.WriteInteger(v.name, settings.*(v.flag) ? 1 : 0);
        },
        reason);
}
