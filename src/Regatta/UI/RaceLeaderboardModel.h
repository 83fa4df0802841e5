#pragma once

#include "Core/RegattaModels.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

/** One row of the leaderboard: a boat of the race state as the list draws it. */
struct RaceLeaderboardRow
{
    QString vesselId;
    /** The server's rank, 0 without one. */
    qint64 rank = 0;
    bool leader = false;
    QString name;
    /** Empty without a skipper. */
    QString skipper;
    /** Gap, speed and course: "Leader / 6.2 kn / 215°". */
    QString figures;
    /** "Arrivé à" and the finish time; empty while racing. */
    QString finish;
    /** "Live", the time of the last position, or "—". */
    QString status;
    bool online = false;
    bool hidden = false;
    /** The boat's colour as "#rrggbb" (the design system's fallback for a text that is no colour). */
    QString color;

    /** The row of `boat`, hidden or not, in its colour text `colorHex`. */
    static RaceLeaderboardRow of(const RegattaBoat &boat, bool hidden, const QString &colorHex);
    friend bool operator==(const RaceLeaderboardRow &, const RaceLeaderboardRow &) = default;
};

/** The hidden set with `vesselId` taken out when it is in, put in when it is not. */
[[nodiscard]] QSet<QString> toggledHidden(QSet<QString> hidden, const QString &vesselId);

/**
 * The leaderboard's rows in the server's order. A new race state moves the rows of the boats
 * that come back, inserts the new ones and removes the gone ones: a row keeps its item across
 * polls. Before the start it holds no row and says so (`waiting`). Main thread only.
 */
class RaceLeaderboardModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race board")
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY headerChanged)

public:
    enum Role {
        VesselIdRole = Qt::UserRole + 1,
        RankRole,
        LeaderRole,
        NameRole,
        SkipperRole,
        FiguresRole,
        FinishRole,
        StatusRole,
        OnlineRole,
        HiddenRole,
        ColorRole,
        EyeLabelRole,
    };

    explicit RaceLeaderboardModel(QObject *parent = nullptr);

    /**
     * Shows `state`'s boats at `nowMs` (none before its start) with the hidden set and the
     * boats' colour texts (a boat missing from `colors` takes the design system's fallback).
     */
    void update(const std::optional<RaceState> &state, const QSet<QString> &hidden,
                const QHash<QString, QString> &colors, double nowMs);

    [[nodiscard]] const std::vector<RaceLeaderboardRow> &rows() const { return m_rows; }
    /** The number of boats of the state, hidden ones included, and "bateau(x) en flotte" agreeing with it. */
    [[nodiscard]] QString header() const { return m_header; }
    [[nodiscard]] bool waiting() const { return m_waiting; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void headerChanged();

private:
    /** The rows become `rows`: moves, inserts, removals and changes, each signalled. */
    void adopt(std::vector<RaceLeaderboardRow> rows);

    std::vector<RaceLeaderboardRow> m_rows;
    QString m_header = QStringLiteral("0 bateau en flotte");
    bool m_waiting = false;
};
