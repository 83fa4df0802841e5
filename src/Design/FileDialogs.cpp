/*
 * Builds, colours and runs the file panels. openOne() and saveOne() each prepare a parentless
 * panel and hand it to runFileDialog(), which dresses it, adds the shared French labels, shows it
 * and turns its signals into one call of `done`. A save panel is a SavePanel, whose accept() puts
 * replaceQuestion() between the user's choice and Qt's own acceptance. Icons are recoloured by an
 * icon engine that wraps the original icon and works only when pixels are requested, and the
 * widget colours of panel and question both come from widgetPalette().
 */
#include "Design/FileDialogs.h"

#include "Design/PLPalette.h"
#include "Design/Theme.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRgb>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFileIconProvider>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <memory>

namespace FileDialogs {

namespace {

/** Draws another icon's pixmaps in one colour, when they are asked for. */
class TintEngine final : public QIconEngine
{
public:
    TintEngine(QIcon icon, QColor color)
        : m_icon(std::move(icon))
        , m_color(std::move(color))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // ARGB32 keeps the colour channels unmultiplied by alpha, so the loop can replace the
        // colour and copy the alpha as it is; it also makes each scan line an array of QRgb, which
        // the cast below relies on.
        QImage image = m_icon.pixmap(size, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        // each pixel a shade of the one colour by its own lightness, so that the white arrow on
        // a blue disc stays an arrow on a disc
        const float dim = mode == QIcon::Disabled ? 0.45f : 1.0f;
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = line[x];
                // The 0.35 floor keeps black parts visible in the tint. A mid grey of 128 gives
                // 0.35 + 0.65 * 128 / 255, about 0.676, so a red channel of 200 becomes 135; in
                // Disabled mode the factor falls to about 0.304 and the channel to 61.
                const float shade = dim * (0.35f + 0.65f * float(qGray(pixel)) / 255.0f);
                line[x] = qRgba(qRound(float(m_color.red()) * shade), qRound(float(m_color.green()) * shade),
                                qRound(float(m_color.blue()) * shade), qAlpha(pixel));
            }
        }
        return QPixmap::fromImage(std::move(image));
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    // QIcon asks for a clone when a shared icon has to detach; the new engine wraps the same
    // source icon and colour, so nothing is rendered here.
    QIconEngine *clone() const override { return new TintEngine(m_icon, m_color); }

private:
    QIcon m_icon;
    QColor m_color;
};

/** The files' and folders' icons of the panel's model, in one colour. */
class TintedIconProvider final : public QFileIconProvider
{
public:
    explicit TintedIconProvider(QColor color)
        : m_color(std::move(color))
    {
    }

    // Qt picks the icon and only the result is wrapped, so file types are still told apart by
    // shape; a null icon comes back null from tinted().
    QIcon icon(IconType type) const override { return tinted(QFileIconProvider::icon(type), m_color); }
    QIcon icon(const QFileInfo &info) const override { return tinted(QFileIconProvider::icon(info), m_color); }

private:
    QColor m_color;
};

/** Holds a panel's icon provider for as long as the panel and its model live. */
class ProviderHolder final : public QObject
{
public:
    ProviderHolder(QColor color, QObject *parent)
        : QObject(parent)
        , provider(std::move(color))
    {
    }
    // QFileIconProvider is not a QObject and cannot be a child of the panel itself. As a member of
    // this child it is destroyed with the panel, while the panel only holds a plain pointer to it.
    TintedIconProvider provider;
};

/**
 * The save panel: Qt's question before replacing a file is a stock box that keeps the desktop's
 * light colours, so this panel asks its own, dressed in the theme, and takes the file only once
 * "Remplacer" was chosen.
 */
class SavePanel final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // Runs twice for a file that exists: the first pass opens the question and returns with the
    // panel still open, the second, called from the question's handler with m_replacing set, goes
    // straight to Qt's accept(). New names, folders and an empty selection need no question and
    // are left to Qt at once.
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QFileInfo target(chosen.isEmpty() ? QString() : chosen.front());
        if (m_replacing || !target.exists() || target.isDir()) {
            // Cleared before Qt's accept(), which can leave the panel open, for instance to enter
            // a folder; one "Remplacer" must not count for a file chosen later.
            m_replacing = false;
            QFileDialog::accept();
            return;
        }
        QMessageBox *question = replaceQuestion(this, target.filePath(), Theme::shared().theme());
        connect(question, &QMessageBox::finished, this, [this, question] {
            // The role is compared because the result code of a message box with custom buttons is
            // opaque. Closing the box with Escape counts as "Annuler", its escape button.
            if (question->buttonRole(question->clickedButton()) != QMessageBox::AcceptRole)
                return; // back to the files
            m_replacing = true;
            accept();
        });
        question->open();
    }

private:
    bool m_replacing = false;
};

