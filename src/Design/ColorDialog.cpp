/*
 * Sends each request for a colour to the opener that installed() keeps for the whole process, or
 * to a Qt Widgets panel when that opener is empty. setOpener() therefore has to run before the
 * open() it should answer. The panel has no parent and deletes itself on closing.
 */
#include "Design/ColorDialog.h"

#include "Design/FileDialogs.h"
#include "Design/Theme.h"

#include <QtWidgets/QColorDialog>

#include <memory>

namespace ColorDialog {

namespace {

Opener &installed()
{
    static Opener opener;
    return opener;
}

void openPanel(const QColor &initial, const QString &title, Done done)
{
    auto *dialog = new QColorDialog(initial);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setOptions(QColorDialog::DontUseNativeDialog); // opacity stays out: no ShowAlphaChannel
    dialog->setPalette(FileDialogs::widgetPalette(Theme::shared().palette()));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog, [done, answered](const QColor &color) {
        *answered = true;
        done(color);
    });
    // finished comes for an accepted panel too; the flag shared with the handler above keeps it
    // from adding none as a second answer after a colour.
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!std::exchange(*answered, true))
            done(std::nullopt);
    });
    dialog->open();
}

} // namespace

void open(const QColor &initial, const QString &title, Done done)
{
    if (installed())
        installed()(initial, title, std::move(done));
    else
        openPanel(initial, title, std::move(done));
}

void setOpener(Opener opener)
{
    installed() = std::move(opener);
}

} // namespace ColorDialog
