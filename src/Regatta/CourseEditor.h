#pragma once

#include "Engine/MapEngine.h"
#include "Engine/MapOverlayMemo.h"
#include "Regatta/CourseDraft.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class CourseEditor;
class QQmlEngine;

/** The marks of the course being drawn, one row each in course order, for the editor's rows. */
class CourseMarksModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { LocalIdRole = Qt::UserRole + 1, NumberRole, NameRole, RoundingRole, LatRole, LngRole };

    explicit CourseMarksModel(CourseEditor &editor);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    friend class CourseEditor;
    CourseEditor &m_editor;
};

/**
 * The course editor: the draft of a course (CourseDraft) drawn on its own map engine named
 * "regatta-course" in the overlay "course-editor", the end the next tap on the map places, the
 * map's taps and handle drags, marks added at the map's centre, typed coordinates and mark
 * names. After every change that makes a different course (or none, while the draft is
 * incomplete) `onChange` gets it; the course the editor starts with is not reported. Every
 * number sent to the page is finite. Main thread only.
 */
class CourseEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the race form")
    Q_PROPERTY(MapEngine *engine READ engine CONSTANT)
    Q_PROPERTY(QString instruction READ instruction NOTIFY placementChanged)
    /** The end the next tap places ("startA" … "finishB"), empty for none. */
    Q_PROPERTY(QString placement READ placementText NOTIFY placementChanged)
    Q_PROPERTY(bool startPlaced READ startPlaced NOTIFY draftChanged)
    Q_PROPERTY(bool finishPlaced READ finishPlaced NOTIFY draftChanged)
    Q_PROPERTY(bool finishUsesStart READ finishUsesStart WRITE setFinishUsesStart NOTIFY draftChanged)
    Q_PROPERTY(bool finishReverse READ finishReverse WRITE setFinishReverse NOTIFY draftChanged)
    /** The typed texts of the four ends: {"startA": {"lat": "47,5", "lng": ""}, …}. */
    Q_PROPERTY(QVariantMap ends READ ends NOTIFY draftChanged)
    Q_PROPERTY(QAbstractListModel *marks READ marks CONSTANT)
    Q_PROPERTY(int markCount READ markCount NOTIFY draftChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY courseChanged)

public:
    using Placement = CourseDraft::Placement;
    using OnChange = std::function<void(const std::optional<RaceCourse> &)>;

    static constexpr int kZoom = 12;
    static inline const QString kEngineName = QStringLiteral("regatta-course");

    /**
     * Edits `initial` (or an empty draft) on `engine`, which it owns; `center` is where the map
     * opens without a starting course and where a mark goes when the map's centre is unknown.
     */
    CourseEditor(RacePoint center, std::optional<RaceCourse> initial, std::unique_ptr<MapEngine> engine,
                 QObject *parent = nullptr);
    ~CourseEditor() override;

    /** A shown map's engine: a web view of `qml` named "regatta-course". */
    [[nodiscard]] static std::unique_ptr<MapEngine> makeEngine(QQmlEngine *qml);

    void setOnChange(OnChange onChange) { m_onChange = std::move(onChange); }

    [[nodiscard]] MapEngine *engine() const { return m_engine.get(); }
    [[nodiscard]] const CourseDraft &draft() const { return m_draft; }
    [[nodiscard]] const std::optional<RaceCourse> &course() const { return m_course; }
    [[nodiscard]] bool complete() const { return m_course.has_value(); }
    [[nodiscard]] const std::optional<Placement> &placement() const { return m_placement; }
    [[nodiscard]] QString placementText() const;
    [[nodiscard]] QString instruction() const { return CourseDraft::instruction(m_placement); }
    [[nodiscard]] bool startPlaced() const { return m_draft.startA.isComplete() && m_draft.startB.isComplete(); }
    [[nodiscard]] bool finishPlaced() const { return m_draft.finishA.isComplete() && m_draft.finishB.isComplete(); }
    [[nodiscard]] bool finishUsesStart() const { return m_draft.finishUsesStart; }
    void setFinishUsesStart(bool uses);
    [[nodiscard]] bool finishReverse() const { return m_draft.finishReverse; }
    void setFinishReverse(bool reverse);
    [[nodiscard]] QVariantMap ends() const;
    [[nodiscard]] QAbstractListModel *marks() const { return m_marks.get(); }
    [[nodiscard]] int markCount() const { return int(m_draft.marks.size()); }
    [[nodiscard]] const std::optional<QUuid> &listener() const { return m_listener; }

    /** A coordinate as its field shows it: the locale's decimals, six at most; empty when missing. */
    [[nodiscard]] static QString coordinateText(const std::optional<double> &value);

    /**
     * The editor came on screen: the starting course read the first time, the page's opening
     * place, the event handler registered anew and a drawing once the page is ready.
     */
    Q_INVOKABLE void setup();
    /** The editor left the screen: the map's events are no longer handled. */
    Q_INVOKABLE void disappear();
    /** "Placer le départ": the next taps place the start's ends. */
    Q_INVOKABLE void placeStart();
    /** "Placer l’arrivée": the next taps place the finish's ends. */
    Q_INVOKABLE void placeFinish();
    /** An end's header button: that end is placed next, or no longer when it was. */
    Q_INVOKABLE void togglePlacement(const QString &end);
    /** "Ajouter une bouée": a mark at the map's centre, or at the editor's centre when the page cannot say. */
    Q_INVOKABLE void addMark();
    /** Removes the mark of that local id (the text of its handle id). */
    Q_INVOKABLE void removeMark(const QString &localId);
    /** Moves the mark at `from` to `to` in the course order. */
    Q_INVOKABLE void moveMark(int from, int to);
    Q_INVOKABLE void setMarkName(const QString &localId, const QString &name);
    Q_INVOKABLE void setMarkRounding(const QString &localId, const QString &rounding);
    /**
     * A coordinate typed for an end ("startA" …) or a mark (its local id): an empty text clears
     * it, a text that is no coordinate on the globe keeps the value.
     */
    Q_INVOKABLE void setCoordinate(const QString &target, bool latitude, const QString &text);

    /** The page-event handler: "tap", "dragEnd" and "styleLoaded". */
    void handle(const EngineEvent &event);
    /** Sends the overlay, unless the page holds it as it stands. */
    void draw();

Q_SIGNALS:
    void draftChanged();
    void placementChanged();
    void courseChanged();

private:
    friend class CourseMarksModel;
    /** After any change of the draft: the course reported when it changed, the overlay drawn. */
    void changed();
    void setPlacement(std::optional<Placement> placement);
    [[nodiscard]] DraftMark *markOf(const QString &localId);
    [[nodiscard]] int rowOf(const QString &localId) const;
    void rowChanged(int row);

    RacePoint m_center;
    std::optional<RaceCourse> m_initial;
    std::unique_ptr<MapEngine> m_engine;
    std::unique_ptr<CourseMarksModel> m_marks;
    CourseDraft m_draft;
    std::optional<RaceCourse> m_course;
    std::optional<Placement> m_placement;
    std::optional<QUuid> m_listener;
    MapOverlayMemo m_sent;
    OnChange m_onChange;
    bool m_loaded = false;
};
