/*
 * Turns the results of polar learning into French texts and list rows, and passes the user's
 * choices back to the polar model. The functions in `PerfLearningTexts` are built from values
 * alone; the list models and the panel call them when a view asks for a text. The panel follows
 * one `PerfPolarModel`: its signals lead to `follow`, which refills both list models and then
 * announces the texts, while the getters read the polar model afresh. User actions name a row,
 * which is looked up in the list models and handed on as a day and reason, a proposal or a cell.
 * Without a polar model the lists are empty and the actions do nothing.
 */
#include "Performance/PerfLearningPanel.h"

#include "Core/Fmt.h"
#include "Performance/PerfPolarModel.h"

#include <QtCore/QDate>
#include <QtCore/QTimeZone>

#include <QtCore/QRegularExpression>

#include <cmath>

// ---- The texts ----

namespace PerfLearningTexts {

namespace {

// Bare digits with no noun and no grouping, for sentences that carry their own wording.
QString count(qsizetype n)
{
    return QString::number(n);
}

// NaN and infinities become an absent value, so the formatters get either a real number or
// nothing.
std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString moments(qint64 n)
{
    return Fmt::count(n, QStringLiteral("moment régulier"), QStringLiteral("moments réguliers"));
}

// True when both indices address an existing entry, so `tws[wi]` and `twa[ai]` may then be read
// unchecked. Empty axes give false.
bool inAxes(const PolarProposal &p, const std::vector<double> &tws, const std::vector<double> &twa)
{
    return p.wi >= 0 && p.ai >= 0 && size_t(p.wi) < tws.size() && size_t(p.ai) < twa.size();
}

} // namespace

// Text that is not a real day comes back unchanged: "2023-02-30" has the right shape but is no
// valid date, so it is shown as it stands.
QString dayLabel(const QString &day)
{
    // exactly yyyy-MM-dd: QDate alone would also take a short month or day
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(day).hasMatch())
        return day;
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return day;
    // UTC midnight plus 12 hours in milliseconds, so "1970-01-02" gives 86,400,000 + 43,200,000 =
    // 129,600,000. The formatter must stay on UTC too: in a zone far enough from it, noon UTC
    // already falls on another date.
    const qint64 noon = QDateTime(date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch() + 43'200'000;
    QString text = Fmt::InstantFormat::current("EEEdMMM", QTimeZone::utc())(noon);
    // Only the first letter is raised, since the label opens a title; the rest keeps the locale's
    // own case.
    if (!text.isEmpty())
        text.replace(0, 1, text.left(1).toUpper());
    return text;
}

QString groupTitle(const PolarSuspectGroup &group)
{
    return dayLabel(group.day) + QStringLiteral(" · ") + PolarLearning::reasonTitle(group.reason) + QStringLiteral(" · ")
           + Fmt::count(group.count, QStringLiteral("relevé"), QStringLiteral("relevés"));
}

QString groupControlLabel(const PolarSuspectGroup &group)
{
    return PolarLearning::reasonTitle(group.reason) + QStringLiteral(" le ") + dayLabel(group.day);
}

// Names the first thing a proposal still lacks, in the order days, moments, agreement between
// days. `ready` is decided where the proposal is built; the thresholds here only choose the
// wording, so they have to change together with that rule.
QString confidence(const PolarProposal &p)
{
    const QString base = moments(p.count);
    const qsizetype days = qsizetype(p.days.size());
    if (p.ready)
        return QStringLiteral("Confirmé sur ") + Fmt::count(days, QStringLiteral("sortie"), QStringLiteral("sorties"))
               + QStringLiteral(" · ") + base;
    // Wind from a weather model needs a third day where measured wind is content with two. With 2
    // days and 9 moments, a weather proposal reads "2 sorties seulement", while a measured one
    // passes on to the checks below.
    if (p.weather) {
        if (days == 2)
            return QStringLiteral("À confirmer : ") + count(days) + QStringLiteral(" sorties seulement · ") + base;
        if (days <= 1)
            return QStringLiteral("À confirmer : une seule sortie · ") + base;
    } else if (days < 2) {
        return QStringLiteral("À confirmer : une seule sortie · ") + base;
    }
    if (p.count < 6)
        return QStringLiteral("À confirmer : ") + base + QStringLiteral(" sur 6 nécessaires");
    // Reached by elimination: days and moments suffice, yet the proposal is not ready, which
    // leaves the differing speeds as the reason.
    return QStringLiteral("À confirmer : vitesses différentes d’une sortie à l’autre · ") + base;
}

// One weather-based moment is enough to set `weather`, so a mix of measured and modelled wind is
// also announced as estimated.
QString confidenceLine(const PolarProposal &p)
{
    return confidence(p) + QStringLiteral(" · ")
           + (p.weather ? QStringLiteral("vent estimé par la météo") : QStringLiteral("vent mesuré à bord"))
           + (p.limited ? QStringLiteral(" · correction plafonnée à 10\u00A0% de la polaire d’origine") : QString());
}

QString comparison(const PolarProposal &p)
{
    // The percentage compares the proposed speed, not the observed one, with the current cell.
    // With current 6.00, observed 7.00 and a proposal capped at 6.60, the text says the boat held
    // 7.00 kn but ends on a change of 10 %. A current speed of 0 gives an infinity or NaN, which
    // `finite` turns into a missing value.
    const double change = (p.proposed / p.current - 1) * 100;
    // a change that is not finite writes neither its sign nor its digits
    return QStringLiteral("La polaire indique ") + Fmt::decimal(finite(p.current), 2, Fmt::Rounding::AsStored)
           + QStringLiteral(" kn, votre bateau a tenu ")
           + Fmt::decimal(finite(p.observed), 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn. ")
           + Fmt::percentChange(finite(change), 1, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit);
}

// A proposal that lies off the given axes gets a dash instead of a cell.
QString cellText(const PolarProposal &p, const std::vector<double> &tws, const std::vector<double> &twa)
{
    if (!inAxes(p, tws, twa))
        return QStringLiteral("—");
    return Fmt::number(tws[size_t(p.wi)]) + QStringLiteral(" kn de vent · ") + Fmt::measuredAngle(twa[size_t(p.ai)])
           + QStringLiteral(" ↗");
}

QString applyText(const PolarProposal &p)
{
    return QStringLiteral("Appliquer ") + Fmt::decimal(finite(p.proposed), 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
}

// The long form of `applyText`, with units written out and the cell named. Off the axes it keeps
// the speed and drops the cell.
QString applyLabel(const PolarProposal &p, const std::vector<double> &tws, const std::vector<double> &twa)
{
    const QString speed = QStringLiteral("Appliquer ") + Fmt::decimal(finite(p.proposed), 2, Fmt::Rounding::AsStored)
                          + QStringLiteral(" nœuds");
    if (!inAxes(p, tws, twa))
        return speed;
    return speed + QStringLiteral(" à ") + Fmt::number(twa[size_t(p.ai)]) + QStringLiteral(" degrés et ")
           + Fmt::number(tws[size_t(p.wi)]) + QStringLiteral(" nœuds");
}

// While loading, the counts are withheld altogether. Afterwards the part on unusable readings
// appears only when there is at least one.
QString summary(bool loading, int usable, int days, int missing)
{
    if (loading)
        return QStringLiteral("Chargement de vos navigations…");
    QString line = Fmt::count(usable, QStringLiteral("relevé utilisable"), QStringLiteral("relevés utilisables"))
                   + QStringLiteral(" sur ")
                   + Fmt::count(days, QStringLiteral("jour de navigation"), QStringLiteral("jours de navigation"));
    if (missing >= 1)
        line += QStringLiteral(" · ")
                + Fmt::count(missing, QStringLiteral("relevé sans vent ou sans cap, non utilisable"),
                             QStringLiteral("relevés sans vent ou sans cap, non utilisables"));
    return line;
}

// The order of the tests matters: each later message assumes the earlier causes are ruled out,
// from no usable reading, to no steady moment, to nothing worth correcting. `shown` only selects
// the first sentence; the number written there is that of the steady moments, not of the
// proposals.
QString proposalsLine(const PolarReviewResult &review, size_t shown)
{
    if (shown > 0)
        return Fmt::count(qsizetype(review.evidence.size()), QStringLiteral("moment régulier trouvé"),
                          QStringLiteral("moments réguliers trouvés"))
               + QStringLiteral(" dans vos navigations.");
    if (review.plot.empty())
        return QStringLiteral("Aucun relevé avec vent et vitesse sur cette période : rien à comparer.");
    if (review.evidence.empty())
        return QStringLiteral(
            "Pas encore de moment assez régulier : il faut au moins 4 minutes sur le même bord avec un vent, un angle et une vitesse "
            "stables (les virements et empannages coupent ces moments). Essayez l’exigence « Souple » dans les réglages ou une autre "
            "période.");
    return QStringLiteral("Rien à corriger : là où vous avez navigué régulièrement, la polaire correspond déjà à vos vitesses, ou il "
                          "faut encore un second moment pour confirmer un écart.");
}

// The figures are read from `PolarStabilityLimits::of`, so the sentence follows a change of the
// limits by itself.
QString limitsText(PolarStability profile)
{
    const PolarStabilityLimits limits = PolarStabilityLimits::of(profile);
    return QStringLiteral("Écarts admis pendant un moment régulier : vent ") + Fmt::number(limits.wind) + QStringLiteral(" kn, angle ")
           + Fmt::measuredAngle(limits.angle) + QStringLiteral(", vitesse ") + Fmt::number(limits.speed) + QStringLiteral(" kn.");
}

// One moment may be counted under several causes, hence "cumulables": the figures need not add up
// to a number of moments. `incomplete` is left out because it counts readings, not moments.
QString sortingText(const PolarReviewResult &review)
{
    const PolarRejections &r = review.rejected;
    return QStringLiteral("Tri des relevés : ")
           + Fmt::count(review.samples, QStringLiteral("minute analysée"), QStringLiteral("minutes analysées")) + QStringLiteral(" · ")
           + Fmt::count(review.weather, QStringLiteral("relevé avec vent météo"), QStringLiteral("relevés avec vent météo"))
           + QStringLiteral(" · moments écartés (cumulables) : trop courts ") + count(r.duration)
           + QStringLiteral(", interrompus ") + count(r.gap) + QStringLiteral(", virement ou empannage ") + count(r.maneuver)
           + QStringLiteral(", vent variable ") + count(r.wind) + QStringLiteral(", angle variable ") + count(r.angle)
           + QStringLiteral(", vitesse variable ") + count(r.speed) + QStringLiteral(", hors de la grille ") + count(r.grid)
           + QStringLiteral(".");
}

} // namespace PerfLearningTexts

// ---- The list models ----

int PerfSuspectGroupsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant PerfSuspectGroupsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_groups.size())
        return {};
    const PolarSuspectGroup &group = m_groups[size_t(index.row())];
    switch (role) {
    case GroupIdRole:
        return group.id();
    case TitleRole:
        return PerfLearningTexts::groupTitle(group);
    case DetailRole:
        return PolarLearning::reasonDetail(group.reason);
    case CountedRole:
        // True only for an explicit "keep". An absent action compares unequal to any text, so an
        // undecided group reads as not counted, just like an excluded one.
        return group.action == QStringLiteral("keep");
    case ControlLabelRole:
        return PerfLearningTexts::groupControlLabel(group);
    default:
        return {};
    }
}

