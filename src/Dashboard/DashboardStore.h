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
 * layout is returned, never written. Main thread only.
 */
class DashboardStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString kLayoutKeyPrefix = QStringLiteral("pelorin-dashboard-pages-v1:");
    static inline const QString kActiveKeyPrefix = QStringLiteral("pelorin-dashboard-active-page-v1:");
    /** Longer stored texts (UTF-8 bytes) are not parsed: the default layout shows until the user saves. */
    static constexpr qsizetype kLargestText = 1024 * 1024;

    explicit DashboardStore(UiStateSync &uiState, QObject *parent = nullptr);

    /** The program's store over the program's synced UI state. */
    [[nodiscard]] static DashboardStore &shared();

    /** Makes the dashboard that of `userId` (none: nobody signed in). An equal user changes nothing. */
    void setUser(const std::optional<QString> &userId);
    /** The user's id, or "anonymous". */
    [[nodiscard]] QString userScope() const;
    [[nodiscard]] QString layoutKey() const;

    /** The user's layout as stored, repaired; the default layout when nothing usable is stored. */
    [[nodiscard]] DashboardLayout layout() const;
    /** Stores the layout's text under the user's key; the text already stored changes nothing. */
    void save(const DashboardLayout &layout);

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

private:
    [[nodiscard]] QString activeKey() const;
    [[nodiscard]] std::optional<QString> storedText() const;
    void followValues();

    UiStateSync &m_uiState;
    std::optional<QString> m_userId;
    /** The text last seen under the key, to tell a change of it from changes of other keys. */
    std::optional<QString> m_seenText;
    // The last text read and what it gave.
    mutable std::optional<std::optional<QString>> m_readText;
    mutable DashboardLayout m_readLayout;
    mutable quint64 m_reads = 0;
};
