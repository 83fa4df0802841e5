#pragma once

#include "Regatta/RaceModels.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

/** What the regatta list and its join sheet show and accept. Pure: no state, any thread. */
namespace RegattaScreenRules {

inline constexpr int kCodeLength = 6;

/**
 * A race code as typed or pasted: trimmed of spaces, upper-cased, only its letters and digits
 * (any script) kept, in order, and cut after the sixth (a character a reader counts as one,
 * accented or not, counts once).
 */
[[nodiscard]] QString normalizedCode(const QString &typed);

/** The caption of a race's row: "3 bateaux · départ " and its start time (0 without a count). */
[[nodiscard]] QString rowCaption(const RaceSummary &race);

/** One race of the list as its row shows it. */
struct Row
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString caption MEMBER caption)
    /** "flag.checkered" once closed, else "flag". */
    Q_PROPERTY(QString symbol MEMBER symbol)
    /** This code was the last copied. */
    Q_PROPERTY(bool copied MEMBER copied)
    /** The accessible names of the copy and open buttons. */
    Q_PROPERTY(QString copyLabel MEMBER copyLabel)
    Q_PROPERTY(QString openLabel MEMBER openLabel)

public:
    QString id;
    QString name;
    QString code;
    QString caption;
    QString symbol;
    bool copied = false;
    QString copyLabel;
    QString openLabel;

    friend bool operator==(const Row &, const Row &) = default;
};

/** The row of `race`, its code marked when it is `copied`. */
[[nodiscard]] Row row(const RaceSummary &race, const std::optional<QString> &copied);

} // namespace RegattaScreenRules
