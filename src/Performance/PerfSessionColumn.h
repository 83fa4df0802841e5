#pragma once

#include "Performance/PerfSessionBlocks.h"
#include "Performance/PerfViewRows.h"
#include "Performance/PerfSessionState.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include "Shared/PreferencesStore.h"

/**
 * The analysis column of one session: which blocks show (the account's "hiddenSessionBlocks",
 * followed at each change of the settings, and the blocks that need wind), the figure tiles,
 * the coaching rows, the split of sailing time and the cards' titles and captions. Each group
 * notifies on its own and only when it changed. Main thread.
 */
class PerfSessionColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfSessionState *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(PreferencesStore *preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    Q_PROPERTY(QStringList blocks READ blocks NOTIFY blocksChanged)
    Q_PROPERTY(bool noWind READ noWind NOTIFY blocksChanged)
    Q_PROPERTY(bool allHidden READ allHidden NOTIFY blocksChanged)
    /** Whether the header's summary tiles show ("summary" not hidden). */
    Q_PROPERTY(bool summaryShown READ summaryShown NOTIFY blocksChanged)
    Q_PROPERTY(QList<PerfTileRow> tiles READ tiles NOTIFY figuresChanged)
    Q_PROPERTY(QList<PerfInsightRow> insights READ insights NOTIFY figuresChanged)
    Q_PROPERTY(QList<PerfShareRow> shares READ shares NOTIFY figuresChanged)
    Q_PROPERTY(QList<PerfTackSection> tackSections READ tackSections NOTIFY figuresChanged)
    Q_PROPERTY(QList<PerfSideFigure> windRows READ windRows NOTIFY figuresChanged)
    Q_PROPERTY(QString traceTitle READ traceTitle NOTIFY traceTitleChanged)
    Q_PROPERTY(QString polarCaption READ polarCaption NOTIFY captionsChanged)
    Q_PROPERTY(QString timelineCaption READ timelineCaption NOTIFY captionsChanged)

public:
    explicit PerfSessionColumn(QObject *parent = nullptr);

    [[nodiscard]] PerfSessionState *session() const { return m_session; }
    void setSession(PerfSessionState *session);
    [[nodiscard]] PreferencesStore *preferences() const { return m_preferences; }
    /** The store whose "hiddenSessionBlocks" hides blocks; none hides nothing. */
    void setPreferences(PreferencesStore *preferences);

    /** The ids of the column's blocks that show, in order (the header's summary left out). */
    [[nodiscard]] const QStringList &blocks() const { return m_blocks; }
    [[nodiscard]] bool noWind() const { return m_noWind; }
    [[nodiscard]] bool allHidden() const { return m_allHidden; }
    [[nodiscard]] bool summaryShown() const { return m_summaryShown; }
    [[nodiscard]] const QList<PerfTileRow> &tiles() const { return m_tiles; }
    [[nodiscard]] const QList<PerfInsightRow> &insights() const { return m_insights; }
    [[nodiscard]] const QList<PerfShareRow> &shares() const { return m_shares; }
    [[nodiscard]] const QList<PerfTackSection> &tackSections() const { return m_tackSections; }
    [[nodiscard]] const QList<PerfSideFigure> &windRows() const { return m_windRows; }
    [[nodiscard]] const QString &traceTitle() const { return m_traceTitle; }
    [[nodiscard]] const QString &polarCaption() const { return m_polarCaption; }
    [[nodiscard]] const QString &timelineCaption() const { return m_timelineCaption; }

Q_SIGNALS:
    void sessionChanged();
    void preferencesChanged();
    void blocksChanged();
    void figuresChanged();
    void traceTitleChanged();
    void captionsChanged();

private:
    void rebuildBlocks();
    void rebuildFigures();
    void rebuildTraceTitle();
    void rebuildCaptions();

    QPointer<PerfSessionState> m_session;
    QPointer<PreferencesStore> m_preferences;
    QList<QMetaObject::Connection> m_sessionLinks;
    QMetaObject::Connection m_preferencesLink;
    QStringList m_blocks;
    bool m_noWind = true;
    bool m_allHidden = false;
    bool m_summaryShown = true;
    QList<PerfTileRow> m_tiles;
    QList<PerfInsightRow> m_insights;
    QList<PerfShareRow> m_shares;
    QList<PerfTackSection> m_tackSections;
    QList<PerfSideFigure> m_windRows;
    QString m_traceTitle;
    QString m_polarCaption;
    QString m_timelineCaption;
};
