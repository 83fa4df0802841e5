#pragma once

#include "Regatta/RaceMapController.h"
#include "Regatta/RaceModels.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/UI/RaceBoardModel.h"
#include "Regatta/UI/RaceFormSheetModel.h"
#include "Regatta/UI/RegattaScreenRules.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class Clock;
class MapEngine;
class MediaImageCache;
class RaceBoardModel;
class RaceChatSheetModel;
class RaceFormSheetModel;
class RaceInfoSheetModel;
class RaceMapController;
class RaceScreenModel;
class RaceShareSheetModel;
class RegattaStore;

/** What the regatta screens work with; the program's are the shared ones. */
struct RegattaScreenServices
{
    RegattaStore &store;
    Clock &clock;
    APIClient &client;
    MediaImageCache &media;
    /** The boat's position, when known (the race form's map opens on it). */
    std::function<std::optional<RacePoint>()> boat;
    /** A map engine of that name ("regatta", "regatta-course") for a view of the screen. */
    std::function<std::unique_ptr<MapEngine>(const QString &name)> makeEngine;
    /** Puts a text on the clipboard. */
    std::function<void(const QString &)> copy;
};

/**
 * The join sheet: the code as typed, kept normalised (six letters or digits, upper-case), and
 * the join through the store; `dismissRequested` once the race is joined. Main thread only.
 */
class RaceJoinSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by RegattaScreenModel")
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit RaceJoinSheetModel(RegattaStore &store, QObject *parent = nullptr);

    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &typed);
    [[nodiscard]] bool canJoin() const;
    [[nodiscard]] QString error() const;
    Q_INVOKABLE void join();

Q_SIGNALS:
    void changed();
    void dismissRequested();

private:
    RegattaStore &m_store;
    QString m_code;
};

/**
 * The screen of the followed race: the race map, the leaderboard, boat card and replay bar
 * (RaceBoardModel), the loading and waiting cards, the toolbar's commands and the sheets
 * (chat, instructions, public link, edit form) made as they open. Made when the store follows
 * a race, dropped when it stops. Main thread only.
 */
class RaceViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by RegattaScreenModel")
    Q_PROPERTY(RaceScreenModel *screen READ screen CONSTANT)
    Q_PROPERTY(RaceBoardModel *board READ board CONSTANT)
    Q_PROPERTY(MapEngine *engine READ engine CONSTANT)
    Q_PROPERTY(RaceMapController *map READ map CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)
    Q_PROPERTY(QObject *sheet READ sheet NOTIFY sheetChanged)
    /** The panel whose model `sheet` is ("chat", "info", "share"), "" without one. */
    Q_PROPERTY(QString sheetPanel READ sheetPanel NOTIFY sheetChanged)
    Q_PROPERTY(RaceFormSheetModel *form READ form NOTIFY formChanged)

