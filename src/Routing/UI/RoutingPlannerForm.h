#pragma once

#include "Routing/Store/RoutingPresets.h"
#include "Routing/Store/RtObservation.h"
#include "Routing/UI/RtFormRows.h"
#include "Routing/UI/RtStoreLink.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class RoutingModel;

/**
 * The routing planner form over the routing store: what its blocks show (the endpoints, the
 * departure, the three settings cards' summaries and contents) and the edits they make, each
 * written into the store at once, one preset field at a time. The only state of its own is
 * which cards are open and the page of the preference sheet the cards ask for.
 *
 * It follows the store through an RtObserver; each text has its own signal, raised only when
 * the text changes, so an edit redraws only what depends on it. Number settings are clamped
 * to their range here as well as in their fields, so nothing out of range reaches the store.
 * Main thread only.
 */
class RoutingPlannerForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool weatherOpen READ weatherOpen WRITE setWeatherOpen NOTIFY sectionsChanged)
    Q_PROPERTY(bool advancedOpen READ advancedOpen WRITE setAdvancedOpen NOTIFY sectionsChanged)
    Q_PROPERTY(bool preferencesOpen READ preferencesOpen WRITE setPreferencesOpen NOTIFY sectionsChanged)
    Q_PROPERTY(QString preferencesSheet READ preferencesSheet WRITE setPreferencesSheet NOTIFY preferencesSheetChanged)

    Q_PROPERTY(QString weatherSummary READ weatherSummary NOTIFY weatherSummaryChanged)
    Q_PROPERTY(QString advancedSummary READ advancedSummary NOTIFY advancedSummaryChanged)
    Q_PROPERTY(QString preferencesSummary READ preferencesSummary NOTIFY preferencesSummaryChanged)

    Q_PROPERTY(QString originName READ originName NOTIFY endpointsChanged)
    Q_PROPERTY(QString destinationName READ destinationName NOTIFY endpointsChanged)
    Q_PROPERTY(bool canUseBoat READ canUseBoat NOTIFY endpointsChanged)
    Q_PROPERTY(bool canSwap READ canSwap NOTIFY endpointsChanged)
    Q_PROPERTY(QString pickMode READ pickMode NOTIFY endpointsChanged)
    Q_PROPERTY(double departure READ departure NOTIFY departureChanged)

    /** Every preset field the cards show, by its name in the presets: numbers, switches, texts. */
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    /** The form's own colours as the theme draws them: "origin", "destination", "passage", "bestStart". */
    Q_PROPERTY(QVariantMap tints READ tints NOTIFY tintsChanged)
    /** For each number setting: "from", "to", "step" and "unit". */
    Q_PROPERTY(QVariantMap limits READ limits CONSTANT)
    Q_PROPERTY(QVariantList intervalOptions READ intervalOptions CONSTANT)
    Q_PROPERTY(QVariantList propulsionOptions READ propulsionOptions CONSTANT)
    /** The weather card's texts: "count", "step", "threshold", "engine" (panel shown). */
    Q_PROPERTY(QVariantMap weatherTexts READ weatherTexts NOTIFY weatherTextsChanged)
    /** One row per visible model: "id", "label", "region", "grid", "run", "selected". */
    Q_PROPERTY(QList<RtWeatherModelRow> modelRows READ modelRows NOTIFY modelRowsChanged)
    /** The boat card: "boatName" (empty when not offered), "customPolar", "customPolarAvailable", "boats". */
    Q_PROPERTY(QVariantMap boatTexts READ boatTexts NOTIFY boatTextsChanged)
    /** The limits card: "twaRange", "sailStatus", "sailConfigured". */
    Q_PROPERTY(QVariantMap limitTexts READ limitTexts NOTIFY limitTextsChanged)

