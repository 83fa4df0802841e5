#pragma once

#include "NMEA/Model/NMEASourceCandidate.h"
#include "NMEA/Net/NMEATestResult.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/UI/NMEAViewRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

#include <chrono>
#include <optional>

class NMEAConnectionManager;

/**
 * The "Configuration manuelle" sheet: the transport, address and port typed by the user,
 * the source they describe, a three-second connection test on the link and the taking into
 * use of the source. Starts at UDP, "192.168.1.1", "2000", or at `initial`. Main thread.
 */
class NMEAManualConfigModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /** 0: UDP, 1: TCP. */
    Q_PROPERTY(int transport READ transportIndex WRITE setTransportIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList transportOptions READ transportOptions CONSTANT)
    Q_PROPERTY(bool hasCandidate READ hasCandidate NOTIFY fieldsChanged)
    Q_PROPERTY(QString presetNote READ presetNote NOTIFY fieldsChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY testChanged)
    Q_PROPERTY(QString testLabel READ testLabel NOTIFY testChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY testChanged)
    Q_PROPERTY(bool resultOk READ resultOk NOTIFY testChanged)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY testChanged)
    Q_PROPERTY(QString resultSymbol READ resultSymbol NOTIFY testChanged)
    Q_PROPERTY(QString resultRate READ resultRate NOTIFY testChanged)
    /** Empty unless no connection could be made: what went wrong, with the address tested. */
    Q_PROPERTY(QString resultFailure READ resultFailure NOTIFY testChanged)
    /** The twelve kinds in declaration order, each {label, received}. */
    Q_PROPERTY(QList<NMEAResultKindRow> resultKinds READ resultKinds NOTIFY testChanged)

public:
    static constexpr std::chrono::milliseconds kTestDuration{3000};

    /** Over the program's link; a saved source goes to the program's link. */
    explicit NMEAManualConfigModel(QObject *parent = nullptr);
    NMEAManualConfigModel(NMEAConnectionManager &link, NMEASourceUse::Action use, QObject *parent = nullptr);

    /** Fills the fields from a source (none: the starting values), and shows a gateway's note at the top. */
    void setInitial(const std::optional<NMEASourceCandidate> &initial, const QString &presetNote = {});

    [[nodiscard]] int transportIndex() const { return int(m_transport); }
    void setTransportIndex(int index);
    [[nodiscard]] QString host() const { return m_host; }
    void setHost(const QString &host);
    [[nodiscard]] QString port() const { return m_port; }
    void setPort(const QString &port);
    [[nodiscard]] QString resultFailure() const;
    [[nodiscard]] static QVariantList transportOptions();
    [[nodiscard]] QString presetNote() const { return m_presetNote; }

    /** The source the fields describe: the address trimmed of blanks, no score; none when the port or address is unusable. */
    [[nodiscard]] std::optional<NMEASourceCandidate> candidate() const;
    [[nodiscard]] bool hasCandidate() const { return candidate().has_value(); }
    [[nodiscard]] bool testing() const { return m_testing; }
    [[nodiscard]] bool canTest() const { return hasCandidate() && !m_testing; }
    [[nodiscard]] QString testLabel() const;
    [[nodiscard]] bool hasResult() const { return m_result.has_value(); }
    [[nodiscard]] bool resultOk() const { return m_result && m_result->ok; }
    [[nodiscard]] QString resultTitle() const;
    [[nodiscard]] QString resultSymbol() const;
    [[nodiscard]] QString resultRate() const;
    [[nodiscard]] QList<NMEAResultKindRow> resultKinds() const;

    /** Back to the starting values (UDP, "192.168.1.1", "2000", no result), then `initial` when set. */
    Q_INVOKABLE void reset();
    /** Tests the source for three seconds; the link goes back to its source afterwards. */
    Q_INVOKABLE void test();
    /** Takes the source into use; the presenter closes the sheet on `saved`. */
    Q_INVOKABLE void save();

Q_SIGNALS:
    void fieldsChanged();
    void testChanged();
    void saved();

private:
    NMEAConnectionManager &m_link;
    NMEASourceUse::Action m_use;
    NMEATransport m_transport = NMEATransport::UDP;
    QString m_host;
    QString m_port;
    QString m_presetNote;
    std::optional<NMEASourceCandidate> m_initial;
    bool m_testing = false;
    std::optional<NMEATestResult> m_result;
    /** The address of the test under way or last run, as the failure texts name it. */
    QString m_testedHost;
    QString m_testedAddress;
};
