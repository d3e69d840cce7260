// fuzz_seeds DIR: writes seed table files for fuzz_tablefile into DIR: each of the five tables empty and
// holding a small scored pool, with 512-byte pages so that the fuzzer's inputs stay small.

#include "pool/pool.h"
#include "pool/poolfiles.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"

#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

void run(const std::string &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    if (!ok)
        throw std::runtime_error(path + ": " + message);
}

/// Scores the generated players, so that their team lists are filled as in a pool in use.
void score(const std::string &folder)
{
    pool::Pool scored;
    scored.openTables(folder, pool::Access::ReadWrite);
    scoring::calcPoints(scored, scoring::Scope::All);
    scored.close();
}

/// Copies the five files of a folder into `out` with small pages, named "<stem>-<file>".
void copySmall(const std::string &folder, const std::string &stem, const fs::path &out)
{
    for (const pool::TableDef *def : pool::poolTableDefs()) {
        const fs::path target = out / (stem + "-" + def->fileName);
        fs::copy_file(pool::Pool::filePath(folder, *def), target, fs::copy_options::overwrite_existing);
        run(target.string(), "PRAGMA page_size = 512; VACUUM;");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out);
        const fs::path work = out / "fuzz-seeds-work";
        fs::remove_all(work);
        fs::create_directories(work / "empty");
        fs::create_directories(work / "pool");
        pool::createMissingPoolFiles((work / "empty").string());
        copySmall((work / "empty").string(), "empty", out);

        poolgen::writePool(poolgen::generatePool({.players = 3}), (work / "pool").string());
        score((work / "pool").string());
        copySmall((work / "pool").string(), "pool", out);
        fs::remove_all(work);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
