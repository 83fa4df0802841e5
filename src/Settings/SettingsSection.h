#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

/**
 * One section of the settings window: its id, French title and description, search keywords,
 * symbol, the sidebar group it is listed under and whether its pane applies changes as they
 * are made. A value type; equal when the case is equal. Pure: any thread.
 */
class SettingsSection
{
public:
    /** The seventeen sections, in the order of the sidebar. */
    enum class Case { Appearance, Modules, Sessions, Weather, Models, Downloads, Map, Waypoints, Anchor, Indicators,
                      Wind, Device, Ais, Account, Sharing, Support, About };
    /** The sidebar's groups, in order; their raw values are 0, 1 and 2. */
    enum class Group { Space = 0, Aboard = 1, Account = 2 };

    static constexpr int kCount = 17;

    constexpr SettingsSection(Case value = Case::Appearance) noexcept // implicit: a case is a section
        : m_value(value)
    {
    }

    [[nodiscard]] static const std::array<SettingsSection, kCount> &allCases();
    [[nodiscard]] static const std::array<Group, 3> &allGroups();
    /** The section whose id is exactly `rawValue` (letter case included); none otherwise. */
    [[nodiscard]] static std::optional<SettingsSection> fromRawValue(QStringView rawValue);
    /** The group of raw value 0, 1 or 2; none for any other number. */
    [[nodiscard]] static std::optional<Group> groupFromRawValue(int rawValue);
    [[nodiscard]] static QString groupTitle(Group group);

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }
    /** "appearance", "modules" …: also the section's id. Never searched. */
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] QString keywords() const;
    [[nodiscard]] QString systemImage() const;
    [[nodiscard]] Group group() const;
    /** False for the panes that act through buttons of their own (downloads, device, ais, account, sharing, support, about). */
    [[nodiscard]] bool appliesImmediately() const;

    /**
     * Whether every word of `query` (split at spaces after folding case and accents, with
     * apostrophes, hyphens and slashes read as spaces; the short French function words such
     * as "de", "du", "la", "l" left out) occurs in the folded title, description, keywords and
     * the texts its pane shows (headers, row labels, the modules and indicators it lists); a
     * plural word also matches where its singular occurs ("cartes", "bateaux"). A query
     * without words matches every section.
     */
    [[nodiscard]] bool matches(QStringView query) const;

    /** The fold matches() applies to the query and to the searched text. */
    [[nodiscard]] static QString normalize(QStringView text);

    friend constexpr bool operator==(SettingsSection a, SettingsSection b) noexcept { return a.m_value == b.m_value; }

private:
    Case m_value;
};
