#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The desktop's location privacy settings, opened by starting a known settings program
 * directly (no shell). Where none is installed there is nothing to open and the screen
 * offers no button. Main thread.
 */
namespace LocationSettings {

struct Command
{
    QString program;
    QStringList arguments;
    friend bool operator==(const Command &, const Command &) = default;
};

/** The first known settings program found in `searchPaths` (the PATH when empty), with its location page. */
[[nodiscard]] std::optional<Command> find(const QStringList &searchPaths = {});
/** Starts `command` detached; false when it would not start. */
bool open(const Command &command);

} // namespace LocationSettings
