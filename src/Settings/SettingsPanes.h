#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtGui/QColor>

#include "Core/JSONValue.h"
#include "Settings/SettingsPaneRows.h"

#include <optional>
#include <QtQml/qqml.h>

class PreferencesStore;
class TelemetryStore;
class ThemeStore;
class UiStateSync;

/**
 * What the settings panes read and write, for the views (QML singleton `SettingsPanes`): the
 * preference bindings (Pref) by key, the theme choice, the module switches, the hidden
 * session blocks, the backup wind status, the about and support texts and the links they
 * open. Every write goes into the stores at once; the preferences store saves 0.5 s after the
 * last one. Main thread.
 */
class SettingsPanes : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPanes)
    QML_SINGLETON
    /** Raised by each change of the preferences: bindings that read them pass it to be read again. */
    Q_PROPERTY(int revision READ revision NOTIFY preferencesChanged)
    /** Raised by each change of the synced interface state, as `revision` is for the preferences. */
    Q_PROPERTY(int uiRevision READ uiRevision NOTIFY uiStateChanged)
    Q_PROPERTY(QString waypointKind READ waypointKind NOTIFY uiStateChanged)
    Q_PROPERTY(double waypointRadius READ waypointRadius NOTIFY uiStateChanged)
    Q_PROPERTY(QString waypointRadiusText READ waypointRadiusText NOTIFY uiStateChanged)
    Q_PROPERTY(QVariantList waypointKinds READ waypointKinds CONSTANT)
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QString languageName READ languageName CONSTANT)
    Q_PROPERTY(QVariantList themes READ themes CONSTANT)
    Q_PROPERTY(QVariantList mapPanelStyles READ mapPanelStyles CONSTANT)
    Q_PROPERTY(QList<SettingsModuleRow> modules READ modules CONSTANT)
    Q_PROPERTY(QList<SettingsTextRow> sessionBlocks READ sessionBlocks CONSTANT)
    Q_PROPERTY(QStringList hiddenBlocks READ hiddenBlocks NOTIFY preferencesChanged)
    Q_PROPERTY(bool windFallback READ windFallback NOTIFY preferencesChanged)
    Q_PROPERTY(QString windStatus READ windStatus NOTIFY windStatusChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString engineRevision READ engineRevision NOTIFY engineRevisionChanged)
    Q_PROPERTY(QList<SettingsTextRow> dataSources READ dataSources CONSTANT)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    Q_PROPERTY(QString siteDomain READ siteDomain CONSTANT)
    Q_PROPERTY(QVariantList vectorSources READ vectorSources CONSTANT)
    Q_PROPERTY(QVariantList gapStyles READ gapStyles CONSTANT)
    Q_PROPERTY(QVariantList traceDurations READ traceDurations CONSTANT)
    Q_PROPERTY(QList<IndicatorRow> indicatorRows READ indicatorRows NOTIFY preferencesChanged)
    /** The KPI windows as the KPI engine reads them (KpiSettings), minutes. */
    Q_PROPERTY(double kpiWindowMinutes READ kpiWindowMinutes NOTIFY preferencesChanged)
    Q_PROPERTY(double kpiTrendMinutes READ kpiTrendMinutes NOTIFY preferencesChanged)
    /** The ends the window's steps reach, minutes. */
    Q_PROPERTY(double kpiWindowShortest READ kpiWindowShortest CONSTANT)
    Q_PROPERTY(double kpiWindowLongest READ kpiWindowLongest CONSTANT)
    /** The trace's colour when none is chosen, as the map draws it. */
    Q_PROPERTY(QString traceDefaultColor READ traceDefaultColor CONSTANT)
    /** The gap style and the vectors' headings when none is chosen, as the map reads them. */
    Q_PROPERTY(QString traceDefaultGapStyle READ traceDefaultGapStyle CONSTANT)
    Q_PROPERTY(QString defaultVectorSource READ defaultVectorSource CONSTANT)
    Q_PROPERTY(QVariantList indicatorTargets READ indicatorTargets CONSTANT)
    Q_PROPERTY(QVariantList trendWindows READ trendWindows CONSTANT)
    Q_PROPERTY(QList<WeatherStyleRow> weatherStyles READ weatherStyles NOTIFY uiStateChanged)
    Q_PROPERTY(QString weatherModelsError READ weatherModelsError NOTIFY weatherModelsChanged)
    Q_PROPERTY(bool weatherModelsLoaded READ weatherModelsLoaded NOTIFY weatherModelsChanged)
    Q_PROPERTY(QList<WeatherModelFamily> weatherModelGroups READ weatherModelGroups NOTIFY weatherModelsChanged)
    /** The anchor watch's delay without position and log step, in minutes: as stored, else the watch's defaults. */
    Q_PROPERTY(double anchorGpsLostMin READ anchorGpsLostMin NOTIFY preferencesChanged)
    Q_PROPERTY(double anchorLogStepMin READ anchorLogStepMin NOTIFY preferencesChanged)
    Q_PROPERTY(QVariantList gpsLostChoices READ gpsLostChoices CONSTANT)
    Q_PROPERTY(QVariantList logStepChoices READ logStepChoices CONSTANT)

