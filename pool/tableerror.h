#pragma once

#include <stdexcept>

namespace pool {

/// An error of the table store or its files; its text is shown to the user as it stands.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pool