QHash<int, QByteArray> PerfSuspectGroupsModel::roleNames() const
{
    // Delegates reach the roles by these names, so renaming one here means renaming it in the
    // views as well.
    return {{GroupIdRole, "groupId"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {CountedRole, "counted"},
            {ControlLabelRole, "controlLabel"}};
}

void PerfSuspectGroupsModel::setGroups(std::vector<PolarSuspectGroup> groups)
{
    replaceRows(m_groups, std::move(groups));
}

int PerfProposalsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_proposals.size());
}

QVariant PerfProposalsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_proposals.size())
        return {};
    const PolarProposal &p = m_proposals[size_t(index.row())];
    switch (role) {
    case ProposalIdRole:
        return p.id();
    case CellTextRole:
        return PerfLearningTexts::cellText(p, m_tws, m_twa);
    case ComparisonRole:
        return PerfLearningTexts::comparison(p);
    case ConfidenceRole:
        return PerfLearningTexts::confidenceLine(p);
    case ApplyTextRole:
        return PerfLearningTexts::applyText(p);
    case ApplyLabelRole:
        return PerfLearningTexts::applyLabel(p, m_tws, m_twa);
    default:
        return {};
    }
}

QHash<int, QByteArray> PerfProposalsModel::roleNames() const
{
    return {{ProposalIdRole, "proposalId"}, {CellTextRole, "cellText"},   {ComparisonRole, "comparison"},
            {ConfidenceRole, "confidence"}, {ApplyTextRole, "applyText"}, {ApplyLabelRole, "applyLabel"}};
}

