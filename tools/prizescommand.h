#pragma once

#include <optional>
#include <ostream>
#include <string>

/// `tarvesta-pool prizes`: shows or sets what a pool pays. Without an option it prints the prize table;
/// with one it checks the new table against the pool and writes the pool's settings file, refusing while
/// the program holds the pool. Bad input is one line on the error stream and writes nothing.
namespace prizescommand {

/// The command's arguments as typed: numbers stay text until the command reads them, so that every
/// refusal can quote what was typed.
struct Request {
    std::string folder;
    std::optional<std::string> fee;     ///< --fee AMOUNT
    std::optional<std::string> shares;  ///< --shares P1,P2,...
    std::optional<std::string> amounts; ///< --amounts A1,A2,...
    bool none = false;                  ///< --none: no prize table, the winner takes all
};

/// Runs the command; returns the exit status (0 done, 1 refused or failed).
int run(const Request &request, std::ostream &out, std::ostream &err);

} // namespace prizescommand
