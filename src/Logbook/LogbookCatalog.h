#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

/** The eleven categories of logbook entries; on every wire as their raw values. */
enum class LogbookCategory { observation, sails, status, engine, incident, watch, safety, weather, course, radio, mooring };

/** The kind of input of a category's extra field; it has no wire form. */
enum class LogbookFieldKind { text, number, select, textarea };

/** One extra input of a category, stored in the entry's details under `key`. */
struct LogbookField
{
    QString key;
    QString label;
    LogbookFieldKind kind = LogbookFieldKind::text;
    std::optional<QString> unit;
    std::optional<QString> placeholder;
    std::optional<QStringList> options;
    /** Inclusive bounds of a number field. */
    std::optional<double> min;
    std::optional<double> max;

    [[nodiscard]] const QString &id() const { return key; }
    friend bool operator==(const LogbookField &, const LogbookField &) = default;
};

/** One action of a category: its key in entries and its French label. */
struct LogbookAction
{
    QString key;
    QString label;
    friend bool operator==(const LogbookAction &, const LogbookAction &) = default;
};

/** What the logbook shows of one category: label, colour, symbol, actions and fields. */
struct LogbookCategoryMeta
{
    QString label;
    /** "#" and six lower-case hexadecimal digits. */
    QString colorHex;
    QString symbol;
    std::vector<LogbookAction> actions;
    std::vector<LogbookField> fields;

    /** The label of the first action whose key is exactly `key`; none when no action has it. */
    [[nodiscard]] std::optional<QString> actionLabel(const QString &key) const;
};

/** One instrument value attached to new entries. */
struct LogbookSnapshotField
{
    const char16_t *key;
    const char16_t *label;
    const char16_t *unit;
    int fractionDigits;
};

/** The vocabulary of logbook entries. Pure data: no state, any thread. */
namespace LogbookCatalog {

inline constexpr std::array<LogbookCategory, 11> allCategories{
    LogbookCategory::observation, LogbookCategory::sails,   LogbookCategory::status,   LogbookCategory::engine,
    LogbookCategory::incident,    LogbookCategory::watch,   LogbookCategory::safety,   LogbookCategory::weather,
    LogbookCategory::course,      LogbookCategory::radio,   LogbookCategory::mooring};

inline constexpr std::array<LogbookSnapshotField, 4> snapshotFields{{
    {u"sogKn", u"SOG", u"kn", 1},
    {u"cogDeg", u"COG", u"°", 0},
    {u"twsKn", u"TWS", u"kn", 1},
    {u"twdDeg", u"TWD", u"°", 0},
}};

/** Periodic-position cadences of the journal, in hours. */
inline constexpr std::array<int, 4> cadences{1, 6, 12, 24};

/** The ten sea-state options of the weather field "seaState", in order. */
[[nodiscard]] QStringList douglas();

/** The category's raw value ("observation", "sails" …). */
[[nodiscard]] QString rawValue(LogbookCategory category);
/** The category of an exact raw value (case-sensitive); none for any other text. */
[[nodiscard]] std::optional<LogbookCategory> category(const QString &rawValue);

/** The category's row of the catalogue, built anew on each call. */
[[nodiscard]] LogbookCategoryMeta meta(LogbookCategory category);

} // namespace LogbookCatalog
