#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

/**
 * The program's colour panel: Qt Widgets' colour dialog without opacity, in the colours of the
 * program's theme, shown without blocking. Main thread.
 */
namespace ColorDialog {

/** Called once: the chosen colour, or none when the panel was closed without a choice. */
using Done = std::function<void(const std::optional<QColor> &)>;
/** Shows the panel over `initial` titled `title`; tests install their own. */
using Opener = std::function<void(const QColor &initial, const QString &title, Done)>;

/** Opens the panel (or the installed opener); `done` is called when it closes. */
void open(const QColor &initial, const QString &title, Done done);
/** Replaces the panel by `opener` until it is set back to none (tests answer it). */
void setOpener(Opener opener);

} // namespace ColorDialog
