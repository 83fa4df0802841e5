#pragma once

#include "Chat/ShareLinkSheetModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqml.h>

#include <optional>

class APIClient;
class AuthStore;
class Clock;

/**
 * The "Partage du suivi" pane: the selected vessel's public follow link through the chat's
 * link model (`ShareLinkSheetModel`), with the pane's own texts. A creation or a revocation the
 * server accepted is read back before the buttons come back. The link reaches the clipboard
 * only through `copy()`, and "Lien copié" stays until the next creation begins. A change of
 * vessel drops the fresh link, the copy mark and the operation running. Main thread.
 */
class SharingSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasVessel READ hasVessel NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showsCreated READ showsCreated NOTIFY changed)
    Q_PROPERTY(QString createdText READ createdText NOTIFY changed)
    Q_PROPERTY(QString lastUsedText READ lastUsedText NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(QString linkCaption READ linkCaption NOTIFY changed)
    Q_PROPERTY(QString copyText READ copyText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY changed)
    Q_PROPERTY(QString revokeButtonText READ revokeButtonText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SharingSettingsModel(QObject *parent = nullptr);
    SharingSettingsModel(AuthStore &auth, APIClient &client, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] bool hasVessel() const;
    [[nodiscard]] bool active() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool showsCreated() const;
    /** Day, month, hours and minutes of the creation; empty without one. */
    [[nodiscard]] QString createdText() const;
    /** The last opening, or "jamais ouvert". */
    [[nodiscard]] QString lastUsedText() const;
    /** The absolute address shown (http or https only); empty when there is none. */
    [[nodiscard]] QString linkText() const;
    [[nodiscard]] QString linkCaption() const;
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] QString copyText() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QString mainButtonText() const;
    [[nodiscard]] QString revokeButtonText() const;
    /** A creation or a revocation runs, its read-back included: both buttons wait. */
    [[nodiscard]] bool busy() const { return m_running.has_value(); }
    [[nodiscard]] const ShareLinkSheetModel &link() const { return m_link; }
    /** The link model itself, e.g. to give it a vessel of its own (tests). */
    [[nodiscard]] ShareLinkSheetModel &link() { return m_link; }

    /** Reads the link; called when the pane comes on screen. */
    Q_INVOKABLE void load();
    /** Makes a new link, retiring the one before; no confirmation. */
    Q_INVOKABLE void create();
    /** Retires the link; called once the user confirmed. */
    Q_INVOKABLE void revoke();
    /** Puts the address shown on the clipboard. */
    Q_INVOKABLE void copy();
    /** Opens a new mail holding the invitation text, when the link is active. */
    Q_INVOKABLE void mail();

Q_SIGNALS:
    void changed();

private:
    using Operation = ShareLinkSheetModel::Operation;
    void start(Operation operation);
    void followLink();
    void readBack();
    void forgetVessel();

    ShareLinkSheetModel m_link;
    std::optional<Operation> m_running;
    bool m_readingBack = false;
    bool m_copied = false;
};
