#include "picks/picksfile.h"

#include "picks/textsheet.h"
#include "picks/xlsxsheet.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace picks {

namespace {

constexpr std::streamoff kMaxFileBytes = std::streamoff(256) << 20;

bool looksLikeOldWorkbook(std::string_view bytes)
{
    return bytes.substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

} // namespace

Sheet readPicksFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        throw PicksError("Cannot open " + path + ": " + std::strerror(errno) + ".");
    const std::streamoff size = file.tellg();
    if (size > kMaxFileBytes)
        throw PicksError("The file " + path + " is too large to import (more than 256 MB).");
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw PicksError("Cannot read " + path + ": " + std::strerror(errno) + ".");
    return readPicksBytes(bytes);
}

Sheet readPicksBytes(std::string_view bytes)
{
    if (looksLikeZip(bytes))
        return readXlsxSheet(bytes);
    if (looksLikeOldWorkbook(bytes))
        throw PicksError("The file is an old-style Excel workbook (.xls). Save it from the spreadsheet as an "
                         "Excel workbook (.xlsx) or as CSV UTF-8 and import that.");
    return readDelimitedText(bytes);
}

Sheet readPicksText(std::string_view text)
{
    return readDelimitedText(text);
}

} // namespace picks
