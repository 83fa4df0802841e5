/*
 * Turns a search text and a selected id into what the sidebar and the detail column show.
 * rebuild() derives the row list and the result count from the query and runs at construction and
 * after each change of it, so the three agree. The selection is kept as an id, apart from the
 * rows, and the selected... getters look its section up again at each call.
 */
#include "Settings/SettingsScreenModel.h"

#include "Settings/SettingsSection.h"

namespace {

SettingsSidebarRow sectionRow(SettingsSection section)
{
    return {.header = false, .id = section.id(), .title = section.title(), .detail = section.detail(), .systemImage = section.systemImage()};
}

SettingsSidebarRow headerRow(const QString &title)
{
    SettingsSidebarRow row;
    row.header = true;
    row.title = title;
    return row;
}

} // namespace

SettingsScreenModel::SettingsScreenModel(QObject *parent)
    : QObject(parent)
    , m_selection(SettingsSection(SettingsSection::Case::Appearance).id())
{
    rebuild();
}

void SettingsScreenModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    // Runs before the signal, because query, searching, rows and resultCount share queryChanged
    // and a binding may read them as soon as it fires.
    rebuild();
    Q_EMIT queryChanged();
}

void SettingsScreenModel::rebuild()
{
    m_rows.clear();
    m_resultCount = 0;
    if (searching()) {
        for (const SettingsSection section : SettingsSection::allCases()) {
            if (section.matches(m_query)) {
                m_rows.append(sectionRow(section));
                ++m_resultCount;
            }
        }
        // The header is not counted: two matches give three rows and a count of 2, no match gives
        // an empty list.
        if (m_resultCount > 0)
            m_rows.prepend(headerRow(u"Résultats de recherche"_qs));
        return;
    }
    for (const SettingsSection::Group group : SettingsSection::allGroups()) {
        m_rows.append(headerRow(SettingsSection::groupTitle(group)));
        for (const SettingsSection section : SettingsSection::allCases()) {
            if (section.group() == group)
                m_rows.append(sectionRow(section));
        }
    }
    // Headers are left out here too: 20 rows, count 17.
    m_resultCount = SettingsSection::kCount;
}

void SettingsScreenModel::setSelection(const QString &id)
{
    const std::optional<SettingsSection> section = SettingsSection::fromRawValue(id);
    // An unknown id becomes empty before the comparison, so a second unknown id in a row emits
    // nothing.
    const QString next = section ? section->id() : QString();
    if (m_selection == next)
        return;
    m_selection = next;
    Q_EMIT selectionChanged();
}

QString SettingsScreenModel::selectedTitle() const
{
    const std::optional<SettingsSection> section = SettingsSection::fromRawValue(m_selection);
    return section ? section->title() : QString();
}

QString SettingsScreenModel::selectedDetail() const
{
    const std::optional<SettingsSection> section = SettingsSection::fromRawValue(m_selection);
    return section ? section->detail() : QString();
}

bool SettingsScreenModel::selectedAppliesImmediately() const
{
    const std::optional<SettingsSection> section = SettingsSection::fromRawValue(m_selection);
    return section && section->appliesImmediately();
}
