#pragma once

#include "Logbook/LogbookScreenTexts.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

class LogbookStore;
class NetworkMonitor;

/**
 * The logbook screen's state over the logbook store: how many outings show (six, six more at
 * each step of the pager, six again when the mode or the range changes) and every text the
 * screen draws, rebuilt from the store's lists when they or its flags change. It keeps no copy
 * of the lists. Main thread only.
 */
class LogbookScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made over the program's logbook store.")
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool pagerShown READ pagerShown NOTIFY changed)
    Q_PROPERTY(QString pagerButton READ pagerButton NOTIFY changed)
    Q_PROPERTY(QString pagerLine READ pagerLine NOTIFY changed)
    Q_PROPERTY(QString offlineBanner READ offlineBanner NOTIFY changed)

public:
    LogbookScreenModel(LogbookStore &store, NetworkMonitor &network, QObject *parent = nullptr);

    [[nodiscard]] int visibleCount() const { return m_visibleCount; }
    /** The pager's step: six more, never past the list. */
    Q_INVOKABLE void showMore();

    [[nodiscard]] QString modeLabel() const;
    /** {label, value, unit} of each totals tile; empty for an empty list. */
    [[nodiscard]] QVariantList tiles() const;
    /** {key, label, totals, outings: [{id, record}]} of each month section shown. */
    [[nodiscard]] QVariantList sections() const;
    /** The id of the record outing, empty without one. */
    [[nodiscard]] QString recordId() const;
    [[nodiscard]] bool pagerShown() const;
    [[nodiscard]] QString pagerButton() const;
    [[nodiscard]] QString pagerLine() const;
    /** Empty while no banner shows. */
    [[nodiscard]] QString offlineBanner() const;

Q_SIGNALS:
    void changed();

private:
    void resetVisible();

    LogbookStore &m_store;
    NetworkMonitor &m_network;
    int m_visibleCount = LogbookScreenTexts::kPageStep;
};
