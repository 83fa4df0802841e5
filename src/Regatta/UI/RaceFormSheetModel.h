#pragma once

#include "Regatta/CourseEditor.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class MapEngine;
class RegattaStore;

/**
 * The race form: a new race (no race given) or the followed race being edited and closed. It
 * holds only what is typed (name, start, the optional end, instructions) and the course the
 * embedded course editor last reported; every write goes through the regatta store, whose busy
 * flag and error drive the form. An end that does not follow the start (before it or at it, as
 * the server refuses it) is refused before anything is sent.
 * `dismissRequested` closes the sheet after a write that succeeded. Main thread only.
 */
class RaceFormSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the regatta screens")
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(double startsAt READ startsAt WRITE setStartsAt NOTIFY changed)
    Q_PROPERTY(bool hasEnd READ hasEnd WRITE setHasEnd NOTIFY changed)
    Q_PROPERTY(double endsAt READ endsAt WRITE setEndsAt NOTIFY changed)
    /** The earliest end the end picker offers: a minute, its step, after the start. */
    Q_PROPERTY(double endMinimum READ endMinimum NOTIFY changed)
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY changed)
    Q_PROPERTY(bool hasCourse READ hasCourse NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    /** Why the dates cannot be saved ("" when they can). */
    Q_PROPERTY(QString datesError READ datesError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY storeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY storeChanged)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY storeChanged)
    Q_PROPERTY(bool canClose READ canClose NOTIFY storeChanged)
    Q_PROPERTY(CourseEditor *courseEditor READ courseEditor CONSTANT)

public:
    static constexpr int kNameLength = 80;
    static constexpr double kEndAfterMs = 172'800'000; // 48 h
    static constexpr double kPickerStepMs = 60'000;
    static constexpr RacePoint kDefaultCentre{46.16, -1.15};
    static inline const QString kEndBeforeStartText = QStringLiteral("La fin de la régate doit suivre son départ.");

    struct Services
    {
        RegattaStore &store;
        Clock &clock;
        /** The boat's position, when known: the course editor opens on it. */
        std::function<std::optional<RacePoint>()> boat;
        /** The course editor's map engine. */
        std::function<std::unique_ptr<MapEngine>()> makeEngine;
    };

    /** A creation form without `editing`, else the form of that race. */
    RaceFormSheetModel(Services services, std::optional<RaceState> editing, QObject *parent = nullptr);
    ~RaceFormSheetModel() override;

    [[nodiscard]] bool editing() const { return m_editing.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString submitLabel() const;
    [[nodiscard]] QString name() const { return m_name; }
    /** Keeps the first 80 characters a reader counts. */
    void setName(const QString &name);
    [[nodiscard]] double startsAt() const { return m_startsAt; }
    void setStartsAt(double ms);
    [[nodiscard]] bool hasEnd() const { return m_hasEnd; }
    void setHasEnd(bool has);
    [[nodiscard]] double endsAt() const { return m_endsAt; }
    void setEndsAt(double ms);
    [[nodiscard]] double endMinimum() const { return m_startsAt + kPickerStepMs; }
    [[nodiscard]] QString notice() const { return m_notice; }
    void setNotice(const QString &notice);
    [[nodiscard]] const std::optional<RaceCourse> &course() const { return m_course; }
    [[nodiscard]] bool hasCourse() const { return m_course.has_value(); }
    [[nodiscard]] QString datesError() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool closed() const;
    [[nodiscard]] QString closeLabel() const;
    [[nodiscard]] bool canClose() const;
    [[nodiscard]] CourseEditor *courseEditor() const { return m_editor.get(); }
    /** Where the course editor opens without a course: the boat, else off La Rochelle. */
    [[nodiscard]] const RacePoint &centre() const { return m_centre; }

    /** Each time the sheet shows: fills the fields from the race (or the next hour) while the name is empty. */
    Q_INVOKABLE void prefill();
    /** Creates or saves the race through the store; `dismissRequested` once it succeeded. */
    Q_INVOKABLE void submit();
    /** Closes the race through the store (after the confirmation); `dismissRequested` once it succeeded. */
    Q_INVOKABLE void closeRace();

Q_SIGNALS:
    void changed();
    void storeChanged();
    void dismissRequested();

private:
    /** Keeps the store's error after a refused write: it goes with the form. */
    void keepRefusal();

    Services m_services;
    std::optional<RaceState> m_editing;
    QString m_name;
    QStringList m_refusals;
    double m_startsAt = 0;
    bool m_hasEnd = false;
    double m_endsAt = 0;
    QString m_notice;
    std::optional<RaceCourse> m_course;
    RacePoint m_centre;
    std::unique_ptr<CourseEditor> m_editor;
};
