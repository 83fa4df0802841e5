#pragma once

#include "Dashboard/DashboardLayout.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class UiStateSync;

/**
 * The signed-in user's dashboard: the layout document in the synced UI state under
 * "pelorin-dashboard-pages-v1:" and the user's id ("anonymous" while nobody is signed in),
 * and the page last looked at in this device's settings under
 * "pelorin-dashboard-active-page-v1:" and the same scope. Every read goes through the lenient
 * reader; a stored text is read and repaired once and its layout kept until the text or the
 * user changes, so repeated reads cost a comparison. When nothing usable is stored the default
 * layout is returned, never written. A stored text that holds no usable layout is copied, as it
 * is, into a file of the aside folder when first read, and `error` says so: the user's next save
 * replaces it only once that copy is written. Main thread only.
 */
class DashboardStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)

public:
    static inline const QString kLayoutKeyPrefix = QStringLiteral("pelorin-dashboard-pages-v1:");
    static inline const QString kActiveKeyPrefix = QStringLiteral("pelorin-dashboard-active-page-v1:");
    /** Longer stored texts (UTF-8 bytes) are not parsed: the default layout shows until the user saves. */
    static constexpr qsizetype kLargestText = 1024 * 1024;

    static inline const QString kSetAsideText = QStringLiteral(
        "Le tableau de bord enregistré était illisible : il a été mis de côté et remplacé par la disposition par défaut.");
    static inline const QString kNotSetAsideText = QStringLiteral(
        "Le tableau de bord enregistré est illisible et n’a pas pu être mis de côté : les modifications ne sont pas enregistrées.");

    /** Unreadable texts are kept in the data folder "dashboard". */
    explicit DashboardStore(UiStateSync &uiState, QObject *parent = nullptr);
    /** Unreadable texts are kept in `asideFolder`, as "<user>.unreadable-<digest>.json" (0600). */
    DashboardStore(UiStateSync &uiState, QString asideFolder, QObject *parent = nullptr);

    /** The program's store over the program's synced UI state. */
    [[nodiscard]] static DashboardStore &shared();

    /** Makes the dashboard that of `userId` (none: nobody signed in). An equal user changes nothing. */
    void setUser(const std::optional<QString> &userId);
    /** The user's id, or "anonymous". */
    [[nodiscard]] QString userScope() const;
    [[nodiscard]] QString layoutKey() const;

    /** The user's layout as stored, repaired; the default layout when nothing usable is stored. */
    [[nodiscard]] DashboardLayout layout() const;
    /**
     * Stores the layout's text under the user's key; the text already stored changes nothing,
     * and an unreadable stored text that could not be kept aside is not replaced.
     */
    void save(const DashboardLayout &layout);
    /** Where an unreadable stored text was kept, or that it could not be: none while the stored text reads. */
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    /** The file an unreadable stored text of the user is kept in. */
    [[nodiscard]] QString asidePath(const QString &text) const;

    /** The page last selected on this device; none when never set or removed. */
    [[nodiscard]] std::optional<QString> activePageId() const;
    /** Keeps (or with none, removes) the page last selected; the id is not checked. */
    void setActivePageId(const std::optional<QString> &pageId);

    /** How many stored texts were read and repaired: for tests and measures. */
    [[nodiscard]] quint64 reads() const { return m_reads; }

Q_SIGNALS:
    /** The text under the user's key or the user changed: read the layout again. */
    void layoutChanged();
    void activePageIdChanged();
    void errorChanged();

private:
    [[nodiscard]] QString activeKey() const;
    [[nodiscard]] std::optional<QString> storedText() const;
    void followValues();
    /** Copies the unreadable text last read into its aside file unless it is there; false when it cannot. */
    bool keepAside() const;
    void updateError();

    UiStateSync &m_uiState;
    QString m_asideFolder;
    std::optional<QString> m_userId;
    /** The text last seen under the key, to tell a change of it from changes of other keys. */
    std::optional<QString> m_seenText;
    // The last text read and what it gave.
    mutable std::optional<std::optional<QString>> m_readText;
    mutable DashboardLayout m_readLayout;
    /** The text last read holds something, but no usable layout. */
    mutable bool m_readUnusable = false;
    /** That unusable text is in its aside file. */
    mutable bool m_readKept = false;
    std::optional<QString> m_error;
    mutable quint64 m_reads = 0;
};
