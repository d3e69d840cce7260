/*
 * Turns the argument list into either a text to print or a pool folder, without printing, exiting
 * or touching the disk itself. parseCommandLine sets up the parser, answers help and version
 * first, and leaves the folder to chosenPool. Every refusal goes through one function that throws,
 * so a returned StartOptions comes from an accepted command line.
 */
#include "ui/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString kPoolOption = QStringLiteral("pool");
const QString kUserPoolOption = QStringLiteral("user-pool");

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Runs an office pool on a 64-team tournament. Without arguments the pool is the five "
                       "files beside the "
                       "program; a pool folder that does not exist yet is created with five empty files."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kPoolOption, QStringLiteral("Use the pool in <folder>."), QStringLiteral("folder")});
    parser.addOption({kUserPoolOption, QStringLiteral("Use the pool in the user's data folder (%1).")
                                           .arg(QDir::toNativeSeparators(userPoolFolder()))});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The pool folder, as with --pool."),
                                 QStringLiteral("[folder]"));
}

[[noreturn]] void refuse(const QCommandLineParser &parser, const QString &reason)
{
    throw std::invalid_argument((reason + QLatin1Char('\n') + parser.helpText()).toStdString());
}

// Two folders count as one way of naming the pool, so they need their own test ahead of the count.
// "--pool a b" makes two ways and is refused; no argument makes none and gives an empty result.
QString chosenPool(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    const int ways =
        int(parser.isSet(kPoolOption)) + int(parser.isSet(kUserPoolOption)) + int(!positional.isEmpty());
    if (positional.size() > 1)
        refuse(parser, QStringLiteral("Only one pool folder can be given."));
    if (ways > 1)
        refuse(parser, QStringLiteral("Give the pool folder one way: --pool, --user-pool or a folder."));
    if (parser.isSet(kUserPoolOption))
        return userPoolFolder();
    const QString folder = parser.isSet(kPoolOption) ? parser.value(kPoolOption) : positional.value(0);
    // Without this test, an empty name after --pool would pass for no choice at all and select the
    // executable's folder.
    if (ways == 1 && folder.isEmpty())
        refuse(parser, QStringLiteral("The pool folder's name is empty."));
    return folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

} // namespace

StartOptions parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    // parse only reports errors, whereas process would print them and end the program.
    if (!parser.parse(arguments))
        refuse(parser, parser.errorText());
    StartOptions options;
    // Help wins over version, and either one skips chosenPool, so conflicting folders go
    // unreported then.
    if (parser.isSet(QStringLiteral("help")))
        options.printOnly = parser.helpText();
    else if (parser.isSet(QStringLiteral("version")))
        options.printOnly = QCoreApplication::applicationName() + QLatin1Char(' ') +
                            QCoreApplication::applicationVersion() + QLatin1Char('\n');
    else
        options.poolFolder = chosenPool(parser);
    return options;
}

QString userPoolFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvesta/pool");
}
