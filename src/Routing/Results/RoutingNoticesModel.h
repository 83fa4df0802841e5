#pragma once

#include "Routing/Results/RoutingNoticeTexts.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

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
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY errorChanged)
    Q_PROPERTY(QString codeLine READ codeLine NOTIFY errorChanged)
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY errorChanged)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY errorChanged)
    Q_PROPERTY(QString referenceLabel READ referenceLabel NOTIFY errorChanged)
    Q_PROPERTY(QString reference READ reference NOTIFY errorChanged)
    Q_PROPERTY(QString modelNotice READ modelNotice NOTIFY noticesChanged)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY noticesChanged)
    Q_PROPERTY(bool offlineShown READ offlineShown NOTIFY offlineChanged)
    Q_PROPERTY(QString offlineHeader READ offlineHeader NOTIFY offlineChanged)
    Q_PROPERTY(QStringList offlineRows READ offlineRows NOTIFY offlineChanged)
    Q_PROPERTY(QStringList offlineWarnings READ offlineWarnings NOTIFY offlineChanged)

public:
    explicit RoutingNoticesModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingNoticesModel() override;

    [[nodiscard]] bool hasError() const { return m_error.has_value(); }
    [[nodiscard]] QString errorTitle() const { return m_error ? m_error->title : QString(); }
    [[nodiscard]] QString errorMessage() const { return m_error ? m_error->message : QString(); }
    [[nodiscard]] QStringList suggestions() const;
    [[nodiscard]] QString codeLine() const;
    [[nodiscard]] QString serverLine() const;
    [[nodiscard]] bool hasReference() const { return m_error && m_error->reference; }
    [[nodiscard]] QString referenceLabel() const { return m_error ? m_error->referenceLabel : QString(); }
    [[nodiscard]] QString reference() const { return hasReference() ? *m_error->reference : QString(); }
    [[nodiscard]] QString modelNotice() const { return m_modelNotice; }
    [[nodiscard]] QStringList warnings() const { return m_warnings; }
    /** The offline notice: none while the store has no offline status. */
    [[nodiscard]] bool offlineShown() const { return m_offline.has_value(); }
    [[nodiscard]] QString offlineHeader() const { return m_offline ? m_offline->header : QString(); }
    /** The plain rows under the header, in order. */
    [[nodiscard]] QStringList offlineRows() const;
    /** What the settings ask for that is not downloaded, in order. */
    [[nodiscard]] QStringList offlineWarnings() const;
    /** The copy button's label. */
    Q_INVOKABLE [[nodiscard]] QString copyLabel(bool copied) const { return RoutingNoticeTexts::copyLabel(copied); }

    /** Puts the error's reference on the clipboard as plain text, replacing what was there. */
    Q_INVOKABLE void copyReference() const;

    /** How many times each part was rebuilt, for the tests that check nothing else wakes it. */
    [[nodiscard]] int errorBuilds() const { return m_errorBuilds; }
    [[nodiscard]] int noticeBuilds() const { return m_noticeBuilds; }

Q_SIGNALS:
    void errorChanged();
    void noticesChanged();
    void offlineChanged();

private:
    RoutingModel &m_store;
    std::unique_ptr<RtObserver> m_errorObserver;
    std::unique_ptr<RtObserver> m_noticeObserver;
    std::unique_ptr<RtObserver> m_offlineObserver;
    std::optional<RoutingNoticeTexts::OfflineLines> m_offline;
    std::optional<RoutingErrorDescription> m_error;
    QString m_modelNotice;
    QStringList m_warnings;
    int m_errorBuilds = 0;
    int m_noticeBuilds = 0;
};
