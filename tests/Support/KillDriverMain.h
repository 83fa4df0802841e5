#pragma once

// The start of the processes that kill tests run and kill -9: each points the program at the
// given server, reads the account's password from standard input and writes until it is killed.

#include "Core/AppConfig.h"
#include "Core/Keychain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>
#include <cstdio>
#include <iostream>
#include <string>

namespace KillDriver {

/** Runs `body(arguments, password)` in an event loop; `usage` is printed when the arguments are wrong. */
template<class Application, class Body>
int run(int argc, char **argv, const char *applicationName, qsizetype argumentCount, const char *usage, Body body)
{
    Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    Keychain::useServiceForTests(QStringLiteral("com.pelorinlink.app.test.") + QString::number(QCoreApplication::applicationPid()));
    const QStringList arguments = QCoreApplication::arguments();
    std::string password;
    if (arguments.size() != argumentCount || !AppConfig::setBaseURL(arguments[1]) || !std::getline(std::cin, password)) {
        std::fputs(usage, stderr);
        return 2;
    }
    [](Body write, QStringList args, QString secret) -> QCoro::Task<> {
        try {
            co_await write(std::move(args), std::move(secret));
        } catch (...) {
            std::fputs("the driver failed\n", stderr);
            QCoreApplication::exit(1);
        }
    }(body, arguments, QString::fromStdString(password));
    return QCoreApplication::exec();
}

} // namespace KillDriver
