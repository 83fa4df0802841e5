#pragma once

#include "Navigation/NavConnections.h"
#include "Navigation/NavPoint.h"
#include "Navigation/NavViewRows.h"
#include "Shared/BoatState.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

#include "Navigation/NavigationModel.h"

/** The texts of the measuring tool's card, worked out from its kind, its points and the boat. Pure. */
namespace MeasurementCardRules {

/** One result block: a title, the bearing and distance figures and the note under them. */
struct Block
{
    QString title;
    QString bearing;
    QString distance;
    QString note;

    friend bool operator==(const Block &, const Block &) = default;
};

/** Everything the card shows; an empty text is a row not shown. */
struct Card
{
    bool isBearing = false;
    /** "Relèvement" or "Mesure". */
    QString title;
    /** The hint while no point is placed. */
    QString hint;
    /** "Position du bateau inconnue." when a bearing is asked without a boat position. */
    QString boatUnknown;
    std::vector<Block> blocks;
    /** "Total …" from two legs on. */
    QString total;
    bool footer = false;
};

/** The reciprocal of a bearing as the card writes it: "Réciproque 225°". */
[[nodiscard]] QString reciprocal(double bearing);
/** The boat's position when both its coordinates are known. */
[[nodiscard]] std::optional<NavPoint> boatPosition(const BoatState &boat);
/** The whole card: "bearing" is the bearing kind, any other text the distance kind. */
[[nodiscard]] Card card(const QString &kind, const std::vector<NavPoint> &points, const BoatState &boat);

} // namespace MeasurementCardRules

/** The measurement card over the navigation model: the rules' texts, redone at each change. Main thread. */
class MeasurementCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool isBearing READ isBearing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString boatUnknown READ boatUnknown NOTIFY changed)
    /** [{title, bearing, distance, note}]: the bearing from the boat, or the legs. */
    Q_PROPERTY(QList<NavMeasureBlock> blocks READ blocks NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool footer READ footer NOTIFY changed)
    Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY changed)

public:
    explicit MeasurementCardModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    [[nodiscard]] bool isBearing() const { return m_card.isBearing; }
    [[nodiscard]] QString title() const { return m_card.title; }
    [[nodiscard]] QString hint() const { return m_card.hint; }
    [[nodiscard]] QString boatUnknown() const { return m_card.boatUnknown; }
    [[nodiscard]] QList<NavMeasureBlock> blocks() const;
    [[nodiscard]] QString total() const { return m_card.total; }
    [[nodiscard]] bool footer() const { return m_card.footer; }
    [[nodiscard]] bool hasPoints() const { return m_hasPoints; }

    /** Forgets the points; the kind stays. */
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    void update();

    QPointer<NavigationModel> m_model;
    NavConnections m_connections;
    MeasurementCardRules::Card m_card;
    bool m_hasPoints = false;
};
