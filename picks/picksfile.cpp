/*
 * Loads a picks file into memory and chooses its reader by the leading bytes. readPicksFile()
 * deals with the disk and passes the bytes to readPicksBytes(), which sends zip archives to the
 * OpenDocument or .xlsx reader, refuses old-style workbooks and takes the rest as delimited text.
 * The file's name matters only for refusing one that is named as a workbook but holds none, which
 * would otherwise be read as text.
 */
#include "picks/picksfile.h"

#include "picks/odssheet.h"
#include "picks/text.h"
#include "picks/textsheet.h"
#include "picks/xlsxsheet.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace picks {

namespace {

// 256 shifted by 20 bits is 268,435,456 bytes; a file of exactly that size is still accepted.
constexpr std::streamoff kMaxFileBytes = std::streamoff(256) << 20;

bool looksLikeOldWorkbook(std::string_view bytes)
{
    return bytes.substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
}

/// The extension of a workbook's file name (".xlsx", ".ods", ...), lower-case; empty for any other name.
std::string workbookExtension(const std::string &path)
{
    // Taking the file name first keeps a dot in a folder's name from counting as the start of an
    // extension.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : foldCase(name.substr(dot));
    for (const char *workbook : {".xlsx", ".xlsm", ".ods", ".xls"}) {
        if (extension == workbook)
            return extension;
    }
    return {};
}

} // namespace

Sheet readPicksFile(const std::string &path)
{
    // With an error_code, a failed lookup gives false instead of throwing, and the open below
    // reports the failure.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw PicksError(path + " is a folder, not a file: choose the picks file itself.");
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        throw PicksError("Cannot open " + path + ": " + std::strerror(errno) + ".");
    const std::streamoff size = file.tellg();
    if (size > kMaxFileBytes)
        throw PicksError("The file " + path + " is too large to import (more than 256 MB).");
    // The file was opened at its end so that tellg() gives the size. A failed tellg() gives -1,
    // which becomes an empty buffer here.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw PicksError("Cannot read " + path + ": " + std::strerror(errno) + ".");
    const std::string extension = workbookExtension(path);
    if (!extension.empty() && !looksLikeZip(bytes) && !looksLikeOldWorkbook(bytes))
        throw PicksError(
            "The file is not a spreadsheet: its name ends in " + extension +
            ", but it does not hold a workbook (it may be another kind of file renamed, or "
            "damaged). Open it in the spreadsheet and save it again as .xlsx, .ods or CSV UTF-8.");
    return readPicksBytes(bytes);
}

Sheet readPicksBytes(std::string_view bytes)
{
    if (looksLikeZip(bytes))
        return looksLikeOpenDocument(bytes) ? readOdsSheet(bytes) : readXlsxSheet(bytes);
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
