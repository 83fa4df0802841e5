#pragma once

#include "Routing/Results/RoutingErrorNoticeModel.h"
#include "Routing/Results/RoutingNoticeTexts.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class RtObserver;

/**
 * What the notices above the routing results show of the store: the current error as its
 * notice lays it out, the model notice and the actionable warnings of the result. Rebuilt only
 * when one of those store values changes, so a playback moving along the route costs nothing.
 */
class RoutingNoticesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    /** The store's error, for the error notice (a RoutingErrorNoticeModel). */
    Q_PROPERTY(RoutingErrorNoticeModel *error READ errorNotice CONSTANT)
    Q_PROPERTY(QString modelNotice READ modelNotice NOTIFY noticesChanged)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY noticesChanged)
    Q_PROPERTY(bool offlineShown READ offlineShown NOTIFY offlineChanged)
    Q_PROPERTY(QString offlineHeader READ offlineHeader NOTIFY offlineChanged)
    Q_PROPERTY(QStringList offlineRows READ offlineRows NOTIFY offlineChanged)
    Q_PROPERTY(QStringList offlineWarnings READ offlineWarnings NOTIFY offlineChanged)

public:
    explicit RoutingNoticesModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingNoticesModel() override;

    [[nodiscard]] RoutingErrorNoticeModel *errorNotice() { return &m_error; }
    [[nodiscard]] QString modelNotice() const { return m_modelNotice; }
    [[nodiscard]] QStringList warnings() const { return m_warnings; }
    /** The offline notice: none while the store has no offline status. */
    [[nodiscard]] bool offlineShown() const { return m_offline.has_value(); }
    [[nodiscard]] QString offlineHeader() const { return m_offline ? m_offline->header : QString(); }
    /** The plain rows under the header, in order. */
    [[nodiscard]] QStringList offlineRows() const;
    /** What the settings ask for that is not downloaded, in order. */
    [[nodiscard]] QStringList offlineWarnings() const;
    /** How many times each part was rebuilt, for the tests that check nothing else wakes it. */
    [[nodiscard]] int errorBuilds() const { return m_errorBuilds; }
    [[nodiscard]] int noticeBuilds() const { return m_noticeBuilds; }

Q_SIGNALS:
    void noticesChanged();
    void offlineChanged();

private:
    RoutingModel &m_store;
    std::unique_ptr<RtObserver> m_errorObserver;
    std::unique_ptr<RtObserver> m_noticeObserver;
    std::unique_ptr<RtObserver> m_offlineObserver;
    std::optional<RoutingNoticeTexts::OfflineLines> m_offline;
    RoutingErrorNoticeModel m_error;
    QString m_modelNotice;
    QStringList m_warnings;
    int m_errorBuilds = 0;
    int m_noticeBuilds = 0;
};
