/*
 * Packs and unpacks zip archives wholly in memory, with libzip working on buffer sources in place
 * of files. Ownership decides the order of calls: a source belongs to the archive once opening or
 * adding has succeeded, and to the caller otherwise. pack() throws when the archive cannot be
 * opened or closed, while unpack() leaves out what it cannot read.
 */
#include "tests/support/ziparchive.h"

#include <stdexcept>
#include <zip.h>

namespace ziparchive {

std::string pack(const Entries &entries, bool deflate)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive)
        throw std::runtime_error("cannot make a zip archive");
    // zip_close() gives up the archive's reference to the buffer; this extra one keeps it readable
    // afterwards.
    zip_source_keep(buffer);
    for (const auto &[name, content] : entries) {
        // The bytes are not copied here but read in zip_close(), so entries must live until then.
        zip_source_t *source = zip_source_buffer(archive, content.data(), content.size(), 0);
        // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry.
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close() leaves the archive open, so it has to be discarded.
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("cannot write a zip archive");
    }
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t read = zip_source_read(buffer, bytes.data(), bytes.size());
        bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

Entries unpack(std::string_view archiveBytes)
{
    Entries entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char *name = zip_get_name(archive, index, 0);
        zip_file_t *file = name ? zip_fopen_index(archive, index, 0) : nullptr;
        if (!file)
            continue;
        std::string content;
        char chunk[16384];
        zip_int64_t read = 0;
        // Reading stops once 64 MiB are held, which bounds the memory one entry can take; a longer
        // entry is returned cut.
        while ((read = zip_fread(file, chunk, sizeof chunk)) > 0 && content.size() < (std::size_t(64) << 20))
            content.append(chunk, static_cast<std::size_t>(read));
        zip_fclose(file);
        // A negative count is a read error, such as a wrong checksum, and drops the entry.
        if (read >= 0)
            entries.emplace_back(name, std::move(content));
    }
    zip_discard(archive);
    return entries;
}

} // namespace ziparchive
