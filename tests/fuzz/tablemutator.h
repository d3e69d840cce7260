#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

/// Changes a table file the way SQL can: a value of any type or size, rows added or removed, format
/// version and marker, columns added, dropped, renamed or redeclared, keys and constraints, triggers, views,
/// other tables and indexes. The change is chosen by `seed`. Returns the new size, or 0 when the bytes are
/// not a database it can change or the result would not fit `maxSize`.
std::size_t mutateTableFile(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned int seed);

} // namespace fuzzsupport