void PerfProposalsModel::setProposals(std::vector<PolarProposal> proposals, std::vector<double> tws, std::vector<double> twa)
{
    // other axes: every cell's text changes
    const bool otherAxes = tws != m_tws || twa != m_twa;
    // The comparison above has to precede these moves. The axes are stored before the rows are
    // replaced, because `data` builds the cell texts from them and a view may read rows again
    // during the replacement. An unchanged proposal for cell 1:2 still reads differently once
    // `tws[1]` goes from 8 to 10, hence the flag passed along.
    m_tws = std::move(tws);
    m_twa = std::move(twa);
    replaceRows(m_proposals, std::move(proposals), otherAxes);
}

// ---- The panel ----

PerfLearningPanel::PerfLearningPanel(QObject *parent)
    : QObject(parent)
    , m_groups(new PerfSuspectGroupsModel(this))
    , m_proposals(new PerfProposalsModel(this))
{
}

// Setting the same model again does nothing. Null is accepted and empties the lists.
void PerfLearningPanel::setPolar(PerfPolarModel *polar)
{
    if (polar == m_polar)
        return;
    // Otherwise the previous model's signals would go on triggering `follow`.
    if (m_polar)
        disconnect(m_polar, nullptr, this, nullptr);
    m_polar = polar;
    if (m_polar) {
        connect(m_polar, &PerfPolarModel::changed, this, &PerfLearningPanel::follow);
        connect(m_polar, &PerfPolarModel::reviewChanged, this, &PerfLearningPanel::follow);
        connect(m_polar, &PerfPolarModel::axesChanged, this, &PerfLearningPanel::follow);
        connect(m_polar, &PerfPolarModel::screenChanged, this, &PerfLearningPanel::follow);
    }
    // The lists are filled before `polarChanged` goes out, so its listeners find them matching the
    // new model.
    follow();
    Q_EMIT polarChanged();
}

