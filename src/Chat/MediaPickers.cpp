/*
 * Opens a file dialog when a source is set and turns the chosen file into a pick. setSource()
 * records the source and calls the dialog, whose answer comes back to closed(); that clears the
 * source and loads the file in a coroutine ending in m_onPick or m_onFailure. The dialog is a
 * function given at construction, so the flow can run with another one than the file dialogs.
 */
#include "Chat/MediaPickers.h"

#include "Chat/MediaError.h"
#include "Core/Async.h"
#include "Design/FileDialogs.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>

std::optional<MediaComposerSource> MediaComposerSources::fromRaw(const QString &raw)
{
    if (raw == u"camera")
        return MediaComposerSource::Camera;
    if (raw == u"library")
        return MediaComposerSource::Library;
    if (raw == u"file")
        return MediaComposerSource::File;
    return std::nullopt;
}

QString MediaComposerSources::raw(MediaComposerSource source)
{
    switch (source) {
    case MediaComposerSource::Camera:
        return QStringLiteral("camera");
    case MediaComposerSource::Library:
        return QStringLiteral("library");
    case MediaComposerSource::File:
        return QStringLiteral("file");
    }
    return {};
}

QStringList MediaComposerSources::fileFilters()
{
    return {QStringLiteral("Photos, vidéos et sons (*.jpg *.jpeg *.png *.heic *.heif *.mp4 *.m4v *.mov *.m4a *.mp3 "
                           "*.wav *.aac *.ogg *.flac)")};
}

QStringList MediaComposerSources::libraryFilters()
{
    return {QStringLiteral("Photos et vidéos (*.jpg *.jpeg *.png *.heic *.heif *.mp4 *.m4v *.mov)")};
}

// An empty dialog falls back to fileDialogs(). An empty onFailure is allowed, being tested before
// its call; onPick is called without a test and must be set.
MediaPickers::MediaPickers(std::function<void(PickerResult)> onPick, std::function<void(QString)> onFailure,
                           Dialog dialog, QObject *parent)
    : QObject(parent)
    , m_onPick(std::move(onPick))
    , m_onFailure(std::move(onFailure))
    , m_dialog(dialog ? std::move(dialog) : fileDialogs())
{
}

QString MediaPickers::sourceText() const
{
    return m_source ? MediaComposerSources::raw(*m_source) : QString();
}

void MediaPickers::setSourceText(const QString &raw)
{
    // Unknown text becomes no source, so it clears the current one without opening a dialog.
    setSource(MediaComposerSources::fromRaw(raw));
}

void MediaPickers::setSource(std::optional<MediaComposerSource> source)
{
    // Setting the source that is already set opens no second dialog.
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    if (!source || *source == MediaComposerSource::Camera)
        return;
    // The dialog may answer after the pickers are gone; the pointer is then null and the answer is
    // dropped.
    const QPointer<MediaPickers> self(this);
    const MediaComposerSource opened = *source;
    m_dialog(opened, [self, opened](const std::optional<QString> &path) {
        if (self)
            self->closed(opened, path);
    });
}

// If the source changes from library to file while the library dialog is open, that dialog's
// answer leaves the file source set, yet its chosen path is still loaded.
void MediaPickers::closed(MediaComposerSource source, const std::optional<QString> &path)
{
    // Closing clears only its own source: another picker set meanwhile stays.
    if (m_source == source) {
        m_source.reset();
        Q_EMIT sourceChanged();
    }
    if (!path)
        return;
    // The pointer and the path are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while captures would end with the temporary lambda.
    Async::spawn([](QPointer<MediaPickers> self, QString file) -> QCoro::Task<> {
        std::optional<PickerResult> pick;
        QString failure;
        try {
            pick = co_await PickerResult::load(file);
        } catch (const MediaError &error) {
            failure = error.message();
        }
        if (!self) {
            if (pick && pick->kind != PickerResult::Kind::Image)
                QFile::remove(pick->path); // the private copy nobody will prepare
            co_return;
        }
        if (pick)
            self->m_onPick(std::move(*pick));
        else if (self->m_onFailure)
            self->m_onFailure(failure);
    }(this, *path));
}

MediaPickers::Dialog MediaPickers::fileDialogs()
{
    return [](MediaComposerSource source, std::function<void(std::optional<QString>)> done) {
        // Only the library narrows the choice to photos and films and names the pictures folder;
        // another source gets the general dialog.
        const bool library = source == MediaComposerSource::Library;
        FileDialogs::openOne(
            library ? QStringLiteral("Choisir une photo ou une vidéo") : QStringLiteral("Choisir un fichier"),
            library ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : QString(),
            library ? MediaComposerSources::libraryFilters() : MediaComposerSources::fileFilters(), std::move(done));
    };
}
