#pragma once

#include "Dashboard/CardPosition.h"
#include "Dashboard/DashboardLayout.h"
#include "Dashboard/DashboardViewRows.h"

#include "Core/Clock.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

class DashboardStore;
class ScreenSaverInhibitor;
class KpiEngine;
class UiStateSync;

/**
 * The dashboard screen's state and every page and instrument operation: a working copy of the
 * layout saved through the store after each change, the active page kept per device, the
 * layout editing mode, the picker and settings sheet, the highlighted instrument and the toast,
 * timed on the program's clock. An undo restores only the change its toast reports, on the
 * layout as it is then, so changes pulled from another device meanwhile stay. Main thread.
 */
class DashboardScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<DashboardPageTab> pages READ pages NOTIFY layoutChanged)
    Q_PROPERTY(QString activePageId READ activePageId NOTIFY activePageChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY activePageChanged)
    Q_PROPERTY(bool activePageIsAuto READ activePageIsAuto NOTIFY activePageChanged)
    Q_PROPERTY(QString activePageName READ activePageName NOTIFY activePageChanged)
    Q_PROPERTY(QVariantList instruments READ instrumentMaps NOTIFY instrumentsChanged)
    Q_PROPERTY(bool layoutEditing READ layoutEditing WRITE setLayoutEditing NOTIFY layoutEditingChanged)
    Q_PROPERTY(bool showsPicker READ showsPicker WRITE setShowsPicker NOTIFY showsPickerChanged)
    Q_PROPERTY(QString settingsItemId READ settingsItemIdText NOTIFY settingsItemIdChanged)
    Q_PROPERTY(QString highlight READ highlightText NOTIFY highlightChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool toastHasUndo READ toastHasUndo NOTIFY toastChanged)
    Q_PROPERTY(QString storeError READ storeError NOTIFY storeErrorChanged)
    Q_PROPERTY(bool keepAwake READ keepAwake WRITE setKeepAwake NOTIFY keepAwakeChanged)
    Q_PROPERTY(bool cockpit READ cockpit WRITE setCockpit NOTIFY cockpitChanged)
    Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY showingChanged)

