#pragma once

#include "Core/CancelToken.h"
#include "Engine/ChartRecords.h"
#include "Offline/ChartExtractRules.h"
#include "Offline/PMTilesExtractor.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class ChartExtractCenter;
class DownloadPolicyModel;
class OfflineWeatherModel;

/** One zone chip of the extract sheet: the zone's id and its name. */
struct ChartExtractZoneChoice
{
    Q_GADGET
    QML_VALUE_TYPE(chartExtractZoneChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString name;

    friend bool operator==(const ChartExtractZoneChoice &, const ChartExtractZoneChoice &) = default;
};

/**
 * The chart extract sheet of one archive: the zone chosen among the weather zones, the sailing
 * regions or degrees typed for a rectangle of one's own, the name, the zooms, the last estimate
 * and the start of the extract, which the extract centre then runs without the sheet. Any
 * change of the zone, the zooms or the name drops an estimate under way; a change of the zone
 * or the zooms also drops the last estimate, so "Extraire" always cuts the zone on screen.
 * Main thread only.
 */
class ChartExtractSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the chart downloads list")
    Q_PROPERTY(QString title READ title CONSTANT)
    /** The zones offered, weather zones first. */
    Q_PROPERTY(QList<ChartExtractZoneChoice> options READ optionList NOTIFY optionsChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString south READ southText NOTIFY customChanged)
    Q_PROPERTY(QString north READ northText NOTIFY customChanged)
    Q_PROPERTY(QString west READ westText NOTIFY customChanged)
    Q_PROPERTY(QString east READ eastText NOTIFY customChanged)
    /** Why the typed rectangle cannot be cut; "" when it can or another zone is chosen. */
    Q_PROPERTY(QString customProblem READ customProblemText NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(int minZoom READ minZoom NOTIFY changed)
    Q_PROPERTY(int maxZoom READ maxZoom NOTIFY changed)
    Q_PROPERTY(int lowestZoom READ lowestZoom CONSTANT)
    Q_PROPERTY(int highestZoom READ highestZoom CONSTANT)
    Q_PROPERTY(bool planning READ planning NOTIFY estimateChanged)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY estimateChanged)
    Q_PROPERTY(QString tilesText READ tilesText NOTIFY estimateChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY estimateChanged)
    /** The plan's tile bytes for the warnings; null without a plan. */
    Q_PROPERTY(QVariant tileBytes READ tileBytes NOTIFY estimateChanged)
    Q_PROPERTY(QString error READ error NOTIFY estimateChanged)
    Q_PROPERTY(QString blockReason READ blockReason NOTIFY blockChanged)
    Q_PROPERTY(bool canEstimate READ canEstimate NOTIFY blockChanged)
    Q_PROPERTY(bool canExtract READ canExtract NOTIFY blockChanged)
    Q_PROPERTY(QString extractTitle READ extractTitle NOTIFY changed)

public:
    struct Services
    {
        ChartExtractCenter &center;
        DownloadPolicyModel *policy = nullptr;
        /** The weather zones come from here when given, followed while the sheet is open... */
        OfflineWeatherModel *weather = nullptr;
        /** ...else these. */
        std::vector<OfflineZone> zones;
    };

    enum class Edge { South, North, West, East };
    Q_ENUM(Edge)

    /** The sheet as it comes on screen for `archive`: zooms, zone and rectangle set from it. */
    ChartExtractSheetModel(ChartArchive archive, Services services, QObject *parent = nullptr);
    ~ChartExtractSheetModel() override;

    [[nodiscard]] const ChartArchive &archive() const { return m_archive; }
    [[nodiscard]] QString title() const { return m_archive.title; }
    [[nodiscard]] const std::vector<ChartExtractRules::Choice> &options() const { return m_options; }
    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &source);
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    /** The typed rectangle's edge: its text kept as typed, the rectangle changed when it reads as a number. */
    Q_INVOKABLE void setCustom(ChartExtractSheetModel::Edge edge, const QString &typed);
    [[nodiscard]] const ZoneBounds &custom() const { return m_custom; }
    [[nodiscard]] ZoneBounds bounds() const;
    [[nodiscard]] QString zoneName() const;
    [[nodiscard]] QString sizeText() const;
    [[nodiscard]] QString customProblemText() const;

    [[nodiscard]] int minZoom() const { return m_minZoom; }
    [[nodiscard]] int maxZoom() const { return m_maxZoom; }
    [[nodiscard]] int lowestZoom() const { return m_archive.minzoom; }
    [[nodiscard]] int highestZoom() const { return std::max(m_archive.minzoom, m_archive.maxzoom); }
    /** The steppers: the minimum from the archive's lowest zoom to the maximum, the maximum from the minimum to the archive's highest. */
    Q_INVOKABLE void stepMinZoom(int delta);
    Q_INVOKABLE void stepMaxZoom(int delta);

    [[nodiscard]] bool planning() const { return m_planning; }
    [[nodiscard]] bool hasPlan() const { return m_plan.has_value(); }
    [[nodiscard]] const std::optional<ChartExtractPlan> &plan() const { return m_plan; }
    [[nodiscard]] QString tilesText() const;
    [[nodiscard]] QString volumeText() const;
    [[nodiscard]] QVariant tileBytes() const;
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    [[nodiscard]] QString blockReason() const;
    [[nodiscard]] bool canEstimate() const;
    [[nodiscard]] bool canExtract() const;
    [[nodiscard]] QString extractTitle() const;

    /** Plans the zone and zooms on screen. */
    Q_INVOKABLE void estimate();
    /** Hands the plan to the extract centre and closes; nothing without a plan or when the rules refuse. */
    Q_INVOKABLE void extract();
    /** "Fermer": the estimate under way is cancelled and shows nothing. */
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void optionsChanged();
    void customChanged();
    void estimateChanged();
    void blockChanged();
    /** The sheet is done: closed or its extract started. */
    void closed();

private:
    [[nodiscard]] QList<ChartExtractZoneChoice> optionList() const;
    [[nodiscard]] QString southText() const { return m_customText[0]; }
    [[nodiscard]] QString northText() const { return m_customText[1]; }
    [[nodiscard]] QString westText() const { return m_customText[2]; }
    [[nodiscard]] QString eastText() const { return m_customText[3]; }
    void refreshOptions();
    /** The zone or zooms changed: the estimate under way and the last one are dropped. */
    void invalidate(bool dropPlan);
    void setCustomBounds(const ZoneBounds &bounds);

    ChartArchive m_archive;
    Services m_services;
    QPointer<QObject> m_weatherObject;
    std::vector<ChartExtractRules::Choice> m_options;
    QString m_source = ChartExtractRules::kDefaultSource;
    QString m_name;
    ZoneBounds m_custom = ChartExtractRules::kDefaultCustom;
    QString m_customText[4];
    bool m_unreadable[4] = {false, false, false, false};
    int m_minZoom = 0;
    int m_maxZoom = 14;
    std::optional<ChartExtractPlan> m_plan;
    bool m_planning = false;
    std::optional<QString> m_error;
    CancelToken m_planCancel;
    quint64 m_planSerial = 0;
};
