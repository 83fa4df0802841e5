#include "Design/FileDialogs.h"

#include "Design/PLPalette.h"
#include "Design/Theme.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>

#include <memory>

namespace FileDialogs {

namespace {

/** Shows `dialog` without blocking and calls `done` once, with the chosen file or none. */
void runFileDialog(QFileDialog *dialog, Done done)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setPalette(widgetPalette(Theme::shared().palette()));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString &file) {
        *answered = true;
        done(file);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (!std::exchange(*answered, true))
            done(std::nullopt);
    });
    dialog->open();
}

} // namespace

QPalette widgetPalette(const PLPalette &p)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor ink = disabled ? p.inkMuted : p.ink;
        palette.setColor(group, QPalette::Window, p.canvas);
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Base, p.panel);
        palette.setColor(group, QPalette::AlternateBase, p.panelAlt);
        palette.setColor(group, QPalette::Text, ink);
        palette.setColor(group, QPalette::PlaceholderText, p.inkMuted);
        palette.setColor(group, QPalette::Button, p.panelAlt);
        palette.setColor(group, QPalette::ButtonText, ink);
        palette.setColor(group, QPalette::BrightText, p.danger);
        palette.setColor(group, QPalette::Highlight, disabled ? p.line : p.brand);
        palette.setColor(group, QPalette::HighlightedText, p.onBrand);
        palette.setColor(group, QPalette::ToolTipBase, p.panel);
        palette.setColor(group, QPalette::ToolTipText, p.ink);
        palette.setColor(group, QPalette::Link, p.brand);
        palette.setColor(group, QPalette::LinkVisited, p.violet);
        palette.setColor(group, QPalette::Light, p.panel);
        palette.setColor(group, QPalette::Midlight, p.line);
        palette.setColor(group, QPalette::Mid, p.line);
        palette.setColor(group, QPalette::Dark, p.lineStrong);
        palette.setColor(group, QPalette::Shadow, p.canvas);
    }
    return palette;
}

void openOne(const QString &title, const QString &folder, const QStringList &filters, Done done)
{
    auto *dialog = new QFileDialog(nullptr, title, folder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(filters);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Ouvrir"));
    runFileDialog(dialog, std::move(done));
}

QString saveFolder(const QString &documents, const QString &home)
{
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : home;
}

void saveOne(const QString &title, const QString &suggestedName, const QStringList &filters, Done done)
{
    const QString folder =
        saveFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    auto *dialog = new QFileDialog(nullptr, title, QDir(folder).filePath(suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    dialog->selectFile(suggestedName);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    runFileDialog(dialog, std::move(done));
}

} // namespace FileDialogs
