/*
 * Looks for a known settings program and starts it as a process of its own; the Command that
 * `find` returns is ready to hand to `open`.
 */
#include "Instruments/LocationSettings.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

std::optional<LocationSettings::Command> LocationSettings::find(const QStringList &searchPaths)
{
    // The settings programs that have a page of their own for location access.
    static const Command known[] = {{u"gnome-control-center"_s, {u"location"_s}}};
    for (const Command &command : known) {
        const QString path = QStandardPaths::findExecutable(command.program, searchPaths);
        // Carries the full path found, so `open` starts that very file without another search.
        if (!path.isEmpty())
            return Command{path, command.arguments};
    }
    return std::nullopt;
}

bool LocationSettings::open(const Command &command)
{
    return QProcess::startDetached(command.program, command.arguments);
}
