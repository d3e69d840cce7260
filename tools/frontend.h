#pragma once

namespace cli {

/// tarvesta-pool: every command as a subcommand, and the older forms `DIR`, `--sample DIR` and
/// `--players N [--rounds R] [--extra-games G] [--seed S] DIR` as before. A bad command line prints what
/// is wrong and the usage, and exits with status 2.
int runPoolTool(int argc, char **argv);

} // namespace cli
