#include "Design/FileDialogs.h"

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
