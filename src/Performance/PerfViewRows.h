#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

/** A row of the sessions rail: the session's id, texts, and whether it is live and selected. */
struct PerfSessionRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfSessionRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    /** "1 h 20 · 8,4 NM · 12 kn". */
    Q_PROPERTY(QString figures MEMBER figures)
    Q_PROPERTY(bool live MEMBER live)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString id;
    QString title;
    QString subtitle;
    QString figures;
    bool live = false;
    bool selected = false;

    friend bool operator==(const PerfSessionRow &, const PerfSessionRow &) = default;
};

/** A figure tile: its label, value and unit, the value's palette tone (a `PLTone::Tone`) and a hint line. */
struct PerfTileRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfTile)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(int tone MEMBER tone)
    Q_PROPERTY(QString hint MEMBER hint)

public:
    QString label;
    QString value;
    QString unit;
    int tone = 0;
    QString hint;

    friend bool operator==(const PerfTileRow &, const PerfTileRow &) = default;
};

/** A coaching note: its id, symbol and palette tone (a `PLTone::Tone`), and its texts. */
struct PerfInsightRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfInsight)
    Q_PROPERTY(QString insightId MEMBER insightId)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(int tone MEMBER tone)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString gain MEMBER gain)
    Q_PROPERTY(QString detail MEMBER detail)

public:
    QString insightId;
    QString symbol;
    int tone = 0;
    QString title;
    QString gain;
    QString detail;

    friend bool operator==(const PerfInsightRow &, const PerfInsightRow &) = default;
};

/** A point of sail in the time bar: its label and colour, its fraction of the bar and its two figures. */
struct PerfShareRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfShare)
    Q_PROPERTY(QString label MEMBER label)
    /** The point of sail's own colour, "#rrggbb". */
    Q_PROPERTY(QString hex MEMBER hex)
    Q_PROPERTY(double fraction MEMBER fraction)
    /** "42 %". */
    Q_PROPERTY(QString share MEMBER share)
    /** "96 % polaire". */
    Q_PROPERTY(QString pct MEMBER pct)

public:
    QString label;
    QString hex;
    double fraction = 0;
    QString share;
    QString pct;

    friend bool operator==(const PerfShareRow &, const PerfShareRow &) = default;
};

/** A side row: a label, the percentage of the polar its target bar draws, and the figure. */
struct PerfSideFigure
{
    Q_GADGET
    QML_VALUE_TYPE(perfSideFigure)
    Q_PROPERTY(QString label MEMBER label)
    /** A number, or nothing when the side has no figure (the target bar's own convention). */
    Q_PROPERTY(QVariant pct MEMBER pct)
    /** "96 %", "— %". */
    Q_PROPERTY(QString pctText MEMBER pctText)

public:
    QString label;
    QVariant pct;
    QString pctText;

    friend bool operator==(const PerfSideFigure &, const PerfSideFigure &) = default;
};

/** The port and starboard rows of one point of sail. */
struct PerfTackSection
{
    Q_GADGET
    QML_VALUE_TYPE(perfTackSection)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<PerfSideFigure> rows MEMBER rows)

public:
    QString label;
    QList<PerfSideFigure> rows;

    friend bool operator==(const PerfTackSection &, const PerfTackSection &) = default;
};

/** A finding of the polar's audit: its texts and the cell it is about ("12 kn · 45°", empty for the whole table). */
struct PerfPolarIssue
{
    Q_GADGET
    QML_VALUE_TYPE(perfPolarIssue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString where MEMBER where)

public:
    QString title;
    QString detail;
    QString where;

    friend bool operator==(const PerfPolarIssue &, const PerfPolarIssue &) = default;
};

/** A saved version of the polar: its index among the revisions and its line "date · label". */
struct PerfPolarVersion
{
    Q_GADGET
    QML_VALUE_TYPE(perfPolarVersion)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString text MEMBER text)

public:
    int index = 0;
    QString text;

    friend bool operator==(const PerfPolarVersion &, const PerfPolarVersion &) = default;
};

/** A wind of the polar as its chip above the curves: its index, "12 kn" and its curve's colour ("#rrggbb"). */
struct PerfWindChip
{
    Q_GADGET
    QML_VALUE_TYPE(perfWindChip)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString color MEMBER color)

public:
    int index = 0;
    QString label;
    QString color;

    friend bool operator==(const PerfWindChip &, const PerfWindChip &) = default;
};

/** A sail as its chip above the chart: its code, short name, colour ("#rrggbb" as shown), whether it paints, and its spoken name. */
struct PerfSailChip
{
    Q_GADGET
    QML_VALUE_TYPE(perfSailChip)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(bool active MEMBER active)
    /** "J1 Génois", for a screen reader. */
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString label;
    QString color;
    bool active = false;
    QString name;

    friend bool operator==(const PerfSailChip &, const PerfSailChip &) = default;
};

/** A preset sail chart as its row: its id, title (the chart's own name when active), detail line and whether it is the active one. */
struct PerfPresetRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfPresetRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool active MEMBER active)

public:
    QString id;
    QString title;
    QString detail;
    bool active = false;

    friend bool operator==(const PerfPresetRow &, const PerfPresetRow &) = default;
};

/**
 * A cell of the coverage table: its wind and angle indexes, whether it was sailed, its figure
 * ("96%", "·" when not sailed), its colour ("#rrggbb", empty when not sailed) and opacity, and
 * its spoken description.
 */
struct PerfCoverageCellRow
{
    Q_GADGET
    QML_VALUE_TYPE(perfCoverageCell)
    Q_PROPERTY(int w MEMBER w)
    Q_PROPERTY(int a MEMBER a)
    Q_PROPERTY(bool sailed MEMBER sailed)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString hex MEMBER hex)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QString name MEMBER name)

public:
    int w = 0;
    int a = 0;
    bool sailed = false;
    QString text;
    QString hex;
    double opacity = 1;
    QString name;

    friend bool operator==(const PerfCoverageCellRow &, const PerfCoverageCellRow &) = default;
};
