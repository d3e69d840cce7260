// tarvesta-pool: pools written into folders, players' picks in and out of a pool, scoring, who can still
// win, and the bracket sheets as a PDF. `tarvesta-pool --help` lists the commands.

#include "tools/frontend.h"

int main(int argc, char **argv)
{
    return cli::runPoolTool(argc, argv);
}