// Reloads everything whichever signal came in, so the lists and texts cannot be left half updated.
void PerfLearningPanel::follow()
{
    if (!m_polar) {
        m_groups->setGroups({});
        m_proposals->setProposals({}, {}, {});
    } else {
        // Groups are withheld until the model is ready; the proposals are taken as
        // `shownProposals` gives them.
        m_groups->setGroups(m_polar->ready() ? m_polar->review().groups : std::vector<PolarSuspectGroup>{});
        m_proposals->setProposals(m_polar->shownProposals(), m_polar->polar().tws, m_polar->polar().twa);
    }
    // Last on purpose: `proposalsLine` reads the row count of the proposals list, which must
    // already be the new one.
    Q_EMIT textsChanged();
}

QString PerfLearningPanel::summary() const
{
    if (!m_polar)
        return {};
    const PolarReviewResult &review = m_polar->review();
    // The usable readings are the plotted ones, which include the suspect and excluded ones.
    return PerfLearningTexts::summary(m_polar->loadingRecorded(), int(review.plot.size()), m_polar->reviewDays(), review.missing);
}

bool PerfLearningPanel::ready() const
{
    return m_polar && m_polar->ready();
}

bool PerfLearningPanel::showRefresh() const
{
    return m_polar && !m_polar->demoSessions();
}

QString PerfLearningPanel::proposalsLine() const
{
    // The shown count comes from the list model, so the sentence agrees with the rows on screen.
    return m_polar ? PerfLearningTexts::proposalsLine(m_polar->review(), size_t(m_proposals->count())) : QString();
}

