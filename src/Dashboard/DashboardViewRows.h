#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

/** A page as its tab shows it: its id, its name as displayed, and whether it follows the KPI settings. */
struct DashboardPageTab
{
    Q_GADGET
    QML_VALUE_TYPE(dashboardPageTab)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool automatic MEMBER automatic)

public:
    QString id;
    QString name;
    bool automatic = false;

    friend bool operator==(const DashboardPageTab &, const DashboardPageTab &) = default;
};

/**
 * A card of the instrument picker: its key (the instrument type, and the KPI for a chart or a
 * value), texts, whether it is a tall dial card, and the instrument its preview draws (the
 * instrument's map, as the instrument items take it).
 */
struct InstrumentPickerCard
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentPickerCard)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString type MEMBER type)
    /** Empty for a dial. */
    Q_PROPERTY(QString kpi MEMBER kpi)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(bool tall MEMBER tall)
    Q_PROPERTY(QVariantMap preview MEMBER preview)

public:
    QString key;
    QString type;
    QString kpi;
    QString title;
    QString subtitle;
    bool tall = false;
    QVariantMap preview;

    friend bool operator==(const InstrumentPickerCard &, const InstrumentPickerCard &) = default;
};

/** A KPI of the settings sheet's menu: its id, its row text, and whether it is the KPI the instrument shows. */
struct InstrumentKpiRow
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentKpiRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString id;
    QString text;
    bool selected = false;

    friend bool operator==(const InstrumentKpiRow &, const InstrumentKpiRow &) = default;
};

/** A section of the KPI menu: its title and its rows. */
struct InstrumentKpiGroup
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentKpiGroup)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<InstrumentKpiRow> rows MEMBER rows)

public:
    QString title;
    QList<InstrumentKpiRow> rows;

    friend bool operator==(const InstrumentKpiGroup &, const InstrumentKpiGroup &) = default;
};

/** A colour swatch: the colour stored when picked, the fill drawn for the theme, whether it is the stored one, and its spoken name. */
struct InstrumentSwatch
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentSwatch)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString fill MEMBER fill)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString value;
    QString fill;
    bool selected = false;
    QString name;

    friend bool operator==(const InstrumentSwatch &, const InstrumentSwatch &) = default;
};
