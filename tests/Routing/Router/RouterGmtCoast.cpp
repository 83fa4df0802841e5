/*
 * Runs GMT's coast and select modules inside the test process to get shorelines within a box and
 * to tell land from water. Each public function builds a command line, has `gmtRun` execute it
 * with the output sent to a file in a temporary directory, then parses that file's tab-separated
 * lines, longitude first. A module that fails or an output that cannot be opened throws, so
 * neither is mistaken for an empty coast.
 */
#include "RouterGmtCoast.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

#include <gmt.h>

#include <clocale>
#include <stdexcept>
#include <string>

namespace {

/** Runs one GMT module in a session of its own; throws when it fails. */
void gmtRun(const char *module, const QString &arguments)
{
    // GMT reads and writes numbers through the C library, which the tests set to French.
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Under a French locale the decimal sign is a comma, and "47.5" would be misread. The old name
    // was copied into a string first, because this call may overwrite the buffer it came from.
    std::setlocale(LC_NUMERIC, "C");
    // Restores the locale on the throwing paths too.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, numeric.c_str()); });
    // NOEXIT makes GMT return an error instead of ending the whole test process; NOHISTORY keeps
    // one run's arguments from reaching the next.
    void *api = GMT_Create_Session("plk-tests", 2, GMT_SESSION_NOEXIT | GMT_SESSION_NOHISTORY, nullptr);
    if (!api)
        throw std::runtime_error("GMT: no session");
    QByteArray args = arguments.toUtf8();
    const int status = GMT_Call_Module(api, module, GMT_MODULE_CMD, args.data());
    // Comes before the status check, so a failed module does not leak its session.
    GMT_Destroy_Session(api);
    if (status != 0)
        throw std::runtime_error(std::string("GMT ") + module + " failed: " + args.toStdString());
}

QString gmtRegion(double west, double east, double south, double north)
{
    return QStringLiteral("-R%1/%2/%3/%4").arg(west, 0, 'f', 6).arg(east, 0, 'f', 6).arg(south, 0, 'f', 6).arg(north, 0, 'f', 6);
}

} // namespace

namespace RouterGmtCoast {

std::vector<std::vector<Point>> lines(double west, double east, double south, double north)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("coast.txt"));
    gmtRun("coast", gmtRegion(west, east, south, north) + QStringLiteral(" -Df -A0 -W -M ->") + out);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("GMT coast wrote nothing");
    std::vector<std::vector<Point>> result;
    QTextStream in(&file);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        if (line.startsWith(u'>')) {
            result.emplace_back();
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 2 && !result.empty())
            result.back().push_back({fields[0].toDouble(), fields[1].toDouble()});
    }
    // A single point has no edge to measure against.
    std::erase_if(result, [](const std::vector<Point> &l) { return l.size() < 2; });
    return result;
}

std::vector<bool> onLand(const std::vector<Point> &points)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("points.txt"));
    const QString out = dir.filePath(QStringLiteral("land.txt"));
    {
        // The inner scope closes the file, and so flushes the stream, before GMT reads it.
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write GMT's input");
        QTextStream stream(&file);
        // The index travels as a third column. GMT writes only the points it keeps, so a line's
        // position in the output no longer tells which point it was.
        for (size_t i = 0; i < points.size(); ++i)
            stream << QString::number(points[i].lon, 'f', 8) << ' ' << QString::number(points[i].lat, 'f', 8) << ' ' << i
                   << '\n';
    }
    // Keep the points on land and on islands in lakes, skip the sea, the lakes and the ponds.
    gmtRun("select", in + QStringLiteral(" -Ns/k/s/k/s -Df -A0 -Rd ->") + out);
    // Points missing from the output stay false, that is, water.
    std::vector<bool> land(points.size(), false);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("GMT select wrote nothing");
    QTextStream stream(&file);
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3)
            land.at(size_t(fields[2].toLongLong())) = true;
    }
    return land;
}

} // namespace RouterGmtCoast
