#pragma once

// The command line shared by the tools that sign in to an account server: --server, --email and
// --password-file, the password read from its file, and a failure printed with the tool's name.

#include "Core/APIError.h"
#include "Core/AppConfig.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cstdio>
#include <exception>
#include <optional>

namespace AccountToolOptions {

/** Adds --server, --email and --password-file to `parser`. */
inline void add(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("server"), QStringLiteral("The account server's address."), QStringLiteral("url")});
    parser.addOption({QStringLiteral("email"), QStringLiteral("The account's e-mail."), QStringLiteral("email")});
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("A file holding the password."), QStringLiteral("file")});
}

/**
 * Points the program at the parsed server and gives the password read from its file; none, with
 * the reason printed under the tool's name, when either is missing.
 */
inline std::optional<QString> password(const QCommandLineParser &parser, const char *tool)
{
    QFile file(parser.value(QStringLiteral("password-file")));
    if (!AppConfig::setBaseURL(parser.value(QStringLiteral("server"))) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: a server address and a readable password file are needed\n", tool);
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

/** Prints a failed run's reason under the tool's name and ends the event loop with 1. */
inline void fail(const char *tool, std::exception_ptr error)
{
    std::fprintf(stderr, "%s: %s\n", tool, qPrintable(APIError::describe(error)));
    QCoreApplication::exit(1);
}

} // namespace AccountToolOptions
