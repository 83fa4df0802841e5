#pragma once

#include "Regatta/UI/RaceNotice.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include "Regatta/RaceNoticeLine.h"
#include <QtQml/qqmlregistration.h>

class RegattaStore;

/**
 * The race instructions sheet: the followed race's instructions drawn from their light markup,
 * and for the race's owner a plain-text editor whose text is published through the store's
 * update (the instructions alone), the store's error shown under it while editing. The
 * instructions are read from the store's race state at each change; only the text being edited
 * is kept here. Main thread only.
 */
class RaceInfoSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race screen")
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY changed)
    /** The shown lines. */
    Q_PROPERTY(QList<RaceNoticeLine> lines READ lines NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    /** The store's error while editing; empty otherwise. */
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    static inline const QString kOwnerEmptyText =
        QStringLiteral("Aucune instruction publiée. Cliquez sur « Éditer » pour renseigner le déroulé de la course.");
    static inline const QString kMemberEmptyText = QStringLiteral("Le comité de course n’a pas encore publié d’instructions.");

    RaceInfoSheetModel(RegattaStore &store, bool canEdit, QObject *parent = nullptr);

    [[nodiscard]] bool canEdit() const { return m_canEdit; }
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool hasNotice() const;
    [[nodiscard]] const QList<RaceNoticeLine> &lines() const { return m_lines; }
    [[nodiscard]] QString emptyText() const { return m_canEdit ? kOwnerEmptyText : kMemberEmptyText; }
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool busy() const;

    /** The editor, filled with the instructions as stored. */
    Q_INVOKABLE void startEditing();
    /** Back to reading; nothing is sent and the draft stays. */
    Q_INVOKABLE void cancel();
    /** Publishes the draft trimmed at both ends as the race's instructions; back to reading once accepted. */
    Q_INVOKABLE void publish();
    /** Opens a link of the instructions outside, when it is one the program opens. */
    Q_INVOKABLE bool openLink(const QString &link) const;

    /** The shown lines of `notice` as the QML list the sheets draw. */
    [[nodiscard]] static QList<RaceNoticeLine> shownLines(const QString &notice);

Q_SIGNALS:
    void changed();

private:
    void readNotice();

    RegattaStore &m_store;
    const bool m_canEdit;
    bool m_editing = false;
    QString m_draft;
    std::optional<QString> m_notice;
    QList<RaceNoticeLine> m_lines;
};
