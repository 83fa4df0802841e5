#pragma once

#include "Offline/OfflineModels.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <vector>

class Clock;
class NetworkMonitor;
class OfflineWeatherModel;
class PresetEditorModel;

Q_MOC_INCLUDE("Offline/PresetEditorModel.h")

/**
 * The zones of the choices as rows: number, name, size and centre line, kind, active. A change
 * of one zone tells only its row; a zone added, removed or moved resets the list.
 */
class WeatherZoneRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the weather download screen")

public:
    enum Role { IdRole = Qt::UserRole + 1, NumberRole, NameRole, SizeRole, KindRole, ActiveRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /** The zones as they now are; only the rows that changed are told. */
    void show(const std::vector<OfflineZone> &zones, const std::optional<QString> &activeId);

    /** "40 NM × 60 NM · 47°30,000 N  004°30,000 W". */
    [[nodiscard]] static QString sizeLine(const ZoneBounds &bounds);

private:
    std::vector<OfflineZone> m_zones;
    std::optional<QString> m_activeId;
};

/** A label and its value on one line of the stored weather card. */
struct WeatherStoredLine
{
    Q_GADGET
    QML_VALUE_TYPE(weatherStoredLine)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const WeatherStoredLine &, const WeatherStoredLine &) = default;
};

/** The stored weather card: its title, lines, warnings and damage, and what its buttons may do. */
struct WeatherStoredCard
{
    Q_GADGET
    QML_VALUE_TYPE(weatherStoredCard)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QList<WeatherStoredLine> rows MEMBER rows)
    Q_PROPERTY(QStringList warnings MEMBER warnings)
    /** The French sentence of damaged stored weather; empty while it reads whole. */
    Q_PROPERTY(QString damage MEMBER damage)
    Q_PROPERTY(bool canRefresh MEMBER canRefresh)
    Q_PROPERTY(bool canDelete MEMBER canDelete)

public:
    QString title;
    QString symbol;
    QList<WeatherStoredLine> rows;
    QStringList warnings;
    QString damage;
    bool canRefresh = false;
    bool canDelete = false;

    friend bool operator==(const WeatherStoredCard &, const WeatherStoredCard &) = default;
};

/** One chip of the summary's preset picker: a preset's id ("" for none) and its name. */
struct WeatherPresetChip
{
    Q_GADGET
    QML_VALUE_TYPE(weatherPresetChip)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString id;
    QString label;

    friend bool operator==(const WeatherPresetChip &, const WeatherPresetChip &) = default;
};

/**
 * The summary card: the preset picker, what the next download fetches (once the preset is
 * applied), its estimate, why it cannot start, and the progress of one running.
 */
struct WeatherSummaryText
{
    Q_GADGET
    QML_VALUE_TYPE(weatherSummaryText)
    /** "Récapitulatif", or "Téléchargement" while one runs. */
    Q_PROPERTY(QString title MEMBER title)
    /** Empty while presets are off or none is saved; else "none" first, then the presets. */
    Q_PROPERTY(QList<WeatherPresetChip> presets MEMBER presets)
    Q_PROPERTY(QString presetId MEMBER presetId)
    /** There are choices to download: the tiles and the line below them. */
    Q_PROPERTY(bool hasSettings MEMBER hasSettings)
    Q_PROPERTY(QString zones MEMBER zones)
    Q_PROPERTY(QString models MEMBER models)
    Q_PROPERTY(QString hours MEMBER hours)
    Q_PROPERTY(QString line MEMBER line)
    Q_PROPERTY(QString presetNote MEMBER presetNote)
    /** An estimate came back without error: its volume, files and warnings. */
    Q_PROPERTY(bool hasEstimate MEMBER hasEstimate)
    Q_PROPERTY(QString volume MEMBER volume)
    Q_PROPERTY(QString files MEMBER files)
    Q_PROPERTY(QStringList warnings MEMBER warnings)
    Q_PROPERTY(bool estimating MEMBER estimating)
    Q_PROPERTY(QString blockReason MEMBER blockReason)
    Q_PROPERTY(bool canDownload MEMBER canDownload)
    Q_PROPERTY(QString downloadTitle MEMBER downloadTitle)
    Q_PROPERTY(bool downloading MEMBER downloading)
    /** The running download's share done (0…1), percent, bytes received and files line. */
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QString percent MEMBER percent)
    Q_PROPERTY(QString received MEMBER received)
    Q_PROPERTY(QString note MEMBER note)