public:
    explicit RoutingPlannerForm(QObject *parent = nullptr);
    ~RoutingPlannerForm() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);

    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);
    [[nodiscard]] bool weatherOpen() const { return m_weatherOpen; }
    void setWeatherOpen(bool open);
    [[nodiscard]] bool advancedOpen() const { return m_advancedOpen; }
    void setAdvancedOpen(bool open);
    [[nodiscard]] bool preferencesOpen() const { return m_preferencesOpen; }
    void setPreferencesOpen(bool open);
    [[nodiscard]] QString preferencesSheet() const { return m_preferencesSheet; }
    void setPreferencesSheet(const QString &page);

    [[nodiscard]] QString weatherSummary() const { return m_weatherSummary; }
    [[nodiscard]] QString advancedSummary() const { return m_advancedSummary; }
    [[nodiscard]] QString preferencesSummary() const { return m_preferencesSummary; }
    [[nodiscard]] QString originName() const { return m_originName; }
    [[nodiscard]] QString destinationName() const { return m_destinationName; }
    [[nodiscard]] bool canUseBoat() const { return m_canUseBoat; }
    [[nodiscard]] bool canSwap() const { return m_canSwap; }
    [[nodiscard]] QString pickMode() const { return m_pickMode; }
    [[nodiscard]] double departure() const { return m_departure; }
    [[nodiscard]] QVariantMap values() const { return m_values; }
    [[nodiscard]] QVariantMap tints() const;
    [[nodiscard]] QVariantMap limits() const;
    [[nodiscard]] QVariantList intervalOptions() const;
    [[nodiscard]] QVariantList propulsionOptions() const;
    [[nodiscard]] QVariantMap weatherTexts() const { return m_weatherTexts; }
    [[nodiscard]] QList<RtWeatherModelRow> modelRows() const { return m_modelRows; }
    [[nodiscard]] QVariantMap boatTexts() const { return m_boatTexts; }
    [[nodiscard]] QVariantMap limitTexts() const { return m_limitTexts; }

    /** The settings cards came into view: in the compact layout the weather card closes. */
    Q_INVOKABLE void settingsShown();

    /** Writes a number setting, clamped to its range; nothing for a value that is not finite or a name not known. */
    Q_INVOKABLE void setNumber(const QString &field, double value);
    /** Writes an efficiency from its slider, on its 5 % steps. */
    Q_INVOKABLE void setPercent(const QString &field, double fraction);
    /** "useCurrents" or "useWaves". */
    Q_INVOKABLE void setSwitch(const QString &field, bool on);
    Q_INVOKABLE void setInterval(int minutes);
    /** A propulsion by its raw value ("engine_sail", "sail", "both"); nothing for any other. */
    Q_INVOKABLE void setPropulsion(const QString &raw);
    Q_INVOKABLE void toggleModel(const QString &id);
    Q_INVOKABLE void pickBoat(const QString &id);

    /** "origin" or "destination": the next tap on the map sets that end. */
    Q_INVOKABLE void pickOnMap(const QString &end);
    Q_INVOKABLE void useBoatAsOrigin();
    Q_INVOKABLE void swapEndpoints();
    /** The departure at the next whole hour after the clock's now. */
    Q_INVOKABLE void departNextHour();
    /** Epoch milliseconds; a time before the clock's now is refused. */
    Q_INVOKABLE void setDeparture(double epochMs);

    /** Reads the store again now, as the observer does on its next turn. */
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void compactChanged();
    void sectionsChanged();
    void preferencesSheetChanged();
    void weatherSummaryChanged();
    void advancedSummaryChanged();
    void preferencesSummaryChanged();
    void endpointsChanged();
    void departureChanged();
    void valuesChanged();
    void tintsChanged();
    void weatherTextsChanged();
    void modelRowsChanged();
    void boatTextsChanged();
    void limitTextsChanged();

private:
    template<typename Change>
    void edit(Change &&change);

    RtStoreLink m_link{[this] { refresh(); }};
    bool m_compact = false;
    bool m_weatherOpen = true;
    bool m_advancedOpen = false;
    bool m_preferencesOpen = false;
    QString m_preferencesSheet;

    QString m_weatherSummary;
    QString m_advancedSummary;
    QString m_preferencesSummary;
    QString m_originName;
    QString m_destinationName;
    bool m_canUseBoat = false;
    bool m_canSwap = false;
    QString m_pickMode;
    double m_departure = 0;
    QVariantMap m_values;
    QVariantMap m_weatherTexts;
    QList<RtWeatherModelRow> m_modelRows;
    QVariantMap m_boatTexts;
    QVariantMap m_limitTexts;
};
