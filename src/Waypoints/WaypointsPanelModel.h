#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

class NavDataStore;

/**
 * The waypoints panel of the navigation screen: the summary of the library under its title,
 * whether the import sheet is shown, and the message an import leaves.
 */
class WaypointsPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY importingChanged)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)

public:
    /** Over the program's navigation data. */
    explicit WaypointsPanelModel(QObject *parent = nullptr);
    explicit WaypointsPanelModel(NavDataStore &store, QObject *parent = nullptr);

    /** "12 repère(s)". */
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool importing() const { return m_importing; }
    void setImporting(bool importing);
    /** The last import's message; empty before one. */
    [[nodiscard]] QString feedback() const { return m_feedback; }

    /** The import sheet filed `count` waypoints: says so and closes the sheet. */
    Q_INVOKABLE void noteImported(int count);

Q_SIGNALS:
    void subtitleChanged();
    void importingChanged();
    void feedbackChanged();

private:
    NavDataStore &m_store;
    bool m_importing = false;
    QString m_feedback;
};
