#pragma once

#include "Anchor/AnchorPanelRules.h"
#include "Anchor/AnchorViewRows.h"

#include "Engine/MapEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtQml/qqml.h>

#include <chrono>
#include <functional>
#include <optional>

class AnchorWatch;
class Clock;
class PreferencesStore;

/**
 * The anchor panel over the anchor watch: what each section shows (texts formatted here),
 * the slider and field values being edited, and the actions of its buttons. Settings leave
 * it one key at a time through the watch; without an armed watch every edit is sent at once,
 * with one a slider sends when let go and a field on Return. Main thread.
 */
class AnchorPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // header and sections
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)
    Q_PROPERTY(bool inAlarm READ inAlarm NOTIFY changed)
    Q_PROPERTY(bool showsStats READ showsStats NOTIFY changed)
    Q_PROPERTY(bool showsJournal READ showsJournal NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(bool headlineIsAlarm READ headlineIsAlarm NOTIFY changed)
    Q_PROPERTY(QList<AnchorStatRow> stats READ stats NOTIFY changed)
    Q_PROPERTY(QList<AnchorLegendRow> legend READ legend NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY changed)
    // position
    Q_PROPERTY(bool placing READ placing NOTIFY changed)
    Q_PROPERTY(bool boatKnown READ boatKnown NOTIFY changed)
    Q_PROPERTY(QString positionHint READ positionHint NOTIFY changed)
    // settings
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY editsChanged)
    Q_PROPERTY(double windKn READ windKn WRITE setWindKn NOTIFY editsChanged)
    Q_PROPERTY(QString chainText READ chainText WRITE setChainText NOTIFY editsChanged)
    Q_PROPERTY(QString depthText READ depthText WRITE setDepthText NOTIFY editsChanged)
    Q_PROPERTY(QString diameterText READ diameterText NOTIFY editsChanged)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY editsChanged)
    Q_PROPERTY(QString windText READ windText NOTIFY editsChanged)
    Q_PROPERTY(QString scopeText READ scopeText NOTIFY editsChanged)
    Q_PROPERTY(QString recommendedRadiusText READ recommendedRadiusText NOTIFY editsChanged)
    Q_PROPERTY(int confirmFixes READ confirmFixes NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(double gpsLostMin READ gpsLostMin NOTIFY changed)
    Q_PROPERTY(double logStepMin READ logStepMin NOTIFY changed)
    Q_PROPERTY(QVariantList gpsLostChoices READ gpsLostChoices CONSTANT)
    Q_PROPERTY(QVariantList logStepChoices READ logStepChoices CONSTANT)
    // journal and sharing
    Q_PROPERTY(QList<AnchorJournalRow> journal READ journal NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString codeAccessibleLabel READ codeAccessibleLabel NOTIFY changed)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(bool copiedCode READ copiedCode NOTIFY copiedChanged)
    Q_PROPERTY(bool copiedLink READ copiedLink NOTIFY copiedChanged)
    // footer
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString armLabel READ armLabel NOTIFY changed)
    Q_PROPERTY(bool canArm READ canArm NOTIFY changed)
    Q_PROPERTY(bool canReanchor READ canReanchor NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kCopiedFor{1800};

    /** Over the program's watch, preferences and clock. */
    explicit AnchorPanelModel(QObject *parent = nullptr);
    AnchorPanelModel(AnchorWatch &watch, PreferencesStore *preferences, Clock &clock, QObject *parent = nullptr);
    ~AnchorPanelModel() override;

    [[nodiscard]] QString title() const;
    [[nodiscard]] bool armed() const;
    [[nodiscard]] bool inAlarm() const;
    [[nodiscard]] bool showsStats() const;
    [[nodiscard]] bool showsJournal() const;
    [[nodiscard]] QString headline() const;
    [[nodiscard]] bool headlineIsAlarm() const;
    [[nodiscard]] std::vector<AnchorPanelRules::Stat> statList() const;
    [[nodiscard]] QList<AnchorStatRow> stats() const;
    [[nodiscard]] QList<AnchorLegendRow> legend() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool isOffline() const;
    [[nodiscard]] bool placing() const;
    [[nodiscard]] bool boatKnown() const;
    [[nodiscard]] QString positionHint() const;

    /** The settings shown and edited: the armed watch's, else the draft's. */
    [[nodiscard]] const AnchorWatchSettings &settings() const;
    [[nodiscard]] double diameter() const { return m_diameter; }
    void setDiameter(double diameter);
    [[nodiscard]] double windKn() const { return m_windKn; }
    void setWindKn(double windKn);
    [[nodiscard]] QString chainText() const { return m_chainText; }
    void setChainText(const QString &text);
    [[nodiscard]] QString depthText() const { return m_depthText; }
    void setDepthText(const QString &text);
    [[nodiscard]] QString diameterText() const;
    [[nodiscard]] QString radiusText() const;
    [[nodiscard]] QString windText() const;
    [[nodiscard]] QString scopeText() const;
    /** Empty when chain and depth recommend no radius. */
    [[nodiscard]] QString recommendedRadiusText() const;
    [[nodiscard]] int confirmFixes() const;
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] double gpsLostMin() const;
    [[nodiscard]] double logStepMin() const;
    [[nodiscard]] QVariantList gpsLostChoices() const;
    [[nodiscard]] QVariantList logStepChoices() const;

    [[nodiscard]] QList<AnchorJournalRow> journal() const;
    /** The armed watch's code as shown (and copied). */
    [[nodiscard]] QString code() const;
    [[nodiscard]] QString codeAccessibleLabel() const;
    [[nodiscard]] bool hasLink() const;
    [[nodiscard]] QString linkText() const;
    [[nodiscard]] bool copiedCode() const { return m_copiedCode; }
    [[nodiscard]] bool copiedLink() const { return m_copiedLink; }

    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString armLabel() const;
    [[nodiscard]] bool canArm() const;
    [[nodiscard]] bool canReanchor() const;

    /** Replaces how the mail is opened (tests); the default hands it to the desktop. */
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    /** The panel came on screen over `engine`: prepares the draft, draws on the map and frames it. */
    Q_INVOKABLE void appear(MapEngine *engine);
    /** The panel left the screen: the map forgets the panel and placing ends. */
    Q_INVOKABLE void disappear();
    /** Loads the sliders and fields from the settings. */
    Q_INVOKABLE void syncSliders();
    Q_INVOKABLE void placeAtBoat();
    Q_INVOKABLE void togglePlacing();
    Q_INVOKABLE void commitDiameter();
    Q_INVOKABLE void commitWind();
    Q_INVOKABLE void commitChain();
    Q_INVOKABLE void commitDepth();
    Q_INVOKABLE void applyRecommendedRadius();
    Q_INVOKABLE void setConfirmFixes(int value);
    Q_INVOKABLE void chooseGpsLost(double minutes);
    Q_INVOKABLE void chooseLogStep(double minutes);
    Q_INVOKABLE QString chipLabel(double minutes) const;
    Q_INVOKABLE void arm();
    Q_INVOKABLE void reanchor();
    Q_INVOKABLE void end();
    Q_INVOKABLE void newCode();
    /** Puts the code as shown on the clipboard; "Code copié" for 1.8 s. */
    Q_INVOKABLE void copyCode();
    /** Puts the whole link on the clipboard; "Lien copié" for 1.8 s. */
    Q_INVOKABLE void copyLink();
    /** Opens a new mail holding the follow link. */
    Q_INVOKABLE void mailLink();

Q_SIGNALS:
    void changed();
    void editsChanged();
    void copiedChanged();

private:
    void watchChanged();
    void choose(const QString &preferenceKey, const QString &settingKey, double minutes);
    void flash(bool &flag);
    /** Sends one setting; when the watch does not take it, the controls show the watch's values again. */
    void send(const QString &key, JSONValue value);

    /** The panel on screen shows the watch's command notice: the crew has read it, and it stays here until the panel goes. */
    void readCommandNotice();

    QPointer<AnchorWatch> m_watch;
    std::optional<QString> m_readNotice;
    PreferencesStore *m_preferences;
    Clock &m_clock;
    double m_diameter = 40;
    double m_windKn = 0;
    QString m_chainText;
    QString m_depthText;
    bool m_onScreen = false;
    double m_seenRadius = 0;
    std::optional<double> m_seenWind;
    bool m_seenBusy = false; ///< a command was under way at the last change of the watch
    bool m_copiedCode = false;
    bool m_copiedLink = false;
    std::function<bool(const QUrl &)> m_opener;
};
