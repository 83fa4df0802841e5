#pragma once

#include "Chat/PickerResult.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

/** Where a medium is picked from. */
enum class MediaComposerSource { Camera, Library, File };

namespace MediaComposerSources {
/** "camera", "library", "file"; anything else gives none. */
[[nodiscard]] std::optional<MediaComposerSource> fromRaw(const QString &raw);
[[nodiscard]] QString raw(MediaComposerSource source);
/** No camera source is offered on this computer. */
inline constexpr bool kCameraAvailable = false;
/** The name filters of the file picker: photos, films and audio files. */
[[nodiscard]] QStringList fileFilters();
/** The photo library's filters: photos and films only. */
[[nodiscard]] QStringList libraryFilters();
} // namespace MediaComposerSources

/**
 * The pickers of a view: setting `source` opens the matching file dialog (the desktop portal's
 * where the platform has one); a chosen file is loaded on a worker and becomes a PickerResult
 * handed to `onPick`, or the French text of why it cannot be used, handed to `onFailure`; the
 * dialog closing, with a pick or not, sets `source` back to none. The camera opens nothing.
 * Main thread.
 */
class MediaPickers : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaPickers)
    QML_UNCREATABLE("Made by the view that picks media.")
    Q_PROPERTY(QString source READ sourceText WRITE setSourceText NOTIFY sourceChanged)

public:
    /** Shows the dialog of a source and calls back once with the chosen file, or none when closed. */
    using Dialog = std::function<void(MediaComposerSource, std::function<void(std::optional<QString>)>)>;

    MediaPickers(std::function<void(PickerResult)> onPick, std::function<void(QString)> onFailure, Dialog dialog = {},
                 QObject *parent = nullptr);

    [[nodiscard]] std::optional<MediaComposerSource> source() const { return m_source; }
    void setSource(std::optional<MediaComposerSource> source);
    [[nodiscard]] QString sourceText() const;
    void setSourceText(const QString &raw);

    /** The portal-backed file dialogs. */
    [[nodiscard]] static Dialog fileDialogs();

Q_SIGNALS:
    void sourceChanged();

private:
    void closed(MediaComposerSource source, const std::optional<QString> &path);

    std::function<void(PickerResult)> m_onPick;
    std::function<void(QString)> m_onFailure;
    Dialog m_dialog;
    std::optional<MediaComposerSource> m_source;
};
