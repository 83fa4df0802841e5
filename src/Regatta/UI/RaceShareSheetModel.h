#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class APIClient;
class Clock;
class RegattaStore;

/**
 * The public link sheet of the followed race: the link asked of the server as the sheet shows,
 * copied ("Copié" for 2 s) or sent by mail, and deleted by the race's owner. The link lives in
 * this model alone and only an http or https address with a host ever reaches it (the API
 * client's rule). A reply that comes after the sheet closed changes nothing. Main thread only.
 */
class RaceShareSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString url READ urlText NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete CONSTANT)

public:
    static constexpr std::chrono::seconds kCopiedFor{2};
    static inline const QString kPreparingText = QStringLiteral("Préparation du lien…");
    static inline const QString kDeletedText = QStringLiteral("Lien supprimé : il ne donne plus accès à la régate.");
    static inline const QString kDeleteFailedText = QStringLiteral("Suppression impossible.");

    RaceShareSheetModel(RegattaStore &store, APIClient &client, Clock &clock, bool canDelete, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] const std::optional<QUrl> &url() const { return m_url; }
    [[nodiscard]] QString urlText() const;
    [[nodiscard]] QString status() const { return m_status.value_or(QString()); }
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] bool canDelete() const { return m_canDelete; }

    /** Asks the server for the race's link; called as the sheet comes on screen. */
    Q_INVOKABLE void create();
    /** Puts the link's text on the clipboard. */
    Q_INVOKABLE void copy();
    /** Opens a new mail carrying the link, in the desktop's mail program. */
    Q_INVOKABLE void share();
    /** Deletes the race's link; each press sends its own request, the last to end is shown. */
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void changed();

private:
    void setStatus(std::optional<QString> status);

    APIClient &m_client;
    Clock &m_clock;
    const std::optional<QString> m_raceId;
    const QString m_title;
    const bool m_canDelete;
    std::optional<QUrl> m_url;
    std::optional<QString> m_status;
    bool m_copied = false;
    /** Bumped at each copy: only the last one's end clears "Copié". */
    int m_copies = 0;
};
