#pragma once

#include <QString>
#include <QStringList>

/// Where the program finds its pool, as its command line says:
///
///   tarvesta                  the folder of the executable
///   tarvesta DIR              the folder DIR
///   tarvesta --pool DIR       the same
///   tarvesta --user-pool      the user's data folder, $XDG_DATA_HOME/tarvesta/pool (what the menu entry
///   runs)
struct StartOptions {
    /// Empty for the executable's folder.
    QString poolFolder;
    /// --help or --version: the text to print, and nothing to start.
    QString printOnly;
};

/// Reads the program's arguments (the program's name first); a bad command line fails with a
/// std::invalid_argument whose message says what is wrong and how the program is used.
StartOptions parseCommandLine(const QStringList &arguments);

/// The pool of the user's data folder: $XDG_DATA_HOME/tarvesta/pool, by default ~/.local/share/tarvesta/pool.
QString userPoolFolder();
