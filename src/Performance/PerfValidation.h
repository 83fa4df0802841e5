#pragma once

#include "Performance/PerfError.h"
#include "Performance/PerfModels.h"

#include <span>
#include <vector>

/** A plausibility finding of the polar audit at the cell speeds[wi][ai]; `kind` is "gap", "jump" or "wind". */
struct PolarIssue
{
    QString kind;
    qsizetype wi = 0;
    qsizetype ai = 0;
    QString title;
    QString detail;

    friend bool operator==(const PolarIssue &, const PolarIssue &) = default;
};

size_t qHash(const PolarIssue &value, size_t seed = 0);

/** The findings of the audit in the order found, and the share of cells without one, 0–100. */
struct PolarAudit
{
    std::vector<PolarIssue> issues;
    int score = 100;
};

/**
 * What a workspace must hold before it is saved, imported or adopted, and the polar audit.
 * Pure, any thread. Texts are counted in user-perceived characters (grapheme clusters).
 */
namespace PerfMath {

/** 2 to 40 finite values, strictly increasing, each within [min, max]. */
[[nodiscard]] bool validAxis(std::span<const double> values, double min, double max);

/** The polar with its source cut to 160 characters; throws PerfError with the first rule it breaks. */
[[nodiscard]] PerfPolar validatePolar(const PerfPolar &polar);

/** 1 to 20 Unicode letters, digits, spaces, "_" or "-". */
[[nodiscard]] bool validSailId(const QString &id);

/**
 * The cleaned workspace: version 1, validated polars on the same axes, a sound sail chart
 * (its name trimmed, "Jeu de voiles" when blank), the usable evidence (the last 1200), the last
 * 6 revisions, the usable review entries, and no top-level unknown keys. Throws PerfError with
 * the first rule it breaks; what it only cleans never fails.
 */
[[nodiscard]] PerfWorkspace validateWorkspace(const PerfWorkspace &workspace);

/**
 * The wind angles whose speeds are all zero at every wind (a row of the table): a smooth
 * lookup climbs from 0 kn there, so every target near that angle reads too low.
 */
[[nodiscard]] std::vector<size_t> zeroRows(const PerfPolar &polar);

/** Zero speeds where a boat sails, breaks along the angle and speeds falling as the wind rises, with the score. */
[[nodiscard]] PolarAudit auditPolar(const PerfPolar &polar);

/** The number of user-perceived characters of `text`. */
[[nodiscard]] qsizetype characterCount(const QString &text);
/** The first `count` user-perceived characters of `text`. */
[[nodiscard]] QString leftCharacters(const QString &text, qsizetype count);

} // namespace PerfMath
