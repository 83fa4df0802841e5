#pragma once

#include "Kpis/KpiDefinition.h"
#include "Navigation/NavViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

#include "Navigation/NavigationModel.h"

/** The rules of the map point menu. Pure. */
namespace MapPointMenuRules {

/** The KPIs a reading can show: the catalogue without the bar's graphical widgets, in order. */
[[nodiscard]] std::vector<KpiDefinition> readingEntries(const std::vector<KpiDefinition> &catalogue);
/** The view point as fractions of the map (not clamped); none while the map's width is unknown. */
[[nodiscard]] std::optional<std::pair<double, double>> readingPosition(double x, double y, QSizeF mapSize);
/**
 * Where a menu of `menu` size opens for a press at `press` in an area of `area`: its corner at
 * the press, towards the lower right, turned to the left or upwards where that side lacks room,
 * and kept `margin` inside the area (a menu larger than the area keeps its top left in view).
 */
[[nodiscard]] QPointF menuOrigin(QPointF press, QSizeF menu, QSizeF area, double margin);

} // namespace MapPointMenuRules

/**
 * The actions of the long-pressed map point (the model's context point): the weather there, a
 * bearing to it from the boat, a reading dropped there. Each closes the menu after its work.
 * Main thread.
 */
class MapPointMenuModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    /** The KPIs a reading can show. */
    Q_PROPERTY(QList<NavKpiEntry> readingEntries READ readingEntries CONSTANT)
    /** The readings a reading is added to: those of "landscape" or "portrait". */
    Q_PROPERTY(QString orientation MEMBER m_orientation NOTIFY orientationChanged)

public:
    explicit MapPointMenuModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    [[nodiscard]] static QList<NavKpiEntry> readingEntries();

    /** Shows the weather layer, opens its panel and asks the forecast at the point. */
    Q_INVOKABLE void weatherHere();
    /** Opens the measuring tool in the bearing kind with the point as A. */
    Q_INVOKABLE void bearingFromBoat();
    /** Places a reading of `kpi` at the point, in the readings of `orientation`. */
    Q_INVOKABLE void addReading(const QString &kpi);
    /** Closes the menu. */
    Q_INVOKABLE void close();
    /** The point's position as the menu names it: degrees and minutes ("46°09,600 N  001°09,000 W"). */
    [[nodiscard]] Q_INVOKABLE static QString positionText(double lat, double lon);
    /** MapPointMenuRules::menuOrigin for QML. */
    [[nodiscard]] Q_INVOKABLE static QPointF menuOrigin(QPointF press, QSizeF menu, QSizeF area, double margin);

Q_SIGNALS:
    void modelChanged();
    void orientationChanged();

private:
    QPointer<NavigationModel> m_model;
    QString m_orientation = QStringLiteral("landscape");
};
