#include "Design/FileDialogs.h"

#include <QtWidgets/QFileDialog>

#include <memory>

namespace FileDialogs {

void openOne(const QString &title, const QString &folder, const QStringList &filters, Done done)
{
    auto *dialog = new QFileDialog(nullptr, title, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(filters);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Ouvrir"));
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

} // namespace FileDialogs