public:
    QString title;
    QList<WeatherPresetChip> presets;
    QString presetId;
    bool hasSettings = false;
    QString zones;
    QString models;
    QString hours;
    QString line;
    QString presetNote;
    bool hasEstimate = false;
    QString volume;
    QString files;
    QStringList warnings;
    bool estimating = false;
    QString blockReason;
    bool canDownload = false;
    QString downloadTitle;
    bool downloading = false;
    double fraction = 0;
    QString percent;
    QString received;
    QString note;

    friend bool operator==(const WeatherSummaryText &, const WeatherSummaryText &) = default;
};

/** One weather model of the data card's list, with its gust companion on the wind layer. */
struct WeatherModelChoice
{
    Q_GADGET
    QML_VALUE_TYPE(weatherModelChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString facts MEMBER facts)
    /** How far it covers the zones; empty when it covers them all. */
    Q_PROPERTY(QString coverage MEMBER coverage)
    Q_PROPERTY(bool chosen MEMBER chosen)
    /** False for a model that covers no zone and is not chosen. */
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool gustShown MEMBER gustShown)
    Q_PROPERTY(bool gustChosen MEMBER gustChosen)

public:
    QString id;
    QString name;
    QString facts;
    QString coverage;
    bool chosen = false;
    bool enabled = true;
    bool gustShown = false;
    bool gustChosen = false;

    friend bool operator==(const WeatherModelChoice &, const WeatherModelChoice &) = default;
};

/** A chosen model the catalogue does not offer on this layer, with the line that says so. */
struct WeatherStrayChoice
{
    Q_GADGET
    QML_VALUE_TYPE(weatherStrayChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString id;
    QString text;

    friend bool operator==(const WeatherStrayChoice &, const WeatherStrayChoice &) = default;
};

/** One saved bundle of the bundles card and what can be done with it now. */
struct WeatherBundleRow
{
    Q_GADGET
    QML_VALUE_TYPE(weatherBundleRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString line MEMBER line)
    /** The layers' names; empty when none. */
    Q_PROPERTY(QString layers MEMBER layers)
    /** The bundle is the one stored on this computer. */
    Q_PROPERTY(bool onDevice MEMBER onDevice)
    Q_PROPERTY(bool canRefresh MEMBER canRefresh)
    Q_PROPERTY(bool canAct MEMBER canAct)

public:
    QString id;
    QString name;
    QString line;
    QString layers;
    bool onDevice = false;
    bool canRefresh = false;
    bool canAct = false;

    friend bool operator==(const WeatherBundleRow &, const WeatherBundleRow &) = default;
};

/** One preset of the presets card: its name and what it keeps. */
struct WeatherPresetEntry
{
    Q_GADGET
    QML_VALUE_TYPE(weatherPresetEntry)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString summary MEMBER summary)

public:
    QString id;
    QString name;
    QString summary;

    friend bool operator==(const WeatherPresetEntry &, const WeatherPresetEntry &) = default;
};

/**
 * The offline weather download screen over the one weather store: the banners, the stored
 * weather card, the section selector, the setup card and its zone rows, the weather data card
 * and its model rows, the saved bundles and the summary card, as texts, flags and lists the
 * views draw; every action goes through the store. Only view state lives here (section, layer,
 * search, the confirmations), so a change of layout keeps it. Main thread only.
 */
class WeatherDownloadViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // frame
    Q_PROPERTY(QString error READ error NOTIFY frameChanged)
    Q_PROPERTY(QString message READ message NOTIFY frameChanged)
    /** The most characters a bundle's name keeps: its field takes no more. */
    Q_PROPERTY(int nameLength READ nameLength CONSTANT)
    Q_PROPERTY(bool downloading READ downloading NOTIFY frameChanged)
    Q_PROPERTY(bool online READ online NOTIFY frameChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY viewChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY frameChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY viewChanged)
    Q_PROPERTY(QString bundleToDelete READ bundleToDeleteName NOTIFY viewChanged)
    // stored weather card
    Q_PROPERTY(bool stored READ stored NOTIFY storedChanged)
    Q_PROPERTY(WeatherStoredCard storedCard READ storedCard NOTIFY storedChanged)
    Q_PROPERTY(bool prefersOffline READ prefersOffline NOTIFY storedChanged)
    // setup card
    Q_PROPERTY(QString bundleName READ bundleName NOTIFY setupChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY setupChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY setupChanged)
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY setupChanged)
    Q_PROPERTY(QString addZoneText READ addZoneText NOTIFY setupChanged)
    Q_PROPERTY(int hours READ hours NOTIFY setupChanged)
    Q_PROPERTY(int stepHours READ stepHours NOTIFY setupChanged)
    Q_PROPERTY(WeatherZoneRows *zones READ zones CONSTANT)
    // weather data card
    Q_PROPERTY(int layer READ layer WRITE setLayer NOTIFY dataChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY dataChanged)
    Q_PROPERTY(QVariantList layerTabs READ layerTabs NOTIFY dataChanged)
    Q_PROPERTY(bool catalogLoaded READ catalogLoaded NOTIFY dataChanged)
    Q_PROPERTY(QString catalogText READ catalogText NOTIFY dataChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY dataChanged)
    Q_PROPERTY(QList<WeatherModelChoice> modelRows READ modelRows NOTIFY dataChanged)
    Q_PROPERTY(QList<WeatherStrayChoice> strayRows READ strayRows NOTIFY dataChanged)
    // saved bundles card
    Q_PROPERTY(QList<WeatherBundleRow> bundles READ bundles NOTIFY bundlesChanged)
    // presets card
    Q_PROPERTY(bool presetsEnabled READ presetsEnabled NOTIFY presetsChanged)
    Q_PROPERTY(QList<WeatherPresetEntry> presets READ presets NOTIFY presetsChanged)
    Q_PROPERTY(PresetEditorModel *presetEditor READ presetEditor NOTIFY presetEditorChanged)
    // summary card
    Q_PROPERTY(WeatherSummaryText summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QVariant estimateBytes READ estimateBytes NOTIFY summaryChanged)

