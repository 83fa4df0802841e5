#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the navigation views take, typed, so that a view reading a field a row does not
// have fails the views' lint.

/** A weather field as its chip and menu item show it: its id, label, menu text (with its mnemonic) and symbol. */
struct NavWeatherFieldRow
{
    Q_GADGET
    QML_VALUE_TYPE(navWeatherFieldRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString menuText MEMBER menuText)
    Q_PROPERTY(QString systemImage MEMBER systemImage)

public:
    QString id;
    QString label;
    QString menuText;
    QString systemImage;

    friend bool operator==(const NavWeatherFieldRow &, const NavWeatherFieldRow &) = default;
};

/** A size of a map reading's menu: its letter, its size in points, and whether it is the reading's. */
struct NavSizePreset
{
    Q_GADGET
    QML_VALUE_TYPE(navSizePreset)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int size MEMBER size)
    Q_PROPERTY(bool checked MEMBER checked)

public:
    QString label;
    int size = 0;
    bool checked = false;

    friend bool operator==(const NavSizePreset &, const NavSizePreset &) = default;
};

/** A keyboard shortcut of the navigation screen: the action it performs and its key sequence. */
struct NavShortcutRow
{
    Q_GADGET
    QML_VALUE_TYPE(navShortcutRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString sequence MEMBER sequence)

public:
    QString id;
    QString sequence;

    friend bool operator==(const NavShortcutRow &, const NavShortcutRow &) = default;
};

/** A status banner over the map: its text, symbol, tone, and whether a click acts on it. */
struct NavBannerRow
{
    Q_GADGET
    QML_VALUE_TYPE(navBannerRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(bool tappable MEMBER tappable)

public:
    QString id;
    QString text;
    QString systemImage;
    QString tone;
    bool tappable = false;

    friend bool operator==(const NavBannerRow &, const NavBannerRow &) = default;
};

/** An arrow of the meteogram's direction strip: its rotation in degrees and opacity. */
struct NavWindArrow
{
    Q_GADGET
    QML_VALUE_TYPE(navWindArrow)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(double opacity MEMBER opacity)

public:
    double rotation = 0;
    double opacity = 1;

    friend bool operator==(const NavWindArrow &, const NavWindArrow &) = default;
};

/** A reading placed on the map: its KPI, its place as fractions of the map, its size and its own colour. */
struct NavReadingRow
{
    Q_GADGET
    QML_VALUE_TYPE(navReadingRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString kpi MEMBER kpi)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double size MEMBER size)
    /** "#rrggbb", or empty for the theme's. */
    Q_PROPERTY(QString color MEMBER color)

public:
    QString id;
    QString kpi;
    double x = 0;
    double y = 0;
    double size = 0;
    QString color;

    friend bool operator==(const NavReadingRow &, const NavReadingRow &) = default;
};

/** A jump of the weather timeline: minutes back and its title. */
struct NavHistoryPreset
{
    Q_GADGET
    QML_VALUE_TYPE(navHistoryPreset)
    Q_PROPERTY(int minutes MEMBER minutes)
    Q_PROPERTY(QString title MEMBER title)

public:
    int minutes = 0;
    QString title;

    friend bool operator==(const NavHistoryPreset &, const NavHistoryPreset &) = default;
};

/** A label and its value on one line. */
struct NavLabelValue
{
    Q_GADGET
    QML_VALUE_TYPE(navLabelValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const NavLabelValue &, const NavLabelValue &) = default;
};

/** A chart object under a click: its title, its subtitle when it has one, and its label and value rows. */
struct NavChartFeatureRow
{
    Q_GADGET
    QML_VALUE_TYPE(navChartFeatureRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool hasSubtitle MEMBER hasSubtitle)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(QList<NavLabelValue> rows MEMBER rows)

public:
    QString id;
    QString title;
    bool hasSubtitle = false;
    QString subtitle;
    QList<NavLabelValue> rows;

    friend bool operator==(const NavChartFeatureRow &, const NavChartFeatureRow &) = default;
};

/** A group of chart features the layers panel switches: its key, title, and whether it is shown. */
struct NavChartGroupRow
{
    Q_GADGET
    QML_VALUE_TYPE(navChartGroupRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool on MEMBER on)

public:
    QString key;
    QString title;
    bool on = false;

    friend bool operator==(const NavChartGroupRow &, const NavChartGroupRow &) = default;
};

/** A block of the measurement card: its title, bearing, distance and note. */
struct NavMeasureBlock
{
    Q_GADGET
    QML_VALUE_TYPE(navMeasureBlock)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString bearing MEMBER bearing)
    Q_PROPERTY(QString distance MEMBER distance)
    Q_PROPERTY(QString note MEMBER note)

public:
    QString title;
    QString bearing;
    QString distance;
    QString note;

    friend bool operator==(const NavMeasureBlock &, const NavMeasureBlock &) = default;
};

/** A KPI a menu offers: its id and label. */
struct NavKpiEntry
{
    Q_GADGET
    QML_VALUE_TYPE(navKpiEntry)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString id;
    QString label;

    friend bool operator==(const NavKpiEntry &, const NavKpiEntry &) = default;
};

/** A group of the KPI menu: its title and KPIs. */
struct NavKpiGroup
{
    Q_GADGET
    QML_VALUE_TYPE(navKpiGroup)
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QList<NavKpiEntry> kpis MEMBER kpis)

public:
    QString group;
    QList<NavKpiEntry> kpis;

    friend bool operator==(const NavKpiGroup &, const NavKpiGroup &) = default;
};
