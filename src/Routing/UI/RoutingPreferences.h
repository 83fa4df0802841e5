#pragma once

#include "Routing/Store/RoutingPresets.h"
#include "Routing/Store/RtObservation.h"
#include "Routing/UI/RtFormRows.h"
#include "Routing/UI/RtStoreLink.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class RoutingModel;

/**
 * The routing preference sheet over the routing store: its page ("sails", "polar",
 * "weatherModels") and title, what each page shows, and the edits each control makes, written
 * into the store at once (a copy of the presets with the edit made, so the store saves it). It
 * keeps no copy of the settings: it follows the store under an RtObserver, and each page's
 * content has its own signal, raised only when that content changes. Main thread only.
 */
class RoutingPreferences : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    /** The page's raw value; any other text shows no page. */
    Q_PROPERTY(QString sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString title READ title NOTIFY sheetChanged)
    /**
     * "enabled", "penalty", "canAdd" and "sails": one map per sail with "id", "name",
     * "minTwaDeg", "maxTwaDeg", "minTwsKn", "maxTwsKn".
     */
    Q_PROPERTY(QVariantMap sailsPage READ sailsPage NOTIFY sailsPageChanged)
    /**
     * "boatLine", "enabled", "switchEnabled", "content" ("editor", "off" or "loading"), and for
     * the editor "tws", "twa" (numbers), "twsLabels", "twaLabels", "cells" (rows of maps with
     * "value", "editable" and "name") and "speeds" (rows of numbers, for the diagram).
     */
    Q_PROPERTY(QVariantMap polarPage READ polarPage NOTIFY polarPageChanged)
    /**
     * "shownCount", "open", "region", "regionLabel" (as a button draws it), "scenario", "cards" (one per model: "id", "label",
     * "region", "grid", "run", "shown", "selected", "recommended"), "waves" and "currents" (one
     * per model: "id", "label", "detail", "chosen", "recommended"), "wavesCount" and
     * "currentsCount" (empty while the recommendations are closed), "useCurrents", "useWaves".
     */
    Q_PROPERTY(QVariantMap weatherPage READ weatherPage NOTIFY weatherPageChanged)
    /** "value", "label" and "menuLabel" (as a menu draws it, "&" doubled). */
    Q_PROPERTY(QList<RtMenuChoice> regionOptions READ regionOptions CONSTANT)
    Q_PROPERTY(QVariantList scenarioOptions READ scenarioOptions CONSTANT)

public:
    explicit RoutingPreferences(QObject *parent = nullptr);
    ~RoutingPreferences() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);
    [[nodiscard]] QString sheet() const { return m_sheet; }
    void setSheet(const QString &sheet);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QVariantMap sailsPage() const { return m_sailsPage; }
    [[nodiscard]] QVariantMap polarPage() const { return m_polarPage; }
    [[nodiscard]] QVariantMap weatherPage() const { return m_weatherPage; }
    [[nodiscard]] QList<RtMenuChoice> regionOptions() const;
    [[nodiscard]] QVariantList scenarioOptions() const;

    /** The layout tests of the pages, for their views. */
    Q_INVOKABLE static bool polarSideBySide(double tableWidth, double available);
    Q_INVOKABLE static int cardColumns(double available);

    /** Where new sails take their ids from; a lower-case UUID by default. */
    void setUuid(std::function<QString()> uuid) { m_uuid = std::move(uuid); }

    Q_INVOKABLE void setSailConfigurationEnabled(bool on);
    Q_INVOKABLE void setSailChangePenalty(double minutes);
    Q_INVOKABLE void addSail();
    Q_INVOKABLE void deleteSail(const QString &id);
    /** "minTwaDeg", "maxTwaDeg", "minTwsKn" or "maxTwsKn" of a sail, the sail then normalised. */
    Q_INVOKABLE void setSailRange(const QString &id, const QString &field, double value);
    /** Keeps the first 40 user-perceived characters; returns the name kept. */
    Q_INVOKABLE QString setSailName(const QString &id, const QString &name);

    Q_INVOKABLE void setCustomPolarEnabled(bool on);
    /** One cell of the chosen boat's custom matrix; nothing for a value that is no number. */
    Q_INVOKABLE void setPolarCell(int row, int column, double value);
    /** Drops the chosen boat's custom matrix. */
    Q_INVOKABLE void restorePolar();

    Q_INVOKABLE void toggleVisibility(const QString &id);
    Q_INVOKABLE void setRecommendationsOpen(bool open);
    Q_INVOKABLE void setRecommendationRegion(const QString &id);
    Q_INVOKABLE void setRecommendationScenario(const QString &id);
    Q_INVOKABLE void chooseWaveModel(const QString &id);
    Q_INVOKABLE void chooseCurrentModel(const QString &id);
    /** "useCurrents" or "useWaves". */
    Q_INVOKABLE void setSwitch(const QString &field, bool on);

    /** Reads the store again now, as the observer does on its next turn. */
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void sheetChanged();
    void sailsPageChanged();
    void polarPageChanged();
    void weatherPageChanged();

private:
    template<typename Change>
    void edit(Change &&change);
    [[nodiscard]] QVariantMap readSails(const RoutingUserPresets &presets) const;
    [[nodiscard]] QVariantMap readPolar(const RoutingUserPresets &presets) const;
    [[nodiscard]] QVariantMap readWeather(const RoutingUserPresets &presets) const;

    RtStoreLink m_link{[this] { refresh(); }};
    std::function<QString()> m_uuid;
    QString m_sheet;
    QVariantMap m_sailsPage;
    QVariantMap m_polarPage;
    QVariantMap m_weatherPage;
};
