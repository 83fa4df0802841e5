/*
 * Mirrors the routing store into plain members for the view and sends the user's saves, loads and
 * deletions back to it. refresh fills what derives from the store and emits changed; the form's
 * own state (open, saving, name, switch, question) is edited by the other methods and announced by
 * stateChanged. A save runs from startSaving to confirm, and through answerReplace when the name
 * is taken. Actions that write to the store call refresh themselves, so the view need not wait for
 * the observer.
 */
#include "Routing/UI/RtRoutePlans.h"

#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

// Looks the text up in the "RtRoutePlans" context; without a translation the French source itself
// comes back.
QString plansText(const char *french)
{
    return QCoreApplication::translate("RtRoutePlans", french);
}

} // namespace

RtRoutePlans::RtRoutePlans(QObject *parent)
    : QObject(parent)
{
}

RtRoutePlans::~RtRoutePlans() = default;

QObject *RtRoutePlans::store() const
{
    return m_store.model();
}

void RtRoutePlans::setStore(QObject *store)
{
    // An object of another type casts to null, which unlinks the current store.
    setModel(qobject_cast<RoutingModel *>(store));
}

void RtRoutePlans::setModel(RoutingModel *model)
{
    if (!m_store.set(model))
        return;
    Q_EMIT storeChanged();
}

void RtRoutePlans::refresh()
{
    if (!m_store.model())
        return;
    m_plans = RtPlacesTexts::newestFirst(m_store.model()->routePlans());
    QList<RtRoutePlanRow> rows;
    for (const WaypointRoutePlan &plan : m_plans)
        rows.append({.id = plan.id, .name = plan.name, .summary = RtPlacesTexts::planSummary(plan)});
    m_planRows = rows;
    const std::optional<RouteLocation> &arrival = m_store.model()->destination.get();
    const RouteLocation &origin = m_store.model()->origin.get();
    const std::vector<RouteWaypoint> &points = m_store.model()->waypoints.get();
    m_hasArrival = arrival.has_value();
    // Live needs both the follow setting and a known boat position; with only the setting on, the
    // origin counts as a fixed place.
    m_originIsLive = m_store.model()->originFollowsBoat.get() && m_store.model()->boatLocation().has_value();
    m_summary = arrival ? RtPlacesTexts::saveSummary(origin, points, *arrival) : QString();
    Q_EMIT changed();
}

void RtRoutePlans::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    // The pending question was asked about the old name; left standing, a yes would save under the
    // new name without checking it for duplicates.
    m_replaceQuestion.clear();
    Q_EMIT stateChanged();
}

void RtRoutePlans::setIncludeOrigin(bool include)
{
    if (m_includeOrigin == include)
        return;
    m_includeOrigin = include;
    Q_EMIT stateChanged();
}

QString RtRoutePlans::plansLabel() const
{
    if (m_plans.empty())
        return plansText("Aucun parcours");
    return plansText("Parcours · ") + QString::number(m_plans.size());
}

QString RtRoutePlans::saveTooltip() const
{
    return m_hasArrival ? plansText("Enregistrer ce parcours") : plansText("Choisissez d’abord une arrivée");
}

QString RtRoutePlans::includeOriginLabel() const
{
    return m_originIsLive ? plansText("Inclure le départ (sinon : position du bateau au chargement)") : plansText("Inclure le départ");
}

bool RtRoutePlans::canConfirm() const
{
    return !RtPlacesTexts::trimmedHorizontal(m_name).isEmpty();
}

void RtRoutePlans::toggleList()
{
    m_open = !m_open;
    // The list and the save form exclude each other: this closes the form, and startSaving closes
    // the list.
    m_saving = false;
    m_replaceQuestion.clear();
    Q_EMIT stateChanged();
}

void RtRoutePlans::startSaving()
{
    if (!m_store.model())
        return;
    // Must come first: the default name and the switch below both depend on m_originIsLive, which
    // this brings up to date.
    refresh();
    if (const std::optional<RouteLocation> &arrival = m_store.model()->destination.peek())
        m_name = RtPlacesTexts::defaultPlanName(m_originIsLive, m_store.model()->origin.peek().name, arrival->name);
    // A live origin starts left out of the plan, a fixed one included; the user can still flip the
    // switch.
    m_includeOrigin = !m_originIsLive;
    m_saving = true;
    m_open = false;
    m_replaceQuestion.clear();
    Q_EMIT stateChanged();
}

void RtRoutePlans::confirm()
{
    if (!m_store.model())
        return;
    const QString name = RtPlacesTexts::trimmedHorizontal(m_name);
    if (name.isEmpty())
        return;
    // Counts in the store itself rather than in m_plans, which is only as recent as the last
    // refresh.
    const int same = RtPlacesTexts::plansNamed(m_store.model()->routePlans(), name);
    if (same > 0) {
        // Nothing is saved yet and m_saving stays true, so the form remains while the question
        // stands.
        m_replaceQuestion = RtPlacesTexts::replaceQuestion(name, same);
        Q_EMIT stateChanged();
        return;
    }
    save(name);
}

void RtRoutePlans::answerReplace(bool replace)
{
    // An answer counts only while a question stands, so a repeated yes cannot save twice.
    if (m_replaceQuestion.isEmpty())
        return;
    // Cleared before save, whose stateChanged then covers this change too; a no emits its own
    // signal and leaves the form as it was.
    m_replaceQuestion.clear();
    if (replace)
        save(RtPlacesTexts::trimmedHorizontal(m_name));
    else
        Q_EMIT stateChanged();
}

void RtRoutePlans::save(const QString &name)
{
    if (!m_store.model() || name.isEmpty())
        return;
    m_store.model()->saveRoutePlan(name, m_includeOrigin);
    m_saving = false;
    Q_EMIT stateChanged();
    refresh();
}

void RtRoutePlans::cancel()
{
    m_saving = false;
    m_replaceQuestion.clear();
    Q_EMIT stateChanged();
}

void RtRoutePlans::load(const QString &id)
{
    if (!m_store.model())
        return;
    const auto plan = std::find_if(m_plans.begin(), m_plans.end(), [&id](const WaypointRoutePlan &p) { return p.id == id; });
    if (plan == m_plans.end())
        return;
    // A copy, because `plan` points into m_plans, which refresh replaces; the iterator would
    // dangle if loading led to a refresh.
    const WaypointRoutePlan chosen = *plan;
    m_store.model()->loadRoutePlan(chosen, true);
    m_open = false;
    Q_EMIT stateChanged();
    refresh();
}

void RtRoutePlans::remove(const QString &id)
{
    if (!m_store.model())
        return;
    m_store.model()->deleteRoutePlan(id);
    refresh();
}
