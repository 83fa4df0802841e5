#pragma once

#include "Performance/PerfLearning.h"
#include "Performance/PerfPolarModel.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

/** The texts of the learning panel ("Ajuster avec mes navigations"). Pure, any thread. */
namespace PerfLearningTexts {

/** A day "yyyy-MM-dd" as the locale writes its weekday, day and month in UTC, first letter upper-cased; any other text unchanged. */
[[nodiscard]] QString dayLabel(const QString &day);
/** "12 mars · Moteur probable · 4 relevé(s)". */
[[nodiscard]] QString groupTitle(const PolarSuspectGroup &group);
/** The segmented control's name: the reason, " le ", the day. */
[[nodiscard]] QString groupControlLabel(const PolarSuspectGroup &group);
/** How far the proposal is confirmed: "Confirmé sur 3 sorties · 7 moment(s) régulier(s)"… */
[[nodiscard]] QString confidence(const PolarProposal &proposal);
/** The confidence, the wind's source and the cap. */
[[nodiscard]] QString confidenceLine(const PolarProposal &proposal);
/** "La polaire indique 6,00 kn, votre bateau a tenu 6,45 kn. +3,3 %"; a figure that is not finite reads "—". */
[[nodiscard]] QString comparison(const PolarProposal &proposal);
/** The proposal's cell: "12 kn de vent · 52° ↗"; empty outside the axes. */
[[nodiscard]] QString cellText(const PolarProposal &proposal, const std::vector<double> &tws, const std::vector<double> &twa);
/** "Appliquer 6,42 kn". */
[[nodiscard]] QString applyText(const PolarProposal &proposal);
/** The apply button as a screen reader says it. */
[[nodiscard]] QString applyLabel(const PolarProposal &proposal, const std::vector<double> &tws, const std::vector<double> &twa);
/** Step 1's line: the usable readings and the days of navigation, or the loading text. */
[[nodiscard]] QString summary(bool loading, int usable, int days, int missing);
/** Step 3's line above the proposals, or the reason there are none. */
[[nodiscard]] QString proposalsLine(const PolarReviewResult &review, size_t shown);
/** The tolerances of a regular moment under a profile. */
[[nodiscard]] QString limitsText(PolarStability profile);
/** How the readings were sorted: minutes analysed, weather wind, and the moments set aside. */
[[nodiscard]] QString sortingText(const PolarReviewResult &review);

} // namespace PerfLearningTexts

/**
 * A list of rows identified by their `id()`: when the same rows come back in the same order,
 * only those whose content changed are told; otherwise the list is reset. Main thread.
 */
class PerfRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();

protected:
    template<typename T>
    void replaceRows(std::vector<T> &held, std::vector<T> next, bool reset = false)
    {
        const bool sameRows = !reset && held.size() == next.size()
                              && std::equal(held.begin(), held.end(), next.begin(),
                                            [](const T &a, const T &b) { return a.id() == b.id(); });
        if (!sameRows) {
            const bool counted = held.size() != next.size();
            beginResetModel();
            held = std::move(next);
            endResetModel();
            if (counted)
                Q_EMIT countChanged();
            return;
        }
        for (size_t i = 0; i < held.size(); ++i) {
            if (!(held[i] == next[i])) {
                held[i] = std::move(next[i]);
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
    }
};

/**
 * The suspect groups of the learning panel, one row a day and reason, counted or ignored.
 * Rows keep their items when the same groups come back in the same order: a decision changes
 * only its own row. Texts are made when a row is asked for. Main thread.
 */
class PerfSuspectGroupsModel : public PerfRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the learning panel")

public:
    enum Role
    {
        GroupIdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        CountedRole,
        ControlLabelRole,
    };

    using PerfRowsModel::PerfRowsModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const std::vector<PolarSuspectGroup> &groups() const { return m_groups; }
    /** Takes the groups: the rows that changed when the same ones come in the same order, all of them otherwise. */
    void setGroups(std::vector<PolarSuspectGroup> groups);

private:
    std::vector<PolarSuspectGroup> m_groups;
};