public:
    static constexpr Clock::Duration kToastDelay{4000};
    static constexpr Clock::Duration kUndoToastDelay{6000};
    static constexpr Clock::Duration kHighlightDelay{1600};
    static inline const QString kKeepAwakeKey = QStringLiteral("pl.dashboard.keepAwake");
    static inline const QString kCockpitKey = QStringLiteral("pl.dashboard.cockpit");

    /** The kinds of new page, in the menu's order. */
    enum class PageTemplate { empty, windDial, fromSettings, copyOfCurrent };
    Q_ENUM(PageTemplate)

    /** What the model reads; a null pointer is the program's instance. */
    struct Services
    {
        DashboardStore *store = nullptr;
        UiStateSync *uiState = nullptr;
        KpiEngine *engine = nullptr;
        Clock *clock = nullptr;
        /** The screen saver service held while the screen shows with keep-awake on; the desktop's when empty. */
        QString screenSaverService;
    };

    /** A message at the bottom of the screen; with an undo, "Annuler" applies it to the layout as it is. */
    struct Toast
    {
        QUuid id;
        QString text;
        std::function<DashboardLayout(DashboardLayout)> undo;
    };

    explicit DashboardScreenModel(QObject *parent = nullptr);
    explicit DashboardScreenModel(Services services, QObject *parent = nullptr);
    ~DashboardScreenModel() override;

    [[nodiscard]] const DashboardLayout &layout() const { return m_layout; }
    /** The active page: the one `activeId` names, else the first. */
    [[nodiscard]] const DashboardPage &page() const;
    /** The position of the first page with `id`; 0 when none has it. */
    [[nodiscard]] int indexOf(const QString &id) const;
    /** The instruments the active page shows (an automatic page's from the KPI settings). */
    [[nodiscard]] std::vector<DashboardInstrument> instruments() const;
    [[nodiscard]] const std::optional<Toast> &toast() const { return m_toast; }
    [[nodiscard]] const std::optional<QString> &settingsItemId() const { return m_settingsItemId; }
    [[nodiscard]] const std::optional<QString> &highlightId() const { return m_highlight; }

    [[nodiscard]] QList<DashboardPageTab> pages() const;
    [[nodiscard]] QString activePageId() const { return page().id; }
    [[nodiscard]] int activeIndex() const { return indexOf(page().id); }
    [[nodiscard]] bool activePageIsAuto() const { return page().isAuto(); }
    [[nodiscard]] QString activePageName() const;
    [[nodiscard]] QVariantList instrumentMaps() const;
    [[nodiscard]] bool layoutEditing() const { return m_layoutEditing; }
    void setLayoutEditing(bool editing);
    [[nodiscard]] bool showsPicker() const { return m_showsPicker; }
    void setShowsPicker(bool shows);
    [[nodiscard]] QString settingsItemIdText() const { return m_settingsItemId.value_or(QString()); }
    [[nodiscard]] QString highlightText() const { return m_highlight.value_or(QString()); }
    [[nodiscard]] QString toastText() const { return m_toast ? m_toast->text : QString(); }
    [[nodiscard]] bool toastHasUndo() const { return m_toast && m_toast->undo; }
    /** The store's French text about a stored layout it could not read; empty while it reads. */
    [[nodiscard]] QString storeError() const;
    [[nodiscard]] bool keepAwake() const { return m_keepAwake; }
    void setKeepAwake(bool on);
    [[nodiscard]] bool cockpit() const { return m_cockpit; }
    void setCockpit(bool on);
    /** Whether the screen is on view: with keep-awake on, the display stays awake meanwhile. */
    [[nodiscard]] bool showing() const { return m_showing; }
    void setShowing(bool showing);
    [[nodiscard]] const ScreenSaverInhibitor &inhibitor() const { return *m_inhibitor; }

    /** The working copy and active page read again from the store. */
    Q_INVOKABLE void reload();
    /** The screen shows: the KPI engine starts, then the synced state is pulled and read again. */
    Q_INVOKABLE void appear();
    /** Leaves layout editing and makes the page active, remembered on this device. */
    Q_INVOKABLE void select(const QString &pageId);
    /** Selects the page `delta` places away, when there is one. */
    Q_INVOKABLE void step(int delta);
    /** Selects the neighbouring page of a released horizontal swipe of `dx`, `dy` points, when it is one. */
    Q_INVOKABLE void swipe(double dx, double dy);
    void addPage(PageTemplate kind);
    /** addPage() with the template's place in the menu, 0 to 3; any other does nothing. */
    Q_INVOKABLE void addTemplatePage(int index);
    /** A copy of `page` with a new id, a "(copie)" name and its instruments' ids from the new one; not stored. */
    [[nodiscard]] DashboardPage duplicate(const DashboardPage &page) const;
    Q_INVOKABLE void duplicatePage(const QString &pageId);
    Q_INVOKABLE void movePage(const QString &pageId, int offset);
    /** Renames after the dialog: spaces and tabs trimmed, cut to 40 characters; a blank name changes nothing. */
    Q_INVOKABLE void renameFromDialog(const QString &pageId, const QString &draft);
    Q_INVOKABLE void deletePage(const QString &pageId);
    /** Undoes what the toast reports and closes it. */
    Q_INVOKABLE void undoToast();

    /** Adds a new instrument at the end of the active page, at most 32. */
    void addInstrument(InstrumentType type, const std::optional<QString> &kpi = std::nullopt,
                       std::optional<bool> spark = std::nullopt);
    Q_INVOKABLE void addInstrument(const QString &type, const QString &kpi, bool spark);
    /** Replaces the instrument shown under `id` by `edited`, keeping the stored id. */
    void patch(const QString &id, const DashboardInstrument &edited);
    Q_INVOKABLE void patch(const QString &id, const QVariantMap &edited);
    Q_INVOKABLE void remove(const QString &id);
    /** Moves or resizes the instrument dropped at `position` on a grid of `columns`; what does not fit is ignored. */
    void place(const QString &id, const CardPosition &position, int columns);
    Q_INVOKABLE void place(const QString &id, int x, int y, int w, int h, int columns);
    Q_INVOKABLE void openSettings(const QString &id);
    Q_INVOKABLE void closeSettings();

Q_SIGNALS:
    void layoutChanged();
    void activePageChanged();
    void instrumentsChanged();
    void layoutEditingChanged();
    void showsPickerChanged();
    void settingsItemIdChanged();
    void highlightChanged();
    void toastChanged();
    void storeErrorChanged();
    void keepAwakeChanged();
    void cockpitChanged();
    void showingChanged();

private:
    void commit(DashboardLayout layout);
    void setLayout(DashboardLayout layout);
    void setActiveId(const std::optional<QString> &id);
    /** What the active page's properties show: id, index, name and kind. */
    [[nodiscard]] std::tuple<QString, int, QString, bool> activeFacts() const;
    void setSettingsItemId(const std::optional<QString> &id);
    void setHighlight(const std::optional<QString> &id);
    void show(const QString &text, std::function<DashboardLayout(DashboardLayout)> undo = {});
    void hideToast();
    /** The active page made custom (telling so when it was automatic), edited, saved; the edited page. */
    DashboardPage editPage(const std::function<void(DashboardPage &)> &edit);
    [[nodiscard]] std::optional<size_t> resolveIndex(const QString &id) const;
    [[nodiscard]] bool hasWaypointTarget() const;
    void refreshInstruments();

    DashboardStore &m_store;
    UiStateSync &m_uiState;
    QPointer<KpiEngine> m_engine;
    Clock &m_clock;
    DashboardLayout m_layout;
    std::optional<QString> m_activeId;
    /** The instruments the views were last given. */
    std::vector<DashboardInstrument> m_shown;
    bool m_layoutEditing = false;
    bool m_showsPicker = false;
    std::optional<QString> m_settingsItemId;
    std::optional<QString> m_highlight;
    std::optional<Toast> m_toast;
    Clock::TimerId m_toastTimer = 0;
    Clock::TimerId m_highlightTimer = 0;
    bool m_keepAwake = false;
    bool m_cockpit = false;
    bool m_showing = false;
    ScreenSaverInhibitor *m_inhibitor = nullptr;
};
