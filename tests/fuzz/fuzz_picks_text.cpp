// Picks from CSV and tab-separated text, as files and the clipboard give them: any bytes. Text that reads
// must plan an import whose accepted rows keep every rule, and its rows must survive being written as CSV.

#include "picks/picksfile.h"
#include "tests/fuzz/picksverify.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    picks::Sheet sheet;
    try {
        sheet = picks::readPicksText(text);
    } catch (const picks::PicksError &) {
        return 0;
    }
    fuzzsupport::verifyTextRoundTrip(sheet);
    fuzzsupport::verifyPicksImport(sheet, size % 2 == 1);
    return 0;
}
