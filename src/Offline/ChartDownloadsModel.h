#pragma once

#include "Engine/ChartRecords.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <set>
#include <optional>

class ChartStore;
class DownloadPolicyModel;
class UiStateSync;

/**
 * The chart downloads list for its view: the catalogue's cards and rows (ChartDownloadRules)
 * as they stand in the chart store, the reason the last download was refused, the archive whose
 * terms sheet is open and the one waiting for the delete confirmation. Rows carry no state of
 * their own: every change of the store builds them again. Main thread only.
 */
class ChartDownloadsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY cardsChanged)
    Q_PROPERTY(QString blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY cardsChanged)
    /** {title, attribution, link} of the archive whose terms sheet is open; empty when none. */
    Q_PROPERTY(QVariantMap termsFor READ termsFor NOTIFY termsForChanged)
    /** The title of the archive waiting for the delete confirmation; "" when none. */
    Q_PROPERTY(QString pendingDelete READ pendingDeleteTitle NOTIFY pendingDeleteChanged)

public:
    /** Over the program's chart store, policy and synced UI state. */
    explicit ChartDownloadsModel(QObject *parent = nullptr);
    ChartDownloadsModel(ChartStore &store, DownloadPolicyModel *policy, UiStateSync *synced, QObject *parent = nullptr);

    [[nodiscard]] QVariantList cards() const { return m_cards; }
    [[nodiscard]] bool empty() const;
    [[nodiscard]] QString blocked() const { return m_blocked; }
    [[nodiscard]] QString lastError() const;
    [[nodiscard]] QVariantMap termsFor() const;
    [[nodiscard]] QString pendingDeleteTitle() const;

    /** When the list comes on screen: the network monitor, the accepted terms pulled, the catalogue fetched. */
    Q_INVOKABLE void load();
    /** The row's download (or resume) button: the terms sheet first when they wait, else the policy, then the download. */
    Q_INVOKABLE void download(const QString &id);
    /** The row's pause button. */
    Q_INVOKABLE void pause(const QString &id);
    /** The row's delete or abandon button: asks for the confirmation. */
    Q_INVOKABLE void requestDelete(const QString &id);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    /** The extract row's delete button: at once. */
    Q_INVOKABLE void deleteExtract(const QString &file);
    /** The row's size, asked once it shows. */
    Q_INVOKABLE void requestSize(const QString &id);
    /** The terms sheet's buttons. */
    Q_INVOKABLE void acceptTerms();
    Q_INVOKABLE void closeTerms();
    Q_INVOKABLE void openTermsPage();

Q_SIGNALS:
    void cardsChanged();
    void blockedChanged();
    void termsForChanged();
    void pendingDeleteChanged();

private:
    [[nodiscard]] const ChartArchive *archive(const QString &id) const;
    [[nodiscard]] std::optional<QUrl> termsPage() const;
    [[nodiscard]] QVariantMap row(const ChartArchive &archive, bool showTitle) const;
    void rebuild();

    QPointer<ChartStore> m_store;
    QPointer<DownloadPolicyModel> m_policy;
    UiStateSync *m_synced = nullptr;
    QVariantList m_cards;
    QString m_blocked;
    std::optional<ChartArchive> m_termsFor;
    std::optional<ChartArchive> m_pendingDelete;
    std::map<QString, qint64> m_sizes;
    std::set<QString> m_asked;
};
