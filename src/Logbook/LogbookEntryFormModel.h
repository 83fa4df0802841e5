#pragma once

#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournalModel.h"
#include "Logbook/LogbookViewRows.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>

/** What the entry form is opened with: fixed for the life of the form. */
struct LogbookEntryFormInput
{
    LogbookCategory category = LogbookCategory::observation;
    LogbookEntryContext context;
    /** The entry being corrected; none for a new entry. */
    std::optional<LogbookEntry> editing;
    bool allowTimeEdit = false;
};

/** What the crew has typed into the entry form. */
struct LogbookEntryFormState
{
    QString action;
    QString note;
    /** One raw text per field key. */
    std::map<QString, QString> values;
    /** The event's time shown by the picker, epoch milliseconds. */
    qint64 when = 0;
    bool whenTouched = false;
};

/** The draft a submission assembles, or the French message that stopped it. */
struct LogbookEntryFormResult
{
    std::optional<LogbookEntryDraft> draft;
    QString validation;
};

/** The entry form's rules: base values, field texts, limits and the draft. Pure: any thread. */
namespace LogbookEntryFormRules {

inline constexpr int kTextLimit = 120;
inline constexpr int kNoteLimit = 2000;
/** How far ahead of now an entry may be dated. */
inline constexpr qint64 kFutureToleranceMs = 300'000;

/** A detail value as a field's text: an integral number without decimals, else its shortest round-trip text. */
[[nodiscard]] QString fieldText(const JSONValue *value);
/** The first `limit` user-perceived characters of `text`. */
[[nodiscard]] QString cutToCharacters(const QString &text, int limit);
/** A number typed with a decimal point or comma, read whole; none when it is not a finite number. */
[[nodiscard]] std::optional<double> readNumber(const QString &text);

[[nodiscard]] qint64 baseTime(const LogbookEntryFormInput &input);
[[nodiscard]] std::optional<double> baseLat(const LogbookEntryFormInput &input);
[[nodiscard]] std::optional<double> baseLng(const LogbookEntryFormInput &input);
[[nodiscard]] const LogbookDetails &baseDetails(const LogbookEntryFormInput &input);

/** A new man-overboard entry ("Homme à la mer"): at the current time it raises the alarm, earlier it is a record. */
[[nodiscard]] bool writesMobAlert(const LogbookEntryFormInput &input, const LogbookEntryFormState &state);
/** What a man-overboard entry does, said beside its time; empty for any other entry. */
[[nodiscard]] QString alarmNote(const LogbookEntryFormInput &input, const LogbookEntryFormState &state);

/** The state of a form just opened on `input`. */
[[nodiscard]] LogbookEntryFormState prepare(const LogbookEntryFormInput &input);
/**
 * Checks the input against `nowMs` and assembles the draft. A new man-overboard entry is marked
 * raised live when dated within five minutes of `nowMs` (MobAlertMark), else written after the fact.
 */
[[nodiscard]] LogbookEntryFormResult submit(const LogbookEntryFormInput &input, const LogbookEntryFormState &state,
                                            qint64 nowMs);

} // namespace LogbookEntryFormRules

/**
 * The journal entry form: a new entry or a correction of one category. Prepared once per
 * opening (showing the form again keeps what was typed); a submission is checked on the
 * program's clock, handed to the caller's save and either closes the form or leaves its
 * message with all the input. Main thread only.
 */
class LogbookEntryFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the journal with its entry")
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QString categoryLabel READ categoryLabel CONSTANT)
    Q_PROPERTY(QString colorHex READ colorHex CONSTANT)
    Q_PROPERTY(QString eyebrow READ eyebrow CONSTANT)
    Q_PROPERTY(bool correction READ correction CONSTANT)
    /** {key, label} of each action; the picker shows only with two or more. */
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)
    /** {key, label, kind, placeholder, choices} of each extra field, in catalogue order. */
    Q_PROPERTY(QList<LogbookFieldRow> fields READ fields CONSTANT)
    Q_PROPERTY(bool allowTimeEdit READ allowTimeEdit CONSTANT)
    Q_PROPERTY(QString positionText READ positionText CONSTANT)
    Q_PROPERTY(QString snapshotText READ snapshotText CONSTANT)
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY stateChanged)
    Q_PROPERTY(double when READ when WRITE setWhen NOTIFY stateChanged)
    Q_PROPERTY(bool whenTouched READ whenTouched NOTIFY stateChanged)
    /** Beside the time: what saving a man-overboard entry does; empty for other entries. */
    Q_PROPERTY(QString alarmNote READ alarmNote NOTIFY stateChanged)
    Q_PROPERTY(QString validation READ validation NOTIFY validationChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY busyChanged)

public:
    using SubmitHandler = std::function<QCoro::Task<std::optional<QString>>(LogbookEntryDraft)>;

    explicit LogbookEntryFormModel(LogbookEntryFormInput input, SubmitHandler onSubmit, QObject *parent = nullptr);

    [[nodiscard]] QString category() const;
    [[nodiscard]] QString categoryLabel() const { return m_meta.label; }
    [[nodiscard]] QString colorHex() const { return m_meta.colorHex; }
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] bool correction() const { return m_input.editing.has_value(); }
    [[nodiscard]] QVariantList actions() const;
    [[nodiscard]] QList<LogbookFieldRow> fields() const;
    [[nodiscard]] bool allowTimeEdit() const { return m_input.allowTimeEdit; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString snapshotText() const;
    [[nodiscard]] QString action() const { return m_state.action; }
    void setAction(const QString &action);
    [[nodiscard]] QString note() const { return m_state.note; }
    /** Keeps the first 2,000 user-perceived characters. */
    void setNote(const QString &note);
    [[nodiscard]] double when() const { return double(m_state.when); }
    /** A time from the picker: from then on the submitted time is the picker's. */
    void setWhen(double epochMs);
    [[nodiscard]] bool whenTouched() const { return m_state.whenTouched; }
    [[nodiscard]] QString alarmNote() const { return LogbookEntryFormRules::alarmNote(m_input, m_state); }
    [[nodiscard]] QString validation() const { return m_validation; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] const LogbookEntryFormState &state() const { return m_state; }

    /** Fills the state from the entry or the context; only the first call of an opening does. */
    Q_INVOKABLE void prepare();
    [[nodiscard]] Q_INVOKABLE QString fieldValue(const QString &key) const;
    /** Stores the raw text of a field (text fields cut to 120 characters); returns what is stored. */
    Q_INVOKABLE QString setFieldValue(const QString &key, const QString &text);
    /** A select field's choice: 0 is "—" (the key is dropped), then its options in order. */
    Q_INVOKABLE void chooseOption(const QString &key, int index);
    /** The index among "—" and the options of a select field's value; -1 when it is none of them. */
    [[nodiscard]] Q_INVOKABLE int optionIndex(const QString &key) const;
    /** Checks and hands the draft to the save; ignored while a save runs. */
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void stateChanged();
    void validationChanged();
    void busyChanged();
    /** The form is done: saved, or cancelled. */
    void closeRequested();

private:
    QCoro::Task<> save(LogbookEntryDraft draft);
    void setValidation(const QString &text);
    void setBusy(bool busy);
    [[nodiscard]] const LogbookField *field(const QString &key) const;

    LogbookEntryFormInput m_input;
    LogbookCategoryMeta m_meta;
    SubmitHandler m_onSubmit;
    LogbookEntryFormState m_state;
    bool m_prepared = false;
    QString m_validation;
    bool m_busy = false;
};
