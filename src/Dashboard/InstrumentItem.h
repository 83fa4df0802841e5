#pragma once

#include "Dashboard/DashboardInstrument.h"
#include "Dashboard/EngineLink.h"

#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>


/**
 * An instrument as QML holds it: its stored fields in a map, read back through the lenient
 * reader of the layout rules, so a view sees exactly what a stored layout would give.
 */
namespace InstrumentVariant {

/** The instrument `map` describes; none when it has no known "type". */
[[nodiscard]] std::optional<DashboardInstrument> read(const QVariantMap &map);
/** The stored fields of `item`, absent ones left out. */
[[nodiscard]] QVariantMap write(const DashboardInstrument &item);

} // namespace InstrumentVariant

/**
 * The common part of the round instruments: the instrument given by QML, the KPI engine read
 * (the program's when none is given), and a repaint whenever the theme, the instrument or
 * what the dial shows of the engine's data changes. A tap hands back the changed instrument, never changes its own.
 * Main thread.
 */
class DialItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap instrument READ instrument WRITE setInstrument NOTIFY instrumentChanged)
    Q_PROPERTY(KpiEngine *engine READ engineOrNull WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY readingsChanged)

public:
    explicit DialItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QVariantMap instrument() const { return m_map; }
    void setInstrument(const QVariantMap &map);
    [[nodiscard]] KpiEngine *engineOrNull() const { return m_engine.given(); }
    void setEngine(KpiEngine *engine);
    [[nodiscard]] virtual QString accessibleText() const = 0;

    /**
     * The instrument changed by a tap at `x`, `y` of the item, as stored fields; an empty map
     * when the point switches nothing.
     */
    Q_INVOKABLE virtual QVariantMap tapped(double x, double y) const = 0;

Q_SIGNALS:
    void instrumentChanged();
    void engineChanged();
    void readingsChanged();

protected:
    void componentComplete() override;
    [[nodiscard]] KpiEngine &engine() const { return m_engine.engine(); }
    [[nodiscard]] const DashboardInstrument &item() const { return m_item; }
    /** Reads the dial's figures again from the engine; false when they are the ones painted. */
    virtual bool read() = 0;

private:
    void refresh();

    QVariantMap m_map;
    DashboardInstrument m_item;
    EngineLink m_engine;
    bool m_complete = false;
};
