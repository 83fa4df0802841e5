#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

/** One switchable module of the modules pane, with the preference key its switch writes. */
struct SettingsModuleRow
{
    Q_GADGET
    QML_VALUE_TYPE(settingsModuleRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    /** The switch's state while nothing is stored under `key`. */
    Q_PROPERTY(bool fallback MEMBER fallback)

public:
    QString id;
    QString key;
    QString title;
    QString detail;
    QString systemImage;
    bool fallback = false;

    friend bool operator==(const SettingsModuleRow &, const SettingsModuleRow &) = default;
};

/** A titled line with a detail under it: a session block, a data source's credit. */
struct SettingsTextRow
{
    Q_GADGET
    QML_VALUE_TYPE(settingsTextRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString detail MEMBER detail)

public:
    QString id; ///< empty where the row is never picked (the credits)
    QString label;
    QString detail;

    friend bool operator==(const SettingsTextRow &, const SettingsTextRow &) = default;
};

/** One KPI of the indicators pane, read as the instrument bar reads it. */
struct IndicatorRow
{
    Q_GADGET
    QML_VALUE_TYPE(indicatorRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString detail MEMBER detail)
    /** "#rrggbb" */
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(bool shown MEMBER shown)
    /** "both", "bar" or "dashboard" */
    Q_PROPERTY(QString target MEMBER target)

public:
    QString id;
    QString name;
    QString detail;
    QString color;
    bool shown = true;
    QString target;

    friend bool operator==(const IndicatorRow &, const IndicatorRow &) = default;
};

/** One weather field of the weather styles pane with its chosen mode. */
struct WeatherStyleRow
{
    Q_GADGET
    QML_VALUE_TYPE(weatherStyleRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    /** The field's detail and unit, joined by " · ". */
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString mode MEMBER mode)
    /** The field's modes as the segmented control takes its options, each {value, label}. */
    Q_PROPERTY(QVariantList modes MEMBER modes)

public:
    QString id;
    QString label;
    QString detail;
    QString systemImage;
    QString mode;
    QVariantList modes;

    friend bool operator==(const WeatherStyleRow &, const WeatherStyleRow &) = default;
};

/** One model of the weather models pane and whether it can be switched. */
struct WeatherModelSwitch
{
    Q_GADGET
    QML_VALUE_TYPE(weatherModelSwitch)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString details MEMBER details)
    /** Unavailable or waiting for a fresher run; empty when neither. */
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(bool noteWarn MEMBER noteWarn)
    Q_PROPERTY(bool on MEMBER on)
    /** False on the family's last model shown, which stays. */
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString help MEMBER help)

public:
    QString id;
    QString name;
    QString details;
    QString note;
    bool noteWarn = false;
    bool on = true;
    bool enabled = true;
    QString help;

    friend bool operator==(const WeatherModelSwitch &, const WeatherModelSwitch &) = default;
};

/** One family of weather models with its rows and how many of them are shown. */
struct WeatherModelFamily
{
    Q_GADGET
    QML_VALUE_TYPE(weatherModelFamily)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    /** "2 affichés sur 5" */
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(QList<WeatherModelSwitch> rows MEMBER rows)

public:
    QString id;
    QString title;
    QString detail;
    QString count;
    QList<WeatherModelSwitch> rows;

    friend bool operator==(const WeatherModelFamily &, const WeatherModelFamily &) = default;
};
