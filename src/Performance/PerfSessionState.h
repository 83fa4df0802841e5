#pragma once

#include "Performance/PerfModels.h"
#include "Performance/PerfSessionAnalysis.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>

/**
 * One analysed session as its views show it: the analysis and the polar they compare with,
 * and the view state they share: the focused time range the tables set and the timeline
 * clears, the manoeuvre picked, the track's colouring and the table shown. Each part notifies
 * on its own, so a view redraws only for what it shows. Main thread.
 */
class PerfSessionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY focusChanged)
    Q_PROPERTY(double focusStart READ focusStart NOTIFY focusChanged)
    Q_PROPERTY(double focusEnd READ focusEnd NOTIFY focusChanged)
    Q_PROPERTY(QString selectedManeuver READ selectedManeuver NOTIFY selectedManeuverChanged)
    Q_PROPERTY(bool colorByPos READ colorByPos WRITE setColorByPos NOTIFY colorByPosChanged)
    Q_PROPERTY(QString tableTab READ tableTab WRITE setTableTab NOTIFY tableTabChanged)
    Q_PROPERTY(QString legsTabLabel READ legsTabLabel NOTIFY analysisChanged)
    Q_PROPERTY(QString maneuversTabLabel READ maneuversTabLabel NOTIFY analysisChanged)

public:
    explicit PerfSessionState(QObject *parent = nullptr);

    [[nodiscard]] const PerfSessionAnalysis &analysis() const { return m_analysis; }
    /** A new session: its analysis, with the focus and the picked manoeuvre forgotten. */
    void setAnalysis(PerfSessionAnalysis analysis);
    [[nodiscard]] const PerfPolar &polar() const { return m_polar; }
    void setPolar(PerfPolar polar);

    [[nodiscard]] const std::optional<PerfTimeRange> &focus() const { return m_focus; }
    void setFocus(std::optional<PerfTimeRange> focus);
    [[nodiscard]] bool hasFocus() const { return m_focus.has_value(); }
    [[nodiscard]] double focusStart() const { return m_focus ? m_focus->start : 0; }
    [[nodiscard]] double focusEnd() const { return m_focus ? m_focus->end : 0; }
    /** The analysis's samples inside the focus, ends included; all of them without one. */
    [[nodiscard]] std::span<const PerfSample> focusedSamples() const;

    [[nodiscard]] const QString &selectedManeuver() const { return m_selectedManeuver; }
    [[nodiscard]] bool colorByPos() const { return m_colorByPos; }
    void setColorByPos(bool byPos);
    [[nodiscard]] const QString &tableTab() const { return m_tableTab; }
    void setTableTab(const QString &tab);
    /** "Bords · " and the number of legs; "Manœuvres · " and the number of scored manoeuvres. */
    [[nodiscard]] QString legsTabLabel() const;
    [[nodiscard]] QString maneuversTabLabel() const;

    /** A leg picked in its table: focuses it, or releases the focus when it already starts there. Unknown ids change nothing. */
    Q_INVOKABLE void pickLeg(const QString &id);
    /** A manoeuvre picked in its table: selects it and focuses from 60 s before it to 90 s after. */
    Q_INVOKABLE void pickManeuver(const QString &id);
    /** Back to the whole session: no focus, no manoeuvre picked. */
    Q_INVOKABLE void clearFocus();

Q_SIGNALS:
    void analysisChanged();
    void polarChanged();
    void focusChanged();
    void selectedManeuverChanged();
    void colorByPosChanged();
    void tableTabChanged();

private:
    void setSelectedManeuver(const QString &id);

    PerfSessionAnalysis m_analysis;
    PerfPolar m_polar;
    std::optional<PerfTimeRange> m_focus;
    QString m_selectedManeuver;
    bool m_colorByPos = false;
    QString m_tableTab = QStringLiteral("legs");
};
