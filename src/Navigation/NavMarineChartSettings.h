#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <map>

/**
 * The marine chart's draft and margin in metres and its layer groups shown or hidden. Read
 * strictly: the three keys are all needed, each of its own type, or nothing is read.
 */
struct NavMarineChartSettings
{
    Q_GADGET
    Q_PROPERTY(double draft MEMBER draft)
    Q_PROPERTY(double margin MEMBER margin)
    Q_PROPERTY(QVariantMap visible READ visibleMap WRITE setVisibleMap)

public:
    double draft = 1.8;
    double margin = 0.7;
    std::map<QString, bool> visible{{QStringLiteral("soundings"), true}, {QStringLiteral("seabed"), true},
                                    {QStringLiteral("sectors"), true},   {QStringLiteral("regulation"), true},
                                    {QStringLiteral("quality"), false},  {QStringLiteral("debug"), false}};

    /** Draft plus margin, each at least 0, rounded to a tenth of a metre (halves away from zero). */
    [[nodiscard]] double safetyDepth() const;
    [[nodiscard]] JSONValue visibleJSON() const;
    [[nodiscard]] QVariantMap visibleMap() const;
    /** Keeps the Boolean entries of `groups`, as the whole set of groups. */
    void setVisibleMap(const QVariantMap &groups);

    static NavMarineChartSettings decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const NavMarineChartSettings &, const NavMarineChartSettings &) = default;
};
