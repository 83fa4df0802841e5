#pragma once

#include "Core/Async.h"
#include "Core/ChatMessage.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class APIClient;
class AuthStore;
class Clock;

/**
 * The state of the share link sheet: the vessel's public follow link as the server last
 * described it, its creation, replacement and revocation, and the copy and share actions.
 * Without an explicit vessel it follows the selected vessel: a change of selection drops the
 * link shown and reads the new vessel's, and a reply about the vessel left is not adopted.
 * Only an http(s) address is shown, copied or shared. Main thread.
 */
class ShareLinkSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /** The vessel whose link is managed; undefined: the selected vessel. */
    Q_PROPERTY(QVariant vesselId READ vesselIdValue WRITE setVesselIdValue NOTIFY vesselChanged)
    /** The name in the invitation text; undefined: the selected vessel's. */
    Q_PROPERTY(QVariant vesselName READ vesselNameValue WRITE setVesselNameValue NOTIFY vesselChanged)
    Q_PROPERTY(Display display READ display NOTIFY stateChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString shareURL READ shareURLText NOTIFY stateChanged)
    Q_PROPERTY(QString shareMessage READ shareMessage NOTIFY stateChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY stateChanged)
    Q_PROPERTY(QString lastUsedText READ lastUsedText NOTIFY stateChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    enum class Display { Loading, ActiveLink, NoLink };
    Q_ENUM(Display)
    enum class Operation { Load, Create, Revoke };
    Q_ENUM(Operation)

    static constexpr std::chrono::seconds kCopiedFor{2};

    /** Over the shared account store, client and clock. */
    explicit ShareLinkSheetModel(QObject *parent = nullptr);
    ShareLinkSheetModel(AuthStore &auth, APIClient &client, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] QVariant vesselIdValue() const;
    void setVesselIdValue(const QVariant &value);
    [[nodiscard]] QVariant vesselNameValue() const;
    void setVesselNameValue(const QVariant &value);

    [[nodiscard]] Display display() const;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] const std::optional<ChatShareState> &state() const { return m_state; }
    /** The vessel worked on: the explicit one, else the selected one. */
    [[nodiscard]] std::optional<QString> resolvedVesselId() const;
    /** The public page: the state's path resolved against the server base URL, http(s) only. */
    [[nodiscard]] std::optional<QUrl> shareURL() const;
    [[nodiscard]] QString shareURLText() const;
    /** "Suivez <nom> en direct : <adresse>", empty without an address. */
    [[nodiscard]] QString shareMessage() const;
    [[nodiscard]] QString createdText() const;
    [[nodiscard]] QString lastUsedText() const;
    [[nodiscard]] bool canCreate() const { return !m_isWorking && resolvedVesselId().has_value(); }
    [[nodiscard]] bool copied() const { return m_copied; }
    /** The address of the link made by the last creation here, until a revocation or a change of vessel. */
    [[nodiscard]] const std::optional<QUrl> &freshURL() const { return m_freshURL; }
    /**
     * The link to show beside the state: the fresh one, else the state's path resolved (also on
     * an inactive state), http(s) only.
     */
    [[nodiscard]] std::optional<QUrl> linkURL() const;
    /** The creation or revocation that failed last; none once another starts or the vessel changes. */
    [[nodiscard]] const std::optional<Operation> &failed() const { return m_failed; }

    /** Replaces how a mailto: address is opened (tests); the default hands it to the desktop. */
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    /** Reads the link; called when the sheet comes on screen. */
    Q_INVOKABLE void load();
    /** Issues a new link, retiring any previous one. */
    Q_INVOKABLE void create();
    Q_INVOKABLE void revoke();
    /** Puts the address on the clipboard and shows "Copié" for two seconds. */
    Q_INVOKABLE void copy();
    /** Opens a new mail holding the invitation text. */
    Q_INVOKABLE void share();

Q_SIGNALS:
    void vesselChanged();
    void stateChanged();
    void copiedChanged();
    /** A creation or a revocation the server accepted, for the vessel still worked on. */
    void changed(ShareLinkSheetModel::Operation operation);

private:
    /** Reads, creates or revokes the link of the vessel worked on when it starts. */
    QCoro::Task<> run(Operation operation);
    void followSelection();
    void setState(std::optional<ChatShareState> state);
    void setBusy(bool *flag, bool value);
    void setError(std::optional<QString> text);
    void setCopied(bool value);
    [[nodiscard]] QString vesselNameForText() const;

    AuthStore &m_auth;
    APIClient &m_client;
    Clock &m_clock;
    std::optional<QString> m_explicitVesselId;
    std::optional<QString> m_explicitVesselName;
    std::optional<ChatShareState> m_state;
    bool m_isLoading = true;
    bool m_isWorking = false;
    bool m_started = false;
    std::optional<QString> m_error;
    bool m_copied = false;
    std::optional<QUrl> m_freshURL;
    std::optional<Operation> m_failed;
    std::function<bool(const QUrl &)> m_opener;
    /** Bumped when the vessel worked on changes: a reply about the previous one is dropped. */
    Generation m_vessel;
};
