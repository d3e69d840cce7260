#pragma once

#include <string>

namespace CLI {
class App;
}

/// tarvesta-pool publish: the pool page of a pool folder, written without touching the pool.
namespace publishcommand {

struct PublishCommand {
    std::string page;
    std::string folder;
    std::string odds = "auto";
    std::string model = "seed";
};

/// Adds "publish [--odds auto|exact|sampled|none] [--model seed|even] FILE.html DIR" to the tool.
CLI::App *addPublishCommand(CLI::App &app, PublishCommand &command);

/// Reads the pool (also while the program has it open: it writes nothing there and takes no lock), works out
/// the odds as asked, writes the page through the safe writer and says where and how. Bad input is said on
/// standard error and writes nothing. Returns the exit status.
int publish(const PublishCommand &command);

} // namespace publishcommand
