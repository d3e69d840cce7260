// tarvesta-sheetspdf: tarvesta-pool's sheets command under a name of its own.
//
//   tarvesta-sheetspdf DIR OUT.pdf [master | players]

#include "tools/commands.h"

int main(int argc, char **argv)
{
    return cli::runCommandAlone(cli::sheetsCommand, "tarvesta-sheetspdf", argc, argv);
}
