#pragma once

#include "Routing/UI/RtFormRows.h"
#include "Routing/UI/RtStoreLink.h"
#include "Shared/WaypointRoutePlan.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class RoutingModel;

/**
 * The route plans bar over the routing store: the plans newest first with their summaries,
 * the save form (default name, "start from the boat" switch, summary) and its three states
 * (closed, list open, save form open). Saving under the name of existing plans asks first;
 * the store then replaces them. Main thread only.
 */
class RtRoutePlans : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool open READ open NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY stateChanged)
    Q_PROPERTY(bool includeOrigin READ includeOrigin WRITE setIncludeOrigin NOTIFY stateChanged)
    /** The question asked before replacing plans of the same name; empty when none is asked. */
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY stateChanged)
    /** One map per plan, newest first: "id", "name", "summary". */
    Q_PROPERTY(QList<RtRoutePlanRow> plans READ plans NOTIFY changed)
    Q_PROPERTY(QString plansLabel READ plansLabel NOTIFY changed)
    Q_PROPERTY(bool hasArrival READ hasArrival NOTIFY changed)
    Q_PROPERTY(QString saveTooltip READ saveTooltip NOTIFY changed)
    Q_PROPERTY(bool originIsLive READ originIsLive NOTIFY changed)
    Q_PROPERTY(QString includeOriginLabel READ includeOriginLabel NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY stateChanged)

public:
    explicit RtRoutePlans(QObject *parent = nullptr);
    ~RtRoutePlans() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);
    [[nodiscard]] bool open() const { return m_open; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] bool includeOrigin() const { return m_includeOrigin; }
    void setIncludeOrigin(bool include);
    [[nodiscard]] QString replaceQuestion() const { return m_replaceQuestion; }
    [[nodiscard]] QList<RtRoutePlanRow> plans() const { return m_planRows; }
    [[nodiscard]] const std::vector<WaypointRoutePlan> &sortedPlans() const { return m_plans; }
    [[nodiscard]] QString plansLabel() const;
    [[nodiscard]] bool hasArrival() const { return m_hasArrival; }
    [[nodiscard]] QString saveTooltip() const;
    [[nodiscard]] bool originIsLive() const { return m_originIsLive; }
    [[nodiscard]] QString includeOriginLabel() const;
    [[nodiscard]] QString summary() const { return m_summary; }
    /** The typed name is not blank. */
    [[nodiscard]] bool canConfirm() const;

    /** The plans button: opens or closes the list, and closes the save form. */
    Q_INVOKABLE void toggleList();
    /** The header's save button: the form with its default name and switch. */
    Q_INVOKABLE void startSaving();
    /** The form's "Enregistrer": saves, or first asks when plans bear that name. */
    Q_INVOKABLE void confirm();
    /** The answer to the replace question. */
    Q_INVOKABLE void answerReplace(bool replace);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void load(const QString &id);
    Q_INVOKABLE void remove(const QString &id);

    /** Reads the store again now, as the observer does on its next turn. */
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void stateChanged();
    void changed();

private:
    void save(const QString &name);

    RtStoreLink m_store{[this] { refresh(); }};
    bool m_open = false;
    bool m_saving = false;
    QString m_name;
    bool m_includeOrigin = true;
    QString m_replaceQuestion;
    std::vector<WaypointRoutePlan> m_plans;
    QList<RtRoutePlanRow> m_planRows;
    bool m_hasArrival = false;
    bool m_originIsLive = false;
    QString m_summary;
};
