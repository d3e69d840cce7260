// The table files as untrusted input: the input bytes are a table file, opened as each of the five tables
// in turn. A file that opens is read field by field, changed as the program might change it, saved and
// opened again, and must then hold exactly what was saved; a save that fails must leave the file as it
// was. A crash, a sanitizer report, an exception other than pool::TableError or a broken promise of the
// store is a finding.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/fuzz/scratchfolder.h"
#include "tests/fuzz/tablemutator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using pool::Table;
using pool::TableDef;
using pool::Value;

namespace {

using Rows = std::vector<std::vector<Value>>;

[[noreturn]] void finding(const TableDef &def, const std::string &what)
{
    std::fprintf(stderr, "fuzz_tablefile: %s: %s\n", def.name.c_str(), what.c_str());
    std::abort();
}

void writeBytes(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

/// Every record in index order, the pending one included.
Rows recordsOf(const Table &table)
{
    Rows rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        std::vector<Value> values;
        for (int field = 0; field < table.fieldCount(); ++field)
            values.push_back(table.valueAt(row, field));
        rows.push_back(std::move(values));
    }
    return rows;
}

/// Reads every field of every record through the calls the program's windows and reports use.
void readEveryField(Table &table)
{
    for (table.first(); !table.eof(); table.next()) {
        for (int field = 0; field < table.fieldCount(); ++field) {
            (void)table.value(field);
            (void)table.text(field);
            if (table.field(field).type == pool::FieldType::Integer)
                (void)table.number(field);
        }
    }
    for (int index = 0; index < static_cast<int>(table.definition().indexes.size()); ++index)
        table.setIndex(index);
    if (!table.definition().indexes.empty())
        table.setIndex(0);
}

/// A text or number for a field, made from the input's hash: multi-byte characters, commas and lengths
/// around the field's size.
void changeField(Table &table, std::uint64_t choice)
{
    const int field = static_cast<int>(choice % static_cast<std::uint64_t>(table.fieldCount()));
    if (table.field(field).type == pool::FieldType::Integer) {
        table.setNumber(field, table.number(field) ^ static_cast<std::int32_t>(choice >> 16));
        return;
    }
    const int length = std::max(0, table.field(field).size - 32 + static_cast<int>((choice >> 8) % 64));
    std::string text = table.text((field + 1) % table.fieldCount());
    while (text.size() < static_cast<std::size_t>(length))
        text += (choice >> 20) % 2 ? "\xC3\xA9," : " x";
    table.setText(field, text);
}

/// Does one of the things the program does to a table, chosen by the input.
void changeSomething(Table &table, std::uint64_t choice)
{
    const int records = table.recordCount();
    const int row = records > 0 ? static_cast<int>((choice >> 4) % static_cast<std::uint64_t>(records)) : 0;
    switch (choice % 4) {
    case 0:
        return;
    case 1:
        table.moveTo(row);
        table.edit();
        changeField(table, choice >> 12);
        table.post();
        return;
    case 2:
        if (table.definition().singleRecord && records > 0)
            return;
        table.append();
        changeField(table, choice >> 12);
        table.post();
        return;
    default:
        if (records > 0) {
            table.moveTo(row);
            table.remove();
        }
    }
}

/// The records a fresh table finds in the file, or a finding when it cannot open it.
Rows reopened(const TableDef &def, const std::string &path, const char *when)
{
    Table table(def);
    table.setFileName(path);
    try {
        table.open();
    } catch (const pool::TableError &error) {
        finding(def, std::string("the file does not open ") + when + ": " + error.what());
    }
    return recordsOf(table);
}

void expectFileHolds(const TableDef &def, const std::string &path, const Rows &expected, const char *when)
{
    if (reopened(def, path, when) != expected)
        finding(def, std::string("the file holds other records ") + when);
}

/// Gives the file another modification time, so that the next save cannot trust its rows to be ours and
/// rewrites them all.
void touch(const std::string &path)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

/// Saves; a save that fails must leave what the file held before.
bool saveOrKeep(Table &table, const std::string &path, const Rows &before)
{
    try {
        table.SaveTable();
        return true;
    } catch (const pool::TableError &) {
        expectFileHolds(table.definition(), path, before, "after a failed save");
        return false;
    }
}

void checkAsTable(const TableDef &def, const std::uint8_t *data, std::size_t size, std::uint64_t choice)
{
    fuzzsupport::clearScratchFolder();
    const std::string path = fuzzsupport::scratchFolder() + "/" + def.fileName;
    writeBytes(path, data, size);
    Table table(def);
    table.setFileName(path);
    try {
        table.open();
    } catch (const pool::TableError &) {
        return;
    }
    readEveryField(table);
    const Rows loaded = recordsOf(table);
    changeSomething(table, choice);
    const Rows changed = recordsOf(table);
    if (!saveOrKeep(table, path, loaded))
        return;
    expectFileHolds(def, path, changed, "after a save");
    touch(path);
    if (!saveOrKeep(table, path, changed))
        return;
    expectFileHolds(def, path, changed, "after a save that rewrote every row");
    table.close();
}

std::uint64_t hashOf(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint64_t choice = hashOf(data, size);
    for (const TableDef *def : pool::poolTableDefs())
        checkAsTable(*def, data, size, choice);
    return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

/// Half the mutations change the database the way SQL can (values, rows, columns, schema objects), so the
/// fuzzer gets past the file's structure; the other half flip bytes.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    if (seed % 2 == 0) {
        if (const std::size_t changed = fuzzsupport::mutateTableFile(data, size, maxSize, seed))
            return changed;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