/** The proposals of the learning panel, one block each, in the review's order; updated as the groups are. Main thread. */
class PerfProposalsModel : public PerfRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the learning panel")

public:
    enum Role
    {
        ProposalIdRole = Qt::UserRole + 1,
        CellTextRole,
        ComparisonRole,
        ConfidenceRole,
        ApplyTextRole,
        ApplyLabelRole,
    };

    using PerfRowsModel::PerfRowsModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] const std::vector<PolarProposal> &proposals() const { return m_proposals; }
    /** Takes the proposals and the axes their cells index. */
    void setProposals(std::vector<PolarProposal> proposals, std::vector<double> tws, std::vector<double> twa);

private:
    std::vector<PolarProposal> m_proposals;
    std::vector<double> m_tws;
    std::vector<double> m_twa;
};

/**
 * The learning panel of the polar tab over its `PerfPolarModel`: the readings and days taken
 * into account, the suspect groups to count or ignore, the proposals to apply or dismiss, and
 * the settings of the analysis. It computes no review: it shows the polar model's, and writes
 * decisions and dismissals through it (one workspace change each). Groups and proposals are
 * shown only while the polar model is ready. Main thread.
 */
class PerfLearningPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfPolarModel *polar READ polar WRITE setPolar NOTIFY polarChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY textsChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY textsChanged)
    Q_PROPERTY(bool showRefresh READ showRefresh NOTIFY textsChanged)
    Q_PROPERTY(QString proposalsLine READ proposalsLine NOTIFY textsChanged)
    Q_PROPERTY(QString limitsText READ limitsText NOTIFY textsChanged)
    Q_PROPERTY(QString sortingText READ sortingText NOTIFY textsChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY textsChanged)
    Q_PROPERTY(QString profile READ profile WRITE setProfile NOTIFY textsChanged)
    Q_PROPERTY(QVariantList modeOptions READ modeOptions CONSTANT)
    Q_PROPERTY(QVariantList profileOptions READ profileOptions CONSTANT)
    Q_PROPERTY(PerfSuspectGroupsModel *groups READ groups CONSTANT)
    Q_PROPERTY(PerfProposalsModel *proposals READ proposals CONSTANT)

public:
    explicit PerfLearningPanel(QObject *parent = nullptr);

    [[nodiscard]] PerfPolarModel *polar() const { return m_polar; }
    void setPolar(PerfPolarModel *polar);

    [[nodiscard]] QString summary() const;
    [[nodiscard]] bool ready() const;
    [[nodiscard]] bool showRefresh() const;
    [[nodiscard]] QString proposalsLine() const;
    [[nodiscard]] QString limitsText() const;
    [[nodiscard]] QString sortingText() const;
    [[nodiscard]] QString mode() const;
    void setMode(const QString &mode);
    [[nodiscard]] QString profile() const;
    void setProfile(const QString &profile);
    [[nodiscard]] static QVariantList modeOptions();
    [[nodiscard]] static QVariantList profileOptions();
    [[nodiscard]] PerfSuspectGroupsModel *groups() const { return m_groups; }
    [[nodiscard]] PerfProposalsModel *proposals() const { return m_proposals; }

    /** A group's segment: counted ("keep") or ignored. */
    Q_INVOKABLE void decide(int row, bool counted);
    Q_INVOKABLE void dismiss(int row);
    Q_INVOKABLE void apply(int row);
    /** The proposal's cell shown on the curves. */
    Q_INVOKABLE void showCell(int row);
    /** Both ends of the period off. */
    Q_INVOKABLE void allDates();
    /** The readings loaded again. */
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void polarChanged();
    void textsChanged();

private:
    void follow();
    [[nodiscard]] const PolarProposal *proposalAt(int row) const;

    QPointer<PerfPolarModel> m_polar;
    PerfSuspectGroupsModel *m_groups;
    PerfProposalsModel *m_proposals;
};