public:
    RaceViewModel(const RegattaScreenServices &services, QObject *parent = nullptr);
    ~RaceViewModel() override;

    [[nodiscard]] RaceScreenModel *screen() const { return m_screen.get(); }
    [[nodiscard]] RaceBoardModel *board() const { return m_board.get(); }
    [[nodiscard]] MapEngine *engine() const;
    [[nodiscard]] RaceMapController *map() const { return m_map.get(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString error() const;
    /** No race state yet. */
    [[nodiscard]] bool loading() const;
    /** A state, but no boat shown has a position. */
    [[nodiscard]] bool waiting() const;
    [[nodiscard]] QString copyLabel() const;
    /** The model of the panel sheet shown (chat, info, share); none for the leaderboard or nothing. */
    [[nodiscard]] QObject *sheet() const { return m_sheet.get(); }
    [[nodiscard]] QString sheetPanel() const { return m_sheetPanel; }
    [[nodiscard]] RaceFormSheetModel *form() const { return m_form.get(); }

    /** "Retour aux régates": stops following the race. */
    Q_INVOKABLE void back();
    /** Copies the followed race's code; nothing without one. */
    Q_INVOKABLE void copyCode();
    /** "Modifier la régate": for the owner only. */
    Q_INVOKABLE void edit();
    /** "Quitter la régate", once confirmed: for a member who is not the owner. */
    Q_INVOKABLE void leave();
    /** The view came on display, or left it. */
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

Q_SIGNALS:
    void changed();
    void sheetChanged();
    void formChanged();

private:
    void panelChanged();
    void editingChanged();

    RegattaScreenServices m_services;
    std::unique_ptr<RaceScreenModel> m_screen;
    std::unique_ptr<RaceMapController> m_map;
    std::unique_ptr<RaceBoardModel> m_board;
    std::unique_ptr<QObject> m_sheet;
    QString m_sheetPanel;
    std::unique_ptr<RaceFormSheetModel> m_form;
};

/** The list's row (RegattaScreenRules::Row) as QML names it. */
struct RegattaRaceRowForeign
{
    Q_GADGET
    QML_FOREIGN(RegattaScreenRules::Row)
    QML_VALUE_TYPE(regattaRaceRow)
};

/**
 * The regatta module's screen: the list of the account's races (the introduction, "Créer une
 * régate", "Rejoindre une régate", the store's error, the races with their start) or, while
 * the store follows a race, that race's screen; the creation and join sheets; the code last
 * copied. Loads the list each time the list comes on display. Main thread only.
 */
class RegattaScreenModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QList<RegattaScreenRules::Row> races READ races NOTIFY racesChanged)
    Q_PROPERTY(QString error READ error NOTIFY racesChanged)
    Q_PROPERTY(RaceViewModel *race READ race NOTIFY raceChanged)
    /** The sheet shown over the list: "create", "join" or "". */
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(RaceFormSheetModel *form READ form NOTIFY sheetChanged)
    Q_PROPERTY(RaceJoinSheetModel *join READ join NOTIFY sheetChanged)
    /** Whether the screen is on display: the list loads as it comes on, and the race follows it. */
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    /** Over the program's shared stores, for QML. */
    explicit RegattaScreenModel(QObject *parent = nullptr);
    RegattaScreenModel(RegattaScreenServices services, QObject *parent = nullptr);
    ~RegattaScreenModel() override;

    void classBegin() override {}
    void componentComplete() override;
    /**
     * The stores of a screen made without them (QML makes it, then completes it): what the view
     * read of it before is read again, the list first, which the store may already hold.
     */
    void setServices(RegattaScreenServices services);

    [[nodiscard]] QList<RegattaScreenRules::Row> races() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] RaceViewModel *race() const { return m_race.get(); }
    [[nodiscard]] QString sheet() const { return m_sheet; }
    [[nodiscard]] RaceFormSheetModel *form() const { return m_form.get(); }
    [[nodiscard]] RaceJoinSheetModel *join() const { return m_join.get(); }
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] const std::optional<QString> &copied() const { return m_copied; }

    /** "Actualiser": loads the list again. */
    Q_INVOKABLE void refresh();
    /** Follows the race of that id. */
    Q_INVOKABLE void openRace(const QString &id);
    /** The row's copy button: the code on the clipboard, and its row marked. */
    Q_INVOKABLE void copyCode(const QString &id);
    /** The row's menu: the code on the clipboard only. */
    Q_INVOKABLE void copyCodeOnly(const QString &id);
    Q_INVOKABLE void showCreate();
    Q_INVOKABLE void showJoin();
    Q_INVOKABLE void closeSheet();

Q_SIGNALS:
    void racesChanged();
    void raceChanged();
    void sheetChanged();
    void shownChanged();

private:
    void start();
    void selectionChanged();
    [[nodiscard]] const RaceSummary *raceOf(const QString &id) const;

    std::optional<RegattaScreenServices> m_services;
    std::unique_ptr<RaceViewModel> m_race;
    std::unique_ptr<RaceFormSheetModel> m_form;
    std::unique_ptr<RaceJoinSheetModel> m_join;
    QString m_sheet;
    std::optional<QString> m_copied;
    bool m_shown = false;
    bool m_started = false;
};