public:
    struct Services
    {
        PreferencesStore &preferences;
        ThemeStore &theme;
        TelemetryStore &telemetry;
        /** The synced interface state: the waypoint defaults, weather styles and hidden models. */
        UiStateSync &uiState;
        /** The map page's folder, where its revision file lies. */
        QString engineFolder;
    };

    explicit SettingsPanes(Services services, QObject *parent = nullptr);

    /** The program's instance over the shared stores. */
    [[nodiscard]] static SettingsPanes &shared();
    /** QML singleton factory: the program's instance, still owned by C++. */
    static SettingsPanes *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int uiRevision() const { return m_uiRevision; }

    /** The default kind of new routing waypoints, "hard" or "soft", as stored (normalised). */
    [[nodiscard]] QString waypointKind() const;
    /** The default soft radius in nautical miles, 0.2…3 in tenths. */
    [[nodiscard]] double waypointRadius() const;
    /** The radius with no or one decimal in the user's locale and " NM". */
    [[nodiscard]] QString waypointRadiusText() const;
    /** Each {value, label}. */
    [[nodiscard]] static QVariantList waypointKinds();
    /** Rewrites the whole document with `kind` and the shown radius. */
    Q_INVOKABLE void setWaypointKind(const QString &kind);
    /** Rewrites the whole document with the shown kind and `radiusNm` held to 0.2…3 in tenths. */
    Q_INVOKABLE void setWaypointRadius(double radiusNm);

    /** Pref::boolean, string and number by key: the entry of that kind, else `fallback`. */
    [[nodiscard]] Q_INVOKABLE bool boolValue(const QString &key, bool fallback) const;
    /** A module's switch as the sidebar reads it (PreferencesStore::isModuleEnabled). */
    [[nodiscard]] Q_INVOKABLE bool moduleEnabled(const QString &moduleId) const;
    [[nodiscard]] double kpiWindowMinutes() const;
    [[nodiscard]] double kpiTrendMinutes() const;
    [[nodiscard]] static double kpiWindowShortest();
    [[nodiscard]] static double kpiWindowLongest();
    /** Stores the calculated KPIs' window held to its ends (IndicatorRules::kpiWindow); a non-number writes nothing. */
    Q_INVOKABLE void setKpiWindowMinutes(double minutes);
    [[nodiscard]] static QString traceDefaultColor();
    [[nodiscard]] static QString traceDefaultGapStyle();
    [[nodiscard]] static QString defaultVectorSource();
    Q_INVOKABLE void setBool(const QString &key, bool value);
    [[nodiscard]] Q_INVOKABLE QString stringValue(const QString &key, const QString &fallback) const;
    Q_INVOKABLE void setString(const QString &key, const QString &value);
    [[nodiscard]] Q_INVOKABLE double doubleValue(const QString &key, double fallback) const;
    Q_INVOKABLE void setDouble(const QString &key, double value);

    /** The theme preference's raw value: "system", "light", "dark" or "nightRed". */
    [[nodiscard]] QString theme() const;
    /**
     * Sets this device's theme and, for light, dark and night red, the account's theme mode
     * ("light", "dark", "night-red"), saved soon; system leaves the account's as it was.
     * An unknown raw value changes nothing.
     */
    Q_INVOKABLE void setTheme(const QString &raw);
    [[nodiscard]] static QString languageName();
    /** Each {value, label, systemImage}, in the pane's order. */
    [[nodiscard]] static QVariantList themes();
    /** Each {value, label}. */
    [[nodiscard]] static QVariantList mapPanelStyles();

    /** The switchable modules, in the module bar's order. */
    [[nodiscard]] static QList<SettingsModuleRow> modules();

    [[nodiscard]] static QList<SettingsTextRow> sessionBlocks();
    [[nodiscard]] QStringList hiddenBlocks() const;
    Q_INVOKABLE void setBlockShown(const QString &blockId, bool shown);
    Q_INVOKABLE void showAllBlocks();

    [[nodiscard]] bool windFallback() const;
    [[nodiscard]] QString windStatus() const;

    [[nodiscard]] static QString appVersion();
    /** The host of the account server's address, read anew at each call. */
    [[nodiscard]] Q_INVOKABLE QString serverHost() const;
    /** "—" until the revision file is read (readEngineRevision), and when there is none. */
    [[nodiscard]] QString engineRevision() const { return m_engineRevision; }
    /** Reads the map page's revision file off the main thread; `engineRevision` follows. */
    Q_INVOKABLE void readEngineRevision();
    /** The credits, each a source's name (label) and its licence (detail). */
    [[nodiscard]] static QList<SettingsTextRow> dataSources();
    [[nodiscard]] static QString supportAddress();
    [[nodiscard]] static QString siteDomain();

    /** The heading vector choices of the map trace pane, each {value, label}. */
    [[nodiscard]] static QVariantList vectorSources();
    /** Each {value, label}: dashed or solid joins over gaps. */
    [[nodiscard]] static QVariantList gapStyles();
    /** The trace history choices, each {value (minutes; -1 all, 0 custom), label}. */
    [[nodiscard]] static QVariantList traceDurations();
    /** The history picker's tag for the stored "traceHistoryMinutes"; `custom` while the user chose it here. */
    [[nodiscard]] Q_INVOKABLE double traceDurationChoice(bool custom) const;
    /** Stores the history of the tag `choice` (null for all data) and schedules the save. */
    Q_INVOKABLE void setTraceDuration(double choice);
    /** True while a number is stored and `custom` is set or the number is no preset. */
    [[nodiscard]] Q_INVOKABLE bool showsTraceCustom(bool custom) const;
    /** The custom value in hours or days, as the field shows it (in the user's locale). */
    [[nodiscard]] Q_INVOKABLE QString traceCustomText(bool unitDays) const;
    /** Stores the minutes of the typed custom value (the user's locale); a text that is no number writes nothing. */
    Q_INVOKABLE void setTraceCustomText(const QString &typed, bool unitDays);
    /** "N h au total" for the stored minutes. */
    [[nodiscard]] Q_INVOKABLE QString traceTotalText() const;
    /** The stored colour text under `key` (or `fallback`), for the swatch. */
    /**
     * The colour the navigation map draws the trace in under the theme named `theme` (as
     * Theme.name reads): the stored "traceColor", or for the default the theme's own.
     */
    [[nodiscard]] Q_INVOKABLE QString traceColorShown(const QString &theme) const;
    /** traceColorShown() as a colour, magenta when it does not read. */
    [[nodiscard]] Q_INVOKABLE QColor traceSwatchColor(const QString &theme) const;
    [[nodiscard]] Q_INVOKABLE QColor colorValue(const QString &key, const QString &fallback) const;
    /**
     * Opens the colour panel over the colour under `key` and, when one is chosen, stores it as
     * "#rrggbb" and schedules the save (nothing when it cannot be written so).
     */
    Q_INVOKABLE void pickColor(const QString &key, const QString &fallback, const QString &title);

    /** The indicators pane's rows, in its order, read as the instrument bar reads them (KpiSettings::read). */
    [[nodiscard]] QList<IndicatorRow> indicatorRows() const;
    /** Each {value, label}: both, the bar, the dashboard. */
    [[nodiscard]] static QVariantList indicatorTargets();
    /** Each {value, label}: the trend windows. */
    [[nodiscard]] static QVariantList trendWindows();
    /** Writes "hiddenKpis": the pane's rows left hidden, in its order. */
    Q_INVOKABLE void setIndicatorShown(const QString &id, bool shown);
    /** Writes the whole pane order with the row at `from` moved to `to` (counted before it is taken out). */
    Q_INVOKABLE void moveIndicator(int from, int to);
    /** Opens the colour panel for one KPI and writes its entry of "kpiColors". */
    Q_INVOKABLE void pickIndicatorColor(const QString &id, const QString &name);
    /** Writes the KPI's entry of "kpiDisplayTargets". */
    Q_INVOKABLE void setIndicatorTarget(const QString &id, const QString &target);
    /** Stores a typed VMC bearing (user's locale), rounded into 0…359; a text that is no number writes nothing. */
    Q_INVOKABLE void setVmgBearingText(const QString &typed);
    /** The stored VMC bearing as the field shows it. */
    [[nodiscard]] Q_INVOKABLE QString vmgBearingText() const;

    /** The weather fields with their chosen style, read from the synced interface state. */
    [[nodiscard]] QList<WeatherStyleRow> weatherStyles() const;
    /** Stores the modes of all five fields, `fieldId`'s set to `mode`. */
    Q_INVOKABLE void setWeatherStyle(const QString &fieldId, const QString &mode);

    /** The error of the last catalogue load, or empty. */
    [[nodiscard]] QString weatherModelsError() const { return m_weatherModelsError.value_or(QString()); }
    [[nodiscard]] bool weatherModelsLoaded() const { return m_weatherCatalog.has_value(); }
    /** The three families of the catalogue with their rows; hidden models from the synced interface state. */
    [[nodiscard]] QList<WeatherModelFamily> weatherModelGroups() const;
    /** Asks the account server for the catalogue (20 s); the error's French text on failure, the catalogue kept. */
    Q_INVOKABLE void loadWeatherModels();
    /** Forgets the catalogue and its error (the pane closed). */
    Q_INVOKABLE void forgetWeatherModels();
    /** Writes the hidden models of all three families, `id` shown or hidden in `family`. */
    Q_INVOKABLE void setWeatherModelShown(const QString &family, const QString &id, bool shown);

    /** The anchor alarm's stored extra addresses, joined by ", " (a longer list written elsewhere whole). */
    [[nodiscard]] Q_INVOKABLE QString alertEmailsText() const;
    /**
     * Stores the addresses accepted from `typed` under "anchorAlertEmails" (an empty array when
     * none is) and gives them back joined by ", ", for the field to show.
     */
    Q_INVOKABLE QString commitAlertEmails(const QString &typed);
    /** True while `typed` holds an address that the commit would drop (invalid or past the third). */
    [[nodiscard]] Q_INVOKABLE static bool alertEmailsDropSome(const QString &typed);
    /** The position-loss delays, each {value, label}, in the picker's order. */
    [[nodiscard]] double anchorGpsLostMin() const;
    [[nodiscard]] double anchorLogStepMin() const;
    [[nodiscard]] static QVariantList gpsLostChoices();
    /** The anchor log steps, each {value, label}. */
    [[nodiscard]] static QVariantList logStepChoices();

    /** Opens "privacy", "terms" or "support"; false when nothing opened. */
    Q_INVOKABLE bool openLegal(const QString &which) const;
    /** Hands an http, https or mailto address to the desktop; false (nothing opened) for any other. */
    Q_INVOKABLE bool openLink(const QString &address) const;
    /** Asks the main window to show the offline centre (the program routes it). */
    Q_INVOKABLE void openOfflineCentre();

Q_SIGNALS:
    void preferencesChanged();
    void uiStateChanged();
    void weatherModelsChanged();
    void themeChanged();
    void windStatusChanged();
    void engineRevisionChanged();
    void offlineCentreRequested();

private:
    void setEngineRevision(const QString &text);

    Services m_services;
    int m_revision = 0;
    int m_uiRevision = 0;
    std::optional<JSONValue> m_weatherCatalog;
    std::optional<QString> m_weatherModelsError;
    quint64 m_weatherLoads = 0;
    QString m_engineRevision;
    QString m_windStatus;
};
