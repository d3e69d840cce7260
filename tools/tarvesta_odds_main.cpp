// tarvesta-odds: tarvesta-pool's odds command under a name of its own.
//
//   tarvesta-odds [--json | --csv] [--model seed|even] [--samples N] [--random-seed S] [--threads N]
//                 [--how "LAST, FIRST"]... DIR

#include "tools/commands.h"

int main(int argc, char **argv)
{
    return cli::runCommandAlone(cli::oddsCommand, "tarvesta-odds", argc, argv);
}
