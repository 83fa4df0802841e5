#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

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
    /** Each {kind: "group", title} or {kind: "section", id, title, detail, systemImage}, in order. */
    Q_PROPERTY(QVariantList rows READ rows NOTIFY queryChanged)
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
    [[nodiscard]] QVariantList rows() const { return m_rows; }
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
    QVariantList m_rows;
    int m_resultCount = 0;
    QString m_selection;
};
