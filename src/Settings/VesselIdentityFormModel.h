#pragma once

#include "Core/VesselIdentity.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtQml/qqml.h>

#include <optional>

class APIClient;

/** One text of the vessel identity page: its label, its hint and how many characters it keeps. */
struct VesselIdentityField
{
    Q_GADGET
    QML_VALUE_TYPE(vesselIdentityField)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString placeholder MEMBER placeholder)
    Q_PROPERTY(int limit MEMBER limit)

public:
    QString label;
    QString placeholder;
    int limit = 0;

    friend bool operator==(const VesselIdentityField &, const VesselIdentityField &) = default;
};

/**
 * The vessel identity page: the six texts read from the vessel's logbook profile when the page
 * opens, edited (each cut to its length) and saved with one button. The saved texts are the
 * server's reply. A read or a save made for one vessel never lands in the page of another.
 * Main thread.
 */
class VesselIdentityFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString vesselId READ vesselId WRITE setVesselId NOTIFY vesselIdChanged)
    /** The page's texts in its order; their contents are read with `text(index)`. */
    Q_PROPERTY(QList<VesselIdentityField> fields READ fields CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY identityChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool hasFeedback READ hasFeedback NOTIFY stateChanged)
    Q_PROPERTY(bool feedbackOk READ feedbackOk NOTIFY stateChanged)
    Q_PROPERTY(QString feedbackText READ feedbackText NOTIFY stateChanged)

public:
    static inline const QString kSavedText =
        QStringLiteral("Identité enregistrée. Elle sera reprise dans les prochains exports du livre de bord.");

    explicit VesselIdentityFormModel(QObject *parent = nullptr);
    VesselIdentityFormModel(APIClient &client, QObject *parent);

    [[nodiscard]] const QString &vesselId() const { return m_vesselId; }
    /** Starts the read for that vessel. */
    void setVesselId(const QString &vesselId);
    [[nodiscard]] static QList<VesselIdentityField> fields();
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const QString &loadError() const { return m_loadError; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasFeedback() const { return m_feedback.has_value(); }
    [[nodiscard]] bool feedbackOk() const { return m_feedback && m_feedback->first; }
    [[nodiscard]] QString feedbackText() const { return m_feedback ? m_feedback->second : QString(); }
    [[nodiscard]] const VesselIdentity &identity() const { return m_identity; }
    [[nodiscard]] const VesselIdentity &saved() const { return m_saved; }
    /** The six texts, each without its blanks at both ends (line breaks kept). */
    [[nodiscard]] VesselIdentity trimmed() const;

    [[nodiscard]] Q_INVOKABLE QString text(int index) const;
    /** Stores the text cut to the field's length, clears the outcome line, and returns what was kept. */
    Q_INVOKABLE QString setText(int index, const QString &text);
    /** Reads the identity again ("Réessayer"). */
    Q_INVOKABLE void load();
    /** Sends the trimmed texts; the reply becomes the page's texts. */
    Q_INVOKABLE void save();

Q_SIGNALS:
    void vesselIdChanged();
    void identityChanged();
    void stateChanged();

private:
    QCoro::Task<> runLoad(QString vesselId, quint64 generation);
    QCoro::Task<> runSave(QString vesselId, VesselIdentity identity, quint64 generation);
    void adopt(const VesselIdentity &identity);

    APIClient &m_client;
    QString m_vesselId;
    VesselIdentity m_identity;
    VesselIdentity m_saved;
    bool m_loading = true;
    QString m_loadError;
    bool m_saving = false;
    std::optional<std::pair<bool, QString>> m_feedback;
    int m_revision = 0;
    /** Bumped when the vessel changes: replies about another vessel are dropped. */
    quint64 m_generation = 0;
};
