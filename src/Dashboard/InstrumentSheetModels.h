#pragma once

#include "Dashboard/DashboardInstrument.h"
#include "Dashboard/DashboardScreenModel.h"
#include "Dashboard/DashboardViewRows.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * The instrument picker as QML shows it: the dial, chart and value cards (the value cards
 * narrowed by `query`), how many of each the active page already holds, and the pick handed
 * to the screen. A card's preview instrument stays the same while the sheet lives, so a preview is drawn again only
 * when its card comes or goes. Main thread.
 */
class InstrumentPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DashboardScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QList<InstrumentPickerCard> dialCards READ dialCards CONSTANT)
    Q_PROPERTY(QList<InstrumentPickerCard> chartCards READ chartCards CONSTANT)
    Q_PROPERTY(QList<InstrumentPickerCard> valueCards READ valueCards NOTIFY queryChanged)
    /** Card key → instruments of the active page matching it; cards matching none are left out. */
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY countsChanged)

public:
    explicit InstrumentPickerModel(QObject *parent = nullptr);

    [[nodiscard]] DashboardScreenModel *screen() const { return m_screen; }
    void setScreen(DashboardScreenModel *screen);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] QList<InstrumentPickerCard> dialCards() const;
    [[nodiscard]] QList<InstrumentPickerCard> chartCards() const;
    [[nodiscard]] QList<InstrumentPickerCard> valueCards() const;
    [[nodiscard]] QVariantMap counts() const;

    /** "×N" on a card's badge. */
    [[nodiscard]] Q_INVOKABLE QString badgeText(int count) const;
    /** What a screen reader says of the badge. */
    [[nodiscard]] Q_INVOKABLE QString badgeAccessibleName(int count) const;
    /** Adds the instrument of the card `key` to the active page through the screen; an unknown key does nothing. */
    Q_INVOKABLE void pick(const QString &key);

Q_SIGNALS:
    void screenChanged();
    void queryChanged();
    void countsChanged();

private:
    struct Card
    {
        InstrumentType type;
        std::optional<QString> kpi;
        std::optional<bool> spark;
        QString title;
        QString subtitle;
        DashboardInstrument preview;
    };
    const Card &card(const QString &key, InstrumentType type, const std::optional<QString> &kpi,
                     std::optional<bool> spark, const QString &title, const QString &subtitle) const;
    [[nodiscard]] InstrumentPickerCard shown(const QString &key, const Card &card) const;

    QPointer<DashboardScreenModel> m_screen;
    QString m_query;
    mutable QHash<QString, Card> m_cards;
};

/**
 * The settings sheet of the instrument the screen has open for setting up, as QML shows it:
 * the stored instrument, its title and hint, the value and choices of each control, the
 * colour swatches filled for the theme preference. Every edit is a copy of the stored
 * instrument handed to the screen's `patch` at once; the sheet keeps no copy of its own.
 * `open` is false while the active page has no instrument under the screen's selected id.
 * Main thread.
 */
class InstrumentSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DashboardScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY itemChanged)
    Q_PROPERTY(QVariantMap item READ itemMap NOTIFY itemChanged)
    Q_PROPERTY(QString type READ type NOTIFY itemChanged)
    Q_PROPERTY(bool dial READ isDial NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY itemChanged)
    /** The KPI sections, in the menu's order. */
    Q_PROPERTY(QList<InstrumentKpiGroup> groups READ groups NOTIFY itemChanged)
    Q_PROPERTY(QString kpi READ kpi NOTIFY itemChanged)
    Q_PROPERTY(QString kpiText READ kpiText NOTIFY itemChanged)
    Q_PROPERTY(bool spark READ spark NOTIFY itemChanged)
    Q_PROPERTY(int windowMinutes READ windowMinutes NOTIFY itemChanged)
    Q_PROPERTY(int smoothingSeconds READ smoothingSeconds NOTIFY itemChanged)
    Q_PROPERTY(QString windAngle READ windAngle NOTIFY itemChanged)
    Q_PROPERTY(QString boatSpeed READ boatSpeed NOTIFY itemChanged)
    Q_PROPERTY(bool sectors READ sectors NOTIFY itemChanged)
    Q_PROPERTY(bool waypointMarker READ waypointMarker NOTIFY itemChanged)
    Q_PROPERTY(QString course READ course NOTIFY itemChanged)
    Q_PROPERTY(int width READ width NOTIFY itemChanged)
    Q_PROPERTY(int height READ height NOTIFY itemChanged)
    Q_PROPERTY(QVariantList windowOptions READ windowOptions CONSTANT)
    Q_PROPERTY(QVariantList smoothingOptions READ smoothingOptions CONSTANT)
    Q_PROPERTY(QVariantList windAngleOptions READ windAngleOptions CONSTANT)
    Q_PROPERTY(QVariantList boatSpeedOptions READ boatSpeedOptions CONSTANT)
    Q_PROPERTY(QVariantList courseOptions READ courseOptions CONSTANT)
    Q_PROPERTY(QVariantList widthOptions READ widthOptions CONSTANT)
    Q_PROPERTY(QVariantList heightOptions READ heightOptions NOTIFY itemChanged)
    /** Whether the automatic colour ("Réglages") is the stored choice. */
    Q_PROPERTY(bool automaticColor READ automaticColor NOTIFY itemChanged)
    /** The swatches, filled for the theme preference. */
    Q_PROPERTY(QList<InstrumentSwatch> swatches READ swatches NOTIFY swatchesChanged)

