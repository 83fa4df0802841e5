#pragma once

#include "NMEA/UI/NMEASourceListModel.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/UI/NMEAViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

class NMEANetworkScanner;

/**
 * The "Scan NMEA" sheet over the shared scanner: its progress, steps, count, results and
 * texts. Opening scans when nothing was found yet; closing, stopping or choosing a source
 * cancels the scan; a chosen source is taken into use. Main thread.
 */
class NMEAScannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY changed)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY changed)
    /** Each {text, done}. */
    Q_PROPERTY(QList<NMEAScanStepRow> steps READ steps NOTIFY changed)
    /** "37 appareils testés"; empty when not scanning. */
    Q_PROPERTY(QString devicesText READ devicesText NOTIFY changed)
    Q_PROPERTY(bool showsNothingFound READ showsNothingFound NOTIFY changed)
    Q_PROPERTY(QString nothingFoundText READ nothingFoundText CONSTANT)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY changed)
    Q_PROPERTY(QString resultsTitle READ resultsTitle NOTIFY changed)
    /** The note on TCP, shown only when a source is recommended. */
    Q_PROPERTY(QString tcpNote READ tcpNote NOTIFY changed)
    Q_PROPERTY(NMEASourceListModel *results READ results CONSTANT)

public:
    /** Over the program's scanner; a chosen source goes to the program's link. */
    explicit NMEAScannerModel(QObject *parent = nullptr);
    NMEAScannerModel(NMEANetworkScanner &scanner, NMEASourceUse::Action use, QObject *parent = nullptr);

    [[nodiscard]] bool isScanning() const;
    [[nodiscard]] QString progressTitle() const;
    [[nodiscard]] QString toggleLabel() const;
    [[nodiscard]] QList<NMEAScanStepRow> steps() const;
    [[nodiscard]] QString devicesText() const;
    [[nodiscard]] bool showsNothingFound() const;
    [[nodiscard]] static QString nothingFoundText();
    [[nodiscard]] bool hasResults() const;
    [[nodiscard]] QString resultsTitle() const;
    [[nodiscard]] QString tcpNote() const;
    [[nodiscard]] NMEASourceListModel *results() { return &m_results; }

    /** The sheet came on screen: scans unless sources are already listed. */
    Q_INVOKABLE void appear();
    /** The sheet went away, whatever the reason: cancels the scan. */
    Q_INVOKABLE void disappear();
    /** "Arrêter" while scanning, "Relancer" otherwise. */
    Q_INVOKABLE void toggle();
    /** "Utiliser cette source" on a row: cancels the scan, then takes the row's source into use. */
    Q_INVOKABLE void use(int row);

Q_SIGNALS:
    void changed();
    /** A source was taken into use: the presenter closes the sheet. */
    void sourceChosen();

private:
    NMEANetworkScanner &m_scanner;
    NMEASourceUse::Action m_use;
    NMEASourceListModel m_results;
};
