/*
 * Presents a network scanner it does not own, reading most state straight from it at each call.
 * Only the result rows are held here, in a list model refreshed whenever the scanner reports new
 * results. The scanner's signals are merged into the single signal `changed`, on which the views
 * read everything again. Choosing a row cancels the scan, runs the stored action and then
 * announces the choice.
 */
#include "NMEA/UI/NMEAScannerModel.h"

#include "NMEA/Net/NMEANetworkScanner.h"
#include "NMEA/Model/NMEASourceText.h"

using namespace Qt::StringLiterals;

NMEAScannerModel::NMEAScannerModel(QObject *parent)
    : NMEAScannerModel(NMEANetworkScanner::shared(), NMEASourceUse::programAction(), parent)
{
}

NMEAScannerModel::NMEAScannerModel(NMEANetworkScanner &scanner, NMEASourceUse::Action use, QObject *parent)
    : QObject(parent)
    , m_scanner(scanner)
    , m_use(std::move(use))
{
    // The scanner may already hold results from before this model existed, and no signal will come
    // for those.
    m_results.setSources(scanner.results());
    // Signal-to-signal connections; the loop works because the three member pointers have the same
    // type.
    for (const auto signal : {&NMEANetworkScanner::isScanningChanged, &NMEANetworkScanner::devicesCheckedChanged,
                              &NMEANetworkScanner::stepsChanged})
        connect(&scanner, signal, this, &NMEAScannerModel::changed);
    connect(&scanner, &NMEANetworkScanner::resultsChanged, this, [this] {
        // The rows are refreshed before `changed` goes out, so a view reacting to it finds them in
        // step with hasResults, which reads the scanner directly.
        m_results.setSources(m_scanner.results());
        Q_EMIT changed();
    });
}

bool NMEAScannerModel::isScanning() const
{
    return m_scanner.isScanning();
}

QString NMEAScannerModel::progressTitle() const
{
    return isScanning() ? u"Recherche en cours…"_s : u"Scan terminé"_s;
}

QString NMEAScannerModel::toggleLabel() const
{
    return isScanning() ? u"Arrêter"_s : u"Relancer"_s;
}

QList<NMEAScanStepRow> NMEAScannerModel::steps() const
{
    QList<NMEAScanStepRow> list;
    // An unfinished step counts as pending only during a scan, so stopping the scan clears
    // `pending` on all of them.
    for (const NMEANetworkScanner::ScanStep &step : m_scanner.steps())
        list.append({.text = step.text, .done = step.done, .pending = !step.done && isScanning()});
    return list;
}

QString NMEAScannerModel::devicesText() const
{
    return isScanning() ? QString::number(m_scanner.devicesChecked()) + u" appareils testés"_s : QString();
}

bool NMEAScannerModel::showsNothingFound() const
{
    return !hasResults() && !isScanning();
}

QString NMEAScannerModel::nothingFoundText()
{
    return u"Aucune source trouvée. Vérifiez que cet ordinateur est bien sur le Wi-Fi du bateau, puis relancez le scan."_s;
}

bool NMEAScannerModel::hasResults() const
{
    return !m_scanner.results().empty();
}

QString NMEAScannerModel::resultsTitle() const
{
    // French uses the singular for 0 and 1, the plural from 2.
    return m_scanner.results().size() < 2 ? u"Source NMEA trouvée"_s : u"Sources NMEA trouvées"_s;
}

QString NMEAScannerModel::tcpNote() const
{
    if (!NMEASourceText::recommendedId(m_scanner.results()))
        return {};
    return u"Le TCP est préféré quand il est disponible : plus stable que l'UDP broadcast sur cet ordinateur."_s;
}

void NMEAScannerModel::appear()
{
    if (m_scanner.results().empty())
        m_scanner.scan();
}

void NMEAScannerModel::disappear()
{
    m_scanner.cancel();
}

void NMEAScannerModel::toggle()
{
    if (m_scanner.isScanning())
        m_scanner.cancel();
    else
        m_scanner.scan();
}

void NMEAScannerModel::use(int row)
{
    // Rows outside the list are ignored without a signal, so the sheet stays open.
    if (row < 0 || size_t(row) >= m_results.sources().size())
        return;
    // A copy, not a reference: results reported during cancel() would replace the vector it points
    // into.
    const NMEASourceCandidate candidate = m_results.sources()[size_t(row)];
    m_scanner.cancel();
    if (m_use)
        m_use(candidate);
    Q_EMIT sourceChosen();
}
