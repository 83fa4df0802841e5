#pragma once

#include "Navigation/NavScreenLayout.h"
#include "Navigation/NavViewRows.h"
#include "Navigation/NavigationModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NetworkMonitor;

/**
 * The navigation screen's own state over its model: the compact rule, where the open panel
 * shows, the statistics column's two synced flags, the keyboard shortcuts' actions, and the
 * map insets, sent to the map whenever the free area changes (a resize, a panel, the
 * statistics column, the weather layer). A change of the network configures the map again.
 * Main thread only.
 */
class NavigationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(bool showStats READ showStats WRITE setShowStats NOTIFY showStatsChanged)
    Q_PROPERTY(bool statsWide READ statsWide WRITE setStatsWide NOTIFY statsWideChanged)
    /** The weather layer is shown (bound from the model). */
    Q_PROPERTY(bool showWeather READ showWeather WRITE setShowWeather NOTIFY showWeatherChanged)
    /** The id of the panel floating beside the rail, empty when none. */
    Q_PROPERTY(QString floatingPanel READ floatingPanel NOTIFY layoutChanged)
    /** The id of the panel shown as a sheet, empty when none. */
    Q_PROPERTY(QString sheetPanel READ sheetPanel NOTIFY layoutChanged)
    Q_PROPERTY(bool showsMeasureCard READ showsMeasureCard NOTIFY layoutChanged)
    Q_PROPERTY(double railMaxHeight READ railMaxHeight NOTIFY sizeChanged)
    /** {top, bottom, left, right} last worked out. */
    Q_PROPERTY(QVariantMap insets READ insetsVariant NOTIFY insetsChanged)
    Q_PROPERTY(QList<NavShortcutRow> shortcuts READ shortcuts CONSTANT)
    /** A waypoint of the library is the navigation target (the waypoints button's dot). */
    Q_PROPERTY(bool waypointActive READ waypointActive NOTIFY waypointActiveChanged)

public:
    /** Reads the two flags of the signed-in account (or "anonymous"); watches the program's network. */
    explicit NavigationScreenState(QObject *parent = nullptr);
    /** Over `network`: each change of reachability configures the model's map again. */
    explicit NavigationScreenState(NetworkMonitor &network, QObject *parent = nullptr);

    /** Whether the statistics column starts shown: the account's flag, shown when absent. */
    [[nodiscard]] static bool initialStats();

    [[nodiscard]] NavigationModel *model() const { return m_model.data(); }
    void setModel(NavigationModel *model);
    [[nodiscard]] QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    [[nodiscard]] bool compact() const { return NavScreenLayout::isCompact(m_size.width()); }
    [[nodiscard]] bool showStats() const { return m_showStats; }
    /** Stores the account's flag on every change. */
    void setShowStats(bool show);
    [[nodiscard]] bool statsWide() const { return m_statsWide; }
    void setStatsWide(bool wide);
    [[nodiscard]] bool showWeather() const { return m_showWeather; }
    void setShowWeather(bool show);
    [[nodiscard]] QString floatingPanel() const;
    [[nodiscard]] QString sheetPanel() const;
    [[nodiscard]] bool showsMeasureCard() const;
    [[nodiscard]] double railMaxHeight() const;
    [[nodiscard]] const std::optional<NavScreenInsets> &insets() const { return m_insets; }
    [[nodiscard]] QVariantMap insetsVariant() const;
    [[nodiscard]] QList<NavShortcutRow> shortcuts() const;
    [[nodiscard]] bool waypointActive() const;
    /** The user dismissed the Windy plug-in hint (the synced flag). */
    [[nodiscard]] Q_INVOKABLE static bool windyHintDismissed();

    [[nodiscard]] Q_INVOKABLE static QString panelTitle(const QString &id);
    [[nodiscard]] Q_INVOKABLE static QString panelSymbol(const QString &id);
    [[nodiscard]] Q_INVOKABLE static double panelWidth(const QString &id);
    [[nodiscard]] Q_INVOKABLE static QStringList sheetDetents(const QString &id);
    /** The view that shows a panel's content ("ExclusionZonesPanel" …), empty for no panel. */
    [[nodiscard]] Q_INVOKABLE static QString contentView(const QString &id);
    [[nodiscard]] Q_INVOKABLE static QString countText(int count);

    /** Runs the keyboard shortcut `id`; false for an id that names none. */
    Q_INVOKABLE bool perform(const QString &id);
    /** The compact sheet was dismissed: closes its panel, and only that one. */
    Q_INVOKABLE void sheetDismissed();

Q_SIGNALS:
    void modelChanged();
    void sizeChanged();
    void compactChanged();
    void showStatsChanged();
    void statsWideChanged();
    void showWeatherChanged();
    void layoutChanged();
    void insetsChanged();
    void waypointActiveChanged();

private:
    [[nodiscard]] std::optional<RailPanel> openPanel() const;
    /** Works the insets out again and sends them when they changed. */
    void updateInsets();

    QPointer<NavigationModel> m_model;
    QMetaObject::Connection m_panelConnection;
    QSizeF m_size;
    bool m_showStats;
    bool m_statsWide;
    bool m_showWeather = false;
    std::optional<NavScreenInsets> m_insets;
};
