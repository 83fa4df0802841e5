/*
 * Works out the measuring card's texts and offers them to QML. The rules build a whole Card from
 * the kind, the points and the boat without keeping anything. The model watches those inputs, has
 * the card rebuilt in update() and signals one common change for the card's properties.
 */
#include "Navigation/MeasurementCard.h"

#include "Core/Fmt.h"

#include "Core/Angle.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavigationModel.h"

#include <QtCore/QStringList>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

QString MeasurementCardRules::reciprocal(double bearing)
{
    // The sum can pass a full turn, as 270 + 180 = 450 does, hence the normalisation before
    // formatting.
    return u"Réciproque "_s + Fmt::bearing(Angle::normalized(bearing + 180));
}

std::optional<NavPoint> MeasurementCardRules::boatPosition(const BoatState &boat)
{
    if (!boat.lat || !boat.lon)
        return std::nullopt;
    return NavPoint{*boat.lat, *boat.lon};
}

MeasurementCardRules::Card MeasurementCardRules::card(const QString &kind, const std::vector<NavPoint> &points,
                                                      const BoatState &boat)
{
    Card card;
    card.isBearing = kind == u"bearing";
    card.title = card.isBearing ? u"Relèvement"_s : u"Mesure"_s;
    const std::optional<NavPoint> from = boatPosition(boat);
    if (points.empty()) {
        if (!card.isBearing)
            card.hint = u"Cliquez sur la carte pour poser A, puis B… Chaque point ajoute une branche."_s;
        else if (!from)
            card.hint = u"Cliquez sur la carte. Position du bateau inconnue : relèvement indisponible."_s;
        else
            card.hint = u"Cliquez sur la carte : relèvement et distance depuis le bateau."_s;
        return card;
    }
    card.footer = true;
    if (card.isBearing) {
        // Only the first point counts in the bearing kind; further ones are ignored. A missing
        // boat position and a range that cannot be computed both end in the same message.
        const std::optional<NavMath::RangeBearing> range = from ? NavMath::rangeAndBearing(*from, points.front())
                                                                : std::nullopt;
        if (!range) {
            card.boatUnknown = u"Position du bateau inconnue."_s;
            return card;
        }
        QStringList notes;
        // The threshold keeps a nearly stopped boat from giving huge times, and a speed of zero
        // out of the division. 3 miles at a speed of 6 gives 0.5 × 3600 = 1800.
        if (boat.sog && *boat.sog >= 0.5)
            notes.append(QString(u"≈ "_s + Fmt::duration(range->distanceNm / *boat.sog * 3600, Fmt::DurationStyle::Minutes) + u" à "_s
                                 + Fmt::speed(boat.sog)));
        notes.append(reciprocal(range->bearing));
        card.blocks.push_back({u"Bateau → A"_s, Fmt::bearing(range->bearing), Fmt::distance(range->distanceNm),
                               notes.join(u" · "_s)});
        return card;
    }
    double sum = 0;
    int legs = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const std::optional<NavMath::RangeBearing> range = NavMath::rangeAndBearing(points[i - 1], points[i]);
        // A skipped leg does not shift the letters, which follow the point's index: if A → B has
        // no result, the next block is still B → C.
        if (!range)
            continue;
        sum += range->distanceNm;
        ++legs;
        card.blocks.push_back({NavigationModel::letter(int(i) - 1) + u" → "_s + NavigationModel::letter(int(i)),
                               Fmt::bearing(range->bearing), Fmt::distance(range->distanceNm),
                               reciprocal(range->bearing)});
    }
    // Counts the legs that gave a result, not the points; for a single leg the total would only
    // repeat its distance.
    if (legs >= 2)
        card.total = u"Total "_s + Fmt::distance(sum);
    return card;
}

MeasurementCardModel::MeasurementCardModel(QObject *parent)
    : QObject(parent)
{
    update();
}

void MeasurementCardModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    // The old connections go before new ones are added, so changes of the former model no longer
    // drive this card.
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto updated = [this] { update(); };
        m_connections += model->watchDisplayedBoat(this, updated);
        m_connections += model->watch(this, {&NavigationModel::measureKindChanged, &NavigationModel::measurePointsChanged},
                                      updated);
    }
    // During this signal the card still holds the former model's texts; update() follows with its
    // own signal.
    Q_EMIT modelChanged();
    update();
}

QList<NavMeasureBlock> MeasurementCardModel::blocks() const
{
    QList<NavMeasureBlock> list;
    for (const MeasurementCardRules::Block &block : m_card.blocks)
        list.append({.title = block.title, .bearing = block.bearing, .distance = block.distance, .note = block.note});
    return list;
}

void MeasurementCardModel::reset()
{
    // Does not rebuild the card itself: that comes through the watch on measurePointsChanged.
    if (m_model)
        m_model->setMeasurePoints({});
}

void MeasurementCardModel::update()
{
    // Without a model, or once it has been destroyed and cleared from the QPointer, the card is
    // that of the distance kind with no points: its title and its hint.
    m_card = m_model ? MeasurementCardRules::card(m_model->measureKind(), m_model->measurePoints(),
                                                  m_model->displayedBoat())
                     : MeasurementCardRules::card(QString(), {}, BoatState{});
    m_hasPoints = m_model && !m_model->measurePoints().empty();
    Q_EMIT changed();
}
