#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

/** Where a man-overboard alert sends the boat: the person's estimated position (degrees). */
struct MobTarget
{
    double lat = 0;
    double lng = 0;
    friend bool operator==(const MobTarget &, const MobTarget &) = default;
};

/**
 * The man-overboard target of the alert in progress, the one target of the boat while it
 * lasts: the man-overboard journal sets it, and the target bar and the instruments read it
 * ahead of any GOTO or route, which come back untouched once it clears. Main thread only.
 */
class MobTargetStore : public QObject
{
    Q_OBJECT
public:
    /** The name the target is shown by, as the chart labels it ("GOTO MOB"). */
    static constexpr char16_t kName[] = u"MOB";

    explicit MobTargetStore(QObject *parent = nullptr);
    /** The program's. */
    [[nodiscard]] static MobTargetStore &shared();

    /** None without an alert in progress. */
    [[nodiscard]] const std::optional<MobTarget> &target() const { return m_target; }
    void setTarget(const std::optional<MobTarget> &target);

Q_SIGNALS:
    void targetChanged();

private:
    std::optional<MobTarget> m_target;
};
