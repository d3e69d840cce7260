// Picks from .xlsx workbooks: any bytes, read as a zip archive of XML parts. Half of the mutations unpack
// the archive, change one of its parts (mostly the sheet and its shared strings) and pack it again, so that
// inputs get past the archive to the XML and the cells. A workbook that reads must plan an import whose
// accepted rows keep every rule.

#include "picks/xlsxsheet.h"
#include "tests/fuzz/picksverify.h"
#include "tests/support/ziparchive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string_view>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

namespace {

/// Which part to change: the first sheet and the shared strings most of the time, any part otherwise.
std::size_t partToChange(const ziparchive::Entries &entries, std::minstd_rand &random)
{
    if (random() % 4 != 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool cells =
                entries[i].first == "xl/worksheets/sheet1.xml" || entries[i].first == "xl/sharedStrings.xml";
            if (cells && random() % 2 == 0)
                return i;
        }
    }
    return random() % entries.size();
}

std::size_t mutatePart(std::uint8_t *data, std::size_t size, std::size_t maxSize, std::minstd_rand &random)
{
    ziparchive::Entries entries =
        ziparchive::unpack(std::string_view(reinterpret_cast<const char *>(data), size));
    if (entries.empty())
        return 0;
    std::string &part = entries[partToChange(entries, random)].second;
    const std::size_t length = part.size();
    part.resize(length + length / 4 + 64);
    part.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t *>(part.data()), length, part.size()));
    const std::string packed = ziparchive::pack(entries, random() % 2 == 0);
    if (packed.size() > maxSize)
        return 0;
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    std::minstd_rand random(seed);
    if (random() % 2 == 0) {
        if (const std::size_t mutated = mutatePart(data, size, maxSize, random))
            return mutated;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    picks::Sheet sheet;
    try {
        sheet = picks::readXlsxSheet(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const picks::PicksError &) {
        return 0;
    }
    fuzzsupport::verifyPicksImport(sheet, size % 2 == 1);
    return 0;
}