QString PerfLearningPanel::limitsText() const
{
    return PerfLearningTexts::limitsText(m_polar ? m_polar->profile() : PolarStability::standard);
}

QString PerfLearningPanel::sortingText() const
{
    return m_polar ? PerfLearningTexts::sortingText(m_polar->review()) : QString();
}

QString PerfLearningPanel::mode() const
{
    return rawValue(m_polar ? m_polar->mode() : PolarLearningMode::calibrate);
}

// Any text other than the raw value of `improve` selects `calibrate`, the same mode the getter
// reports without a model.
void PerfLearningPanel::setMode(const QString &mode)
{
    if (m_polar)
        m_polar->setMode(mode == rawValue(PolarLearningMode::improve) ? PolarLearningMode::improve : PolarLearningMode::calibrate);
}

QString PerfLearningPanel::profile() const
{
    return rawValue(m_polar ? m_polar->profile() : PolarStability::standard);
}

// Unknown text falls back to `standard`, the stricter profile.
void PerfLearningPanel::setProfile(const QString &profile)
{
    if (m_polar)
        m_polar->setProfile(profile == rawValue(PolarStability::flexible) ? PolarStability::flexible : PolarStability::standard);
}

// Each value is the raw text that `setMode` compares against and `mode` returns; the labels can be
// reworded freely.
QVariantList PerfLearningPanel::modeOptions()
{
    auto option = [](PolarLearningMode mode, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), rawValue(mode)}, {QStringLiteral("label"), label}};
    };
    return {option(PolarLearningMode::calibrate, QStringLiteral("Hausses et baisses")),
            option(PolarLearningMode::improve, QStringLiteral("Hausses seulement"))};
}

QVariantList PerfLearningPanel::profileOptions()
{
    auto option = [](PolarStability profile, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), rawValue(profile)}, {QStringLiteral("label"), label}};
    };
    return {option(PolarStability::standard, QStringLiteral("Normale")),
            option(PolarStability::flexible, QStringLiteral("Souple · mer formée, vent irrégulier"))};
}

// `counted` is the state wanted for the group, and the model's call takes its opposite: counting
// the readings passes false. Rows out of range are ignored.
void PerfLearningPanel::decide(int row, bool counted)
{
    const std::vector<PolarSuspectGroup> &groups = m_groups->groups();
    if (!m_polar || row < 0 || size_t(row) >= groups.size())
        return;
    // A copy, because the decision can make the model signal a change, and `follow` then replaces
    // the vector that `groups` refers to.
    const PolarSuspectGroup group = groups[size_t(row)];
    m_polar->decide(group.day, group.reason, !counted);
}

// The pointer leads into the list model's own vector and holds only until the proposals are next
// replaced. It is null without a polar model, so callers that test it need not test `m_polar`.
const PolarProposal *PerfLearningPanel::proposalAt(int row) const
{
    const std::vector<PolarProposal> &proposals = m_proposals->proposals();
    return m_polar && row >= 0 && size_t(row) < proposals.size() ? &proposals[size_t(row)] : nullptr;
}

void PerfLearningPanel::dismiss(int row)
{
    if (const PolarProposal *proposal = proposalAt(row))
        m_polar->dismiss(PolarProposal(*proposal));
}

void PerfLearningPanel::apply(int row)
{
    if (const PolarProposal *proposal = proposalAt(row))
        m_polar->apply(PolarProposal(*proposal), PerfPolarModel::kLearningPlace);
}

void PerfLearningPanel::showCell(int row)
{
    if (const PolarProposal *proposal = proposalAt(row))
        m_polar->showCell(proposal->wi, proposal->ai);
}

// Switches off both bounds of the period through their flags and does not touch the dates
// themselves.
void PerfLearningPanel::allDates()
{
    if (m_polar) {
        m_polar->setUseStart(false);
        m_polar->setUseEnd(false);
    }
}

// A reload is requested by moving the counter to a new value. Requests made during a load are
// dropped, not queued.
void PerfLearningPanel::refresh()
{
    if (m_polar && !m_polar->loadingRecorded())
        m_polar->setReload(m_polar->reload() + 1);
}