public:
    struct Services
    {
        OfflineWeatherModel &weather;
        NetworkMonitor &network;
        Clock &clock;
    };

    static constexpr qsizetype kNameLength = 60;
    [[nodiscard]] static int nameLength() { return int(kNameLength); }

    /** Over the program's weather store. */
    explicit WeatherDownloadViewModel(QObject *parent = nullptr);
    WeatherDownloadViewModel(Services services, QObject *parent = nullptr);

    [[nodiscard]] QString error() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool downloading() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] int tab() const { return m_tab; }
    void setTab(int tab);
    [[nodiscard]] QVariantList tabs() const;
    [[nodiscard]] bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool shown);
    [[nodiscard]] QString bundleToDeleteName() const;

    [[nodiscard]] bool stored() const;
    [[nodiscard]] WeatherStoredCard storedCard() const;
    [[nodiscard]] bool prefersOffline() const;

    [[nodiscard]] QString bundleName() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool canCopy() const;
    [[nodiscard]] bool unsaved() const;
    [[nodiscard]] QString addZoneText() const;
    [[nodiscard]] int hours() const;
    [[nodiscard]] int stepHours() const;
    [[nodiscard]] WeatherZoneRows *zones() { return &m_zoneRows; }

    [[nodiscard]] int layer() const { return int(m_layer); }
    void setLayer(int layer);
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString &search);
    [[nodiscard]] QVariantList layerTabs() const;
    [[nodiscard]] bool catalogLoaded() const;
    [[nodiscard]] QString catalogText() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QList<WeatherModelChoice> modelRows() const;
    [[nodiscard]] QList<WeatherStrayChoice> strayRows() const;

    [[nodiscard]] QList<WeatherBundleRow> bundles() const;

    /** The library's switch, or the value asked while its save runs. */
    [[nodiscard]] bool presetsEnabled() const;
    /** In library order. */
    [[nodiscard]] QList<WeatherPresetEntry> presets() const;
    /** The sheet over the preset being edited; none while no preset is open. */
    [[nodiscard]] PresetEditorModel *presetEditor() const { return m_presetEditor; }
    /** The preset open in the editor as it was when opened. */
    [[nodiscard]] const std::optional<DownloadPreset> &editingPreset() const { return m_editingPreset; }

    [[nodiscard]] WeatherSummaryText summary() const;
    [[nodiscard]] QVariant estimateBytes() const;

    /** When the screen comes into view. */
    Q_INVOKABLE void appear();
    Q_INVOKABLE void confirmDeleteStored();
    Q_INVOKABLE void setPrefersOffline(bool prefers);
    /** "Actualiser avec le dernier run": the stored choices fetched again. */
    Q_INVOKABLE void refreshStored();
    /** Closes the store's notice. */
    Q_INVOKABLE void dismissMessage();

    /** The name as typed, cut to 60 characters (never inside one). */
    Q_INVOKABLE void setBundleName(const QString &typed);
    Q_INVOKABLE void saveBundle(bool copy);
    Q_INVOKABLE void setHours(int hours);
    Q_INVOKABLE void setStepHours(int stepHours);
    Q_INVOKABLE void renameZone(const QString &id, const QString &typed);
    Q_INVOKABLE void setZoneKind(const QString &id, const QString &kind);
    Q_INVOKABLE void removeZone(const QString &id);
    /** "pencil" without a map beside the screen: the zone made active. */
    Q_INVOKABLE void focusZone(const QString &id);

    /** A model row's tap; gusts follow the wind on a gust-capable row. */
    Q_INVOKABLE void tapModel(const QString &id);
    Q_INVOKABLE void toggleGust(const QString &id);
    /** "Retirer" of a stored choice the catalogue no longer offers. */
    Q_INVOKABLE void removeStray(const QString &id);

    Q_INVOKABLE void refreshBundle(const QString &id);
    Q_INVOKABLE void editBundle(const QString &id);
    Q_INVOKABLE void askDeleteBundle(const QString &id);
    Q_INVOKABLE void confirmDeleteBundle();
    Q_INVOKABLE void cancelDeleteBundle();
    Q_INVOKABLE void newBundle();

    Q_INVOKABLE void setPresetsEnabled(bool enabled);
    /** "pencil": the preset opened under its display name. */
    Q_INVOKABLE void editPreset(const QString &id);
    /** "trash": deleted at once; the preset chosen for download is then none. */
    Q_INVOKABLE void deletePreset(const QString &id);
    /** "Créer un preset": a new preset, in the library only once the editor saves it. */
    Q_INVOKABLE void newPreset();
    /** The editor's sheet let go, saved or not. */
    Q_INVOKABLE void closePresetEditor();

    Q_INVOKABLE void choosePreset(const QString &id);
    Q_INVOKABLE void download();
    Q_INVOKABLE void cancelDownload();

    /** Whether the view's own width takes the wide layout. */
    Q_INVOKABLE static bool regular(double width);
    /** Static lists for the segmented controls: [{value, label}]. */
    Q_INVOKABLE static QVariantList horizonOptions();
    Q_INVOKABLE static QVariantList stepOptions();
    Q_INVOKABLE static QVariantList kindOptions();

Q_SIGNALS:
    void frameChanged();
    void viewChanged();
    void storedChanged();
    void setupChanged();
    void dataChanged();
    void bundlesChanged();
    void presetsChanged();
    void presetEditorChanged();
    void summaryChanged();

private:
    [[nodiscard]] const DownloadBundle *bundle(const QString &id) const;
    void showZones();
    void openPresetEditor(const DownloadPreset &preset);
    QCoro::Task<> switchPresets(bool enabled);

    Services m_services;
    WeatherZoneRows m_zoneRows;
    int m_tab = 0;
    bool m_confirmDelete = false;
    std::optional<DownloadBundle> m_bundleToDelete;
    OfflineLayer m_layer = OfflineLayer::Wind;
    QString m_search;
    bool m_wasOnline = true;
    std::optional<bool> m_presetsAsked;
    std::optional<DownloadPreset> m_editingPreset;
    PresetEditorModel *m_presetEditor = nullptr;
};