public:
    /** The grid width the sheet computes the automatic height for. */
    static constexpr int kColumns = 6;

    explicit InstrumentSettingsModel(QObject *parent = nullptr);

    [[nodiscard]] DashboardScreenModel *screen() const { return m_screen; }
    void setScreen(DashboardScreenModel *screen);
    [[nodiscard]] bool isOpen() const { return m_item.has_value(); }
    /** The stored instrument shown; none while the sheet is closed. */
    [[nodiscard]] const std::optional<DashboardInstrument> &current() const { return m_item; }
    [[nodiscard]] QVariantMap itemMap() const;
    [[nodiscard]] QString type() const;
    [[nodiscard]] bool isDial() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] QList<InstrumentKpiGroup> groups() const;
    [[nodiscard]] QString kpi() const;
    [[nodiscard]] QString kpiText() const;
    [[nodiscard]] bool spark() const;
    [[nodiscard]] int windowMinutes() const;
    [[nodiscard]] int smoothingSeconds() const;
    [[nodiscard]] QString windAngle() const;
    [[nodiscard]] QString boatSpeed() const;
    [[nodiscard]] bool sectors() const;
    [[nodiscard]] bool waypointMarker() const;
    [[nodiscard]] QString course() const;
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] QVariantList windowOptions() const;
    [[nodiscard]] QVariantList smoothingOptions() const;
    [[nodiscard]] QVariantList windAngleOptions() const;
    [[nodiscard]] QVariantList boatSpeedOptions() const;
    [[nodiscard]] QVariantList courseOptions() const;
    [[nodiscard]] QVariantList widthOptions() const;
    [[nodiscard]] QVariantList heightOptions() const;
    [[nodiscard]] bool automaticColor() const;
    [[nodiscard]] QList<InstrumentSwatch> swatches() const;

    Q_INVOKABLE void setKpi(const QString &id);
    Q_INVOKABLE void setSpark(bool on);
    Q_INVOKABLE void setWindowMinutes(int minutes);
    Q_INVOKABLE void setSmoothingSeconds(int seconds);
    Q_INVOKABLE void setWindAngle(const QString &angle);
    Q_INVOKABLE void setBoatSpeed(const QString &speed);
    Q_INVOKABLE void setSectors(bool on);
    Q_INVOKABLE void setWaypointMarker(bool on);
    Q_INVOKABLE void setCourse(const QString &course);
    /** A swatch's text, or empty for the automatic colour. */
    Q_INVOKABLE void setColor(const QString &color);
    Q_INVOKABLE void setWidth(int w);
    Q_INVOKABLE void setHeight(int h);
    /** The instrument changed by the preview's own shortcuts. */
    Q_INVOKABLE void change(const QVariantMap &edited);
    /** Removes the instrument through the screen, which closes the sheet. */
    Q_INVOKABLE void remove();
    /** Closes the sheet, every change already kept. */
    Q_INVOKABLE void close();

Q_SIGNALS:
    void screenChanged();
    void itemChanged();
    void swatchesChanged();

private:
    void refresh();
    void edit(const DashboardInstrument &edited);

    QPointer<DashboardScreenModel> m_screen;
    std::optional<DashboardInstrument> m_item;
    std::vector<DashboardInstrument> m_instruments;
};
