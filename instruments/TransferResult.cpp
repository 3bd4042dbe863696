/*
 * Turns a transfer result into its error-box text in the current language by searching a fixed
 * table that pairs results with string ids. Any result absent from the table, Success among them,
 * yields an empty QString. The caption comes from the same language lookup.
 */
#include "instruments/TransferResult.h"

#include "language/Language.h"
#include "language/StringIds.h"

#include <array>

namespace {

struct ResultText
{
    TransferResult result;
    int stringId;
};

constexpr std::array<ResultText, 5> Texts{{
    {TransferResult::Interrupted, StringId::InterruptedByUser},
    {TransferResult::NotConnected, StringId::InstrumentNotConnected},
    {TransferResult::TransmissionFailed, StringId::TransmissionFailed},
    {TransferResult::NotSupported, StringId::SettingsNotWritable},
    {TransferResult::NoUploadArea, StringId::NoUploadArea},
}};

} // namespace

QString TransferResultText(TransferResult result)
{
    for (const ResultText& t : Texts) {
        if (t.result == result)
            return MainLanguage.GetString(t.stringId);
    }
    return {};
}

QString TransferErrorCaption()
{
    return MainLanguage.GetString(StringId::Error);
}
