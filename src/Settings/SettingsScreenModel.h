#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtQml/qqml.h>

/** One row of the settings sidebar: a group's title over its sections, or a section to open. */
struct SettingsSidebarRow
{
    Q_GADGET
    QML_VALUE_TYPE(settingsSidebarRow)
    /** A group's title (only `title` is set), else a section. */
    Q_PROPERTY(bool header MEMBER header)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString systemImage MEMBER systemImage)

public:
    bool header = false;
    QString id;
    QString title;
    QString detail;
    QString systemImage;

    friend bool operator==(const SettingsSidebarRow &, const SettingsSidebarRow &) = default;
};

/**
 * The settings window's state for its view: the search text, the sidebar's rows (the three
 * groups while browsing, the matching sections while searching) and the section shown in the
 * detail column. A window starts on "appearance" with an empty search; a search never changes
 * the selection. Main thread.
 */
class SettingsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY queryChanged)
    Q_PROPERTY(QList<SettingsSidebarRow> rows READ rows NOTIFY queryChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY queryChanged)
    /** The shown section's id; empty shows the window's empty state. */
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedDetail READ selectedDetail NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedAppliesImmediately READ selectedAppliesImmediately NOTIFY selectionChanged)

public:
    explicit SettingsScreenModel(QObject *parent = nullptr);

    [[nodiscard]] QString query() const { return m_query; }
    /** Takes the text exactly as typed. */
    void setQuery(const QString &query);
    /** Any character, a space included, turns the sidebar into search results. */
    [[nodiscard]] bool searching() const { return !m_query.isEmpty(); }
    [[nodiscard]] QList<SettingsSidebarRow> rows() const { return m_rows; }
    [[nodiscard]] int resultCount() const { return m_resultCount; }

    [[nodiscard]] QString selection() const { return m_selection; }
    /** An id that names no section, empty included, clears the selection. */
    void setSelection(const QString &id);
    [[nodiscard]] QString selectedTitle() const;
    [[nodiscard]] QString selectedDetail() const;
    [[nodiscard]] bool selectedAppliesImmediately() const;

Q_SIGNALS:
    void queryChanged();
    void selectionChanged();

private:
    void rebuild();

    QString m_query;
    QList<SettingsSidebarRow> m_rows;
    int m_resultCount = 0;
    QString m_selection;
};