/** Shows `dialog` without blocking and calls `done` once, with the chosen file or none. */
void runFileDialog(QFileDialog *dialog, Done done)
{
    // The panel has no parent to delete it, so closing it must.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dress(dialog, Theme::shared().theme());
    // The Accept label is absent here because it differs: openOne() and savePanel() set their own.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString &file) {
        *answered = true;
        done(file);
    });
    // An accepted panel also emits finished, so the flag decides: already true means a file was
    // reported, while false means closed without a choice, and exchange() marks that as answered
    // too.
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
    // Each group is written out because setColor() with a group changes that group alone; a group
    // left out would keep the application's default colours.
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
        // A selection in a disabled widget takes the line colour, so that it doesn't look active.
        palette.setColor(group, QPalette::Highlight, disabled ? p.line : p.brand);
        palette.setColor(group, QPalette::HighlightedText, p.onBrand);
        palette.setColor(group, QPalette::ToolTipBase, p.panel);
        palette.setColor(group, QPalette::ToolTipText, p.ink);
        palette.setColor(group, QPalette::Link, p.brand);
        palette.setColor(group, QPalette::LinkVisited, p.violet);
        // Styles draw bevels and frames from the roles Light to Shadow, so these follow the theme
        // as well.
        palette.setColor(group, QPalette::Light, p.panel);
        palette.setColor(group, QPalette::Midlight, p.line);
        palette.setColor(group, QPalette::Mid, p.line);
        palette.setColor(group, QPalette::Dark, p.lineStrong);
        palette.setColor(group, QPalette::Shadow, p.canvas);
    }
    return palette;
}

QIcon tinted(const QIcon &icon, const QColor &color)
{
    // Wrapped in an engine, a null icon would no longer report itself as null; returned as it is,
    // a button without an icon stays without one in dress().
    if (icon.isNull())
        return icon;
    // The QIcon takes ownership of the engine.
    return QIcon(new TintEngine(icon, color));
}

void dress(QFileDialog *dialog, PLTheme theme)
{
    const PLPalette palette = PLPalette::resolve(theme);
    if (theme == PLTheme::NightRed) {
        // a panel of the desktop would keep its own colours: night red takes Qt's, dressed below
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // the model is the panel's child made before this one, so it goes first
        auto *holder = new ProviderHolder(palette.ink, dialog);
        dialog->setIconProvider(&holder->provider);
        // Runs after setOption(), since Qt's panel has these buttons as child widgets only once it
        // is the one in use. The search covers the buttons that exist now; one added later would
        // keep its stock icon.
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            button->setIcon(tinted(button->icon(), palette.ink));
    }
    dialog->setPalette(widgetPalette(palette));
}

QMessageBox *replaceQuestion(QWidget *parent, const QString &path, PLTheme theme)
{
    const PLPalette palette = PLPalette::resolve(theme);
    auto *question = new QMessageBox(parent);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks the panel underneath, so the selection can't change while the question is open, but
    // leaves the program's unrelated windows usable.
    question->setWindowModality(Qt::WindowModal);
    question->setWindowTitle(QStringLiteral("Enregistrer"));
    question->setText(QStringLiteral("Le fichier « %1 » existe déjà. Voulez-vous le remplacer ?").arg(QFileInfo(path).fileName()));
    // A file name may contain characters that look like markup; as plain text they are shown
    // literally.
    question->setTextFormat(Qt::PlainText);
    question->setPalette(widgetPalette(palette));
    const int side = question->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, question);
    question->setIconPixmap(
        tinted(question->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, question), palette.warn).pixmap(side, side));
    // AcceptRole is what SavePanel::accept() looks for before it replaces the file.
    question->addButton(QStringLiteral("Remplacer"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("replaceButton"));
    QPushButton *keep = question->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepButton"));
    // Enter and Escape both lead to "Annuler", so replacing a file takes a deliberate choice.
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    return question;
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
    // The folder must exist, not just be named: a documents path that was never created, or that
    // is a plain file, gives `home`.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : home;
}

QFileDialog *savePanel(const QString &title, const QString &folder, const QString &suggestedName, const QStringList &filters)
{
    // QFileDialog accepts a path that ends in a file name: folder "/home/a" and name "b.txt" open
    // the panel in "/home/a" with "b.txt" proposed.
    auto *dialog = new SavePanel(nullptr, title, QDir(folder).filePath(suggestedName));
    // Qt's panel, whose accept() asks the question above; a desktop's own would ask its own
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Without this, Qt's accept() would ask its own question again after "Remplacer".
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that doesn't exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    dialog->selectFile(suggestedName);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    return dialog;
}

void saveOne(const QString &title, const QString &suggestedName, const QStringList &filters, Done done)
{
    // writableLocation() can return a folder that doesn't exist, hence the check in saveFolder().
    const QString folder =
        saveFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    runFileDialog(savePanel(title, folder, suggestedName, filters), std::move(done));
}

} // namespace FileDialogs
