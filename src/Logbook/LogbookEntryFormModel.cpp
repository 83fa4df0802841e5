/*
 * Carries a logbook entry form from its opening to a finished draft. The rules at the top are free
 * functions over an input and a state: one seeds the state from the entry being corrected or from
 * the context, another checks the state against a clock and builds the draft. The model holds one
 * input and one state, lets the view change the state through setters that signal, and runs those
 * rules. A submission either leaves a message or passes its draft to a coroutine that awaits the
 * caller's handler, and the busy flag holds off a second submission or a cancel until that ends.
 */
#include "Logbook/LogbookEntryFormModel.h"

#include "Core/Async.h"
#include "Core/DecimalText.h"
#include "Logbook/LogbookRules.h"
#include "Shared/MobAlertMark.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QVariantMap>

#include <charconv>
#include <cmath>

namespace LogbookEntryFormRules {

namespace {

QString entryFormText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Splits details into those the form edits and those it merely carries: submit copies a base
// detail untouched when this is false and rebuilds it from the typed text when it is true.
bool isFieldKey(const LogbookCategoryMeta &meta, const QString &key)
{
    return std::any_of(meta.fields.begin(), meta.fields.end(), [&key](const LogbookField &f) { return f.key == key; });
}

} // namespace

QString fieldText(const JSONValue *value)
{
    if (!value)
        return {};
    if (const auto flag = value->asBool())
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto number = value->asDouble()) {
        // The upper bound is exclusive because 2^63 fits a double but not a qint64, and converting
        // it would be undefined. So 12.0 reads "12", while 12.5 goes on to the shortest form
        // below.
        const double v = *number;
        // Integral and strictly inside the signed 64-bit range: its integer digits.
        if (std::isfinite(v) && v == std::trunc(v) && v >= -9.223372036854775808e18 && v < 9.223372036854775808e18)
            return QString::number(qint64(v));
        // The shortest form of a double takes far fewer than 64 characters, so the conversion
        // cannot run out of room and its error code is not looked at.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        return QString::fromLatin1(buffer, int(result.ptr - buffer));
    }
    if (const auto text = value->asString())
        return *text;
    return {};
}

QString cutToCharacters(const QString &text, int limit)
{
    // Fewer code units than the limit cannot hold more characters than it.
    if (text.size() <= limit)
        return text;
    // Cutting on grapheme boundaries keeps an accent with its letter. With "e", a combining
    // accent, "a", "b" and a limit of 2, the boundaries fall at 2 and 3, so three code units are
    // kept.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count == limit)
            return finder.position() >= text.size() ? text : text.left(finder.position());
    }
    // Reached when the text has more code units than the limit but fewer characters, as with a run
    // of combining accents.
    return text;
}

std::optional<double> readNumber(const QString &text)
{
    return DecimalText::read(text);
}

qint64 baseTime(const LogbookEntryFormInput &input)
{
    return input.editing ? input.editing->occurredAt : input.context.timestamp;
}

std::optional<double> baseLat(const LogbookEntryFormInput &input)
{
    // Latitude and longitude fall back separately: a corrected entry that lacks one takes that one
    // from the context.
    return input.editing && input.editing->lat ? input.editing->lat : input.context.lat;
}

std::optional<double> baseLng(const LogbookEntryFormInput &input)
{
    return input.editing && input.editing->lng ? input.editing->lng : input.context.lng;
}

const LogbookDetails &baseDetails(const LogbookEntryFormInput &input)
{
    // Returns a reference into the input, which must outlive it. A corrected entry with empty
    // details gives empty details, not the context's snapshot.
    return input.editing ? input.editing->details : input.context.snapshot;
}

bool writesMobAlert(const LogbookEntryFormInput &input, const LogbookEntryFormState &state)
{
    // A correction keeps the mark its entry was written with.
    return !input.editing && input.category == LogbookCategory::safety && state.action == u"mob";
}

QString alarmNote(const LogbookEntryFormInput &input, const LogbookEntryFormState &state)
{
    if (!writesMobAlert(input, state))
        return {};
    return entryFormText("À l’heure actuelle, l’entrée déclenche l’alarme homme à la mer ; "
                         "à une heure antérieure, elle est enregistrée sans déclencher l’alarme.");
}

LogbookEntryFormState prepare(const LogbookEntryFormInput &input)
{
    const LogbookCategoryMeta meta = LogbookCatalog::meta(input.category);
    LogbookEntryFormState state;
    // A correction keeps its action; a new entry starts on the first one in the catalogue, or on
    // an empty action when the category has none.
    if (input.editing)
        state.action = input.editing->action;
    else if (!meta.actions.empty())
        state.action = meta.actions.front().key;
    state.note = input.editing ? input.editing->note : QString();
    for (const LogbookField &field : meta.fields) {
        const JSONValue *source = nullptr;
        if (input.editing && !input.editing->details.empty()) {
            const auto it = input.editing->details.find(field.key);
            if (it != input.editing->details.end())
                source = &it->second;
        }
        // A heading with no stored value is proposed from the context's course over ground. This
        // applies to a correction too, when its entry has no heading.
        if (!source && field.key == u"heading") {
            const auto it = input.context.snapshot.find(QStringLiteral("cogDeg"));
            if (it != input.context.snapshot.end())
                source = &it->second;
        }
        // A null source gives an empty text, so each field of the category has a key in the values
        // from the start.
        state.values[field.key] = fieldText(source);
    }
    state.when = baseTime(input);
    state.whenTouched = false;
    return state;
}

LogbookEntryFormResult submit(const LogbookEntryFormInput &input, const LogbookEntryFormState &state, qint64 nowMs)
{
    const LogbookCategoryMeta meta = LogbookCatalog::meta(input.category);
    const qint64 base = baseTime(input);
    // The picker's time counts when editing is allowed and the crew touched it; otherwise the base
    // time stands, whatever the state holds.
    const qint64 occurredAt = input.allowTimeEdit && state.whenTouched ? state.when : base;
    // The limit itself is accepted: with a clock at 1,000,000 an entry at 1,300,000 passes and one
    // at 1,300,001 is refused. An untouched base time is checked as well.
    if (occurredAt > nowMs + kFutureToleranceMs)
        return {std::nullopt, entryFormText("L’heure de l’entrée est invalide.")};

    LogbookDetails details;
    // Field keys are left out here and added back below from the typed text. Copying them would
    // bring back the old value of a field the crew has just emptied.
    for (const auto &[key, value] : baseDetails(input)) {
        if (!isFieldKey(meta, key))
            details.emplace(key, value);
    }
    for (const LogbookField &field : meta.fields) {
        const auto it = state.values.find(field.key);
        const QString text = it == state.values.end() ? QString() : it->second.trimmed();
        // "—" is the select's empty choice, whichever way a view hands it back.
        if (text.isEmpty() || (field.kind == LogbookFieldKind::select && text == u"—"))
            continue;
        if (field.kind == LogbookFieldKind::number) {
            // Both bounds are inclusive. The first field that fails ends the submission, so one
            // message is shown at a time, in catalogue order.
            const auto number = readNumber(text);
            if (!number || (field.min && *number < *field.min) || (field.max && *number > *field.max))
                return {std::nullopt, field.label + entryFormText(" : valeur hors limites.")};
            details[field.key] = JSONValue(*number);
        } else {
            details[field.key] = JSONValue(text);
        }
    }

    if (writesMobAlert(input, state)) {
        // Assigns rather than emplaces, because the base details copied above may already hold
        // this key and an emplace would keep their value.
        details.insert_or_assign(MobAlertMark::kRaisedLiveKey,
                                 JSONValue(MobAlertMark::writtenAtTheTime(double(occurredAt), double(nowMs))));
    }

    LogbookEntryDraft draft;
    draft.category = input.category;
    draft.action = state.action;
    draft.occurredAt = occurredAt;
    // The base position goes with the base time, so an entry moved to another time gets none. The
    // times are compared, not the touched flag: picking the same time again keeps the position.
    if (occurredAt == base) {
        draft.lat = baseLat(input);
        draft.lng = baseLng(input);
    }
    draft.note = state.note.trimmed();
    draft.details = std::move(details);
    draft.origin = input.editing ? input.editing->origin : input.context.origin;
    return {std::move(draft), {}};
}

} // namespace LogbookEntryFormRules

// The catalogue lookup reads m_input, since the parameter has been moved from by then. This relies
// on m_input being declared before m_meta.
LogbookEntryFormModel::LogbookEntryFormModel(LogbookEntryFormInput input, SubmitHandler onSubmit, QObject *parent)
    : QObject(parent)
    , m_input(std::move(input))
    , m_meta(LogbookCatalog::meta(m_input.category))
    , m_onSubmit(std::move(onSubmit))
{}

QString LogbookEntryFormModel::category() const
{
    return LogbookCatalog::rawValue(m_input.category);
}

QString LogbookEntryFormModel::eyebrow() const
{
    if (!m_input.editing)
        return QStringLiteral("Nouvelle entrée");
    // Shows the revision the correction will produce: an entry at revision 1 is titled "rév. 2".
    return QStringLiteral("Corriger · rév. ") + QString::number(m_input.editing->revision + 1);
}

QVariantList LogbookEntryFormModel::actions() const
{
    QVariantList list;
    for (const LogbookAction &action : m_meta.actions)
        list.append(QVariantMap{{QStringLiteral("key"), action.key}, {QStringLiteral("label"), action.label}});
    return list;
}

QList<LogbookFieldRow> LogbookEntryFormModel::fields() const
{
    // Indexed by the numeric value of the field's kind, so the order of these names must follow
    // the enumeration.
    static const char *const kKinds[] = {"text", "number", "select", "textarea"};
    QList<LogbookFieldRow> list;
    for (const LogbookField &field : m_meta.fields) {
        // The empty choice comes first, which shifts the options by one; chooseOption and
        // optionIndex count the same way.
        QStringList choices{QStringLiteral("—")};
        if (field.options)
            choices << *field.options;
        list.append({.key = field.key,
                     .label = field.unit ? field.label + u" (" + *field.unit + u')' : field.label,
                     .kind = QString::fromLatin1(kKinds[int(field.kind)]),
                     .placeholder = field.placeholder.value_or(QString()),
                     .choices = choices});
    }
    return list;
}

QString LogbookEntryFormModel::positionText() const
{
    return LogbookRules::formatPosition(LogbookEntryFormRules::baseLat(m_input), LogbookEntryFormRules::baseLng(m_input));
}

QString LogbookEntryFormModel::snapshotText() const
{
    return LogbookRules::describeSnapshot(LogbookEntryFormRules::baseDetails(m_input));
}

void LogbookEntryFormModel::setAction(const QString &action)
{
    if (action == m_state.action)
        return;
    m_state.action = action;
    Q_EMIT stateChanged();
}

void LogbookEntryFormModel::setNote(const QString &note)
{
    const QString cut = LogbookEntryFormRules::cutToCharacters(note, LogbookEntryFormRules::kNoteLimit);
    // Always told: an editor holding a longer paste shows the cut text again.
    m_state.note = cut;
    Q_EMIT stateChanged();
}

void LogbookEntryFormModel::setWhen(double epochMs)
{
    // Rounding an infinity or a NaN has no defined result, so such a time is dropped and the state
    // stays untouched.
    if (!std::isfinite(epochMs))
        return;
    m_state.when = qint64(std::llround(epochMs));
    m_state.whenTouched = true;
    Q_EMIT stateChanged();
}

QString LogbookEntryFormModel::confirmLabel() const
{
    if (m_busy)
        return QStringLiteral("Enregistrement…");
    return m_input.editing ? QStringLiteral("Enregistrer la correction") : QStringLiteral("Consigner");
}

void LogbookEntryFormModel::prepare()
{
    if (m_prepared)
        return;
    // Set before the signal, so a listener that calls back in returns at once instead of resetting
    // the state.
    m_prepared = true;
    m_state = LogbookEntryFormRules::prepare(m_input);
    Q_EMIT stateChanged();
}

// The pointer leads into m_meta, which is not altered after construction, so it holds as long as
// the model. An unknown key gives null.
const LogbookField *LogbookEntryFormModel::field(const QString &key) const
{
    for (const LogbookField &f : m_meta.fields) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

QString LogbookEntryFormModel::fieldValue(const QString &key) const
{
    const auto it = m_state.values.find(key);
    return it == m_state.values.end() ? QString() : it->second;
}

QString LogbookEntryFormModel::setFieldValue(const QString &key, const QString &text)
{
    const LogbookField *f = field(key);
    // Numbers and choices are stored whole. So is a text under an unknown key, which submit never
    // reads because it goes through the catalogue's fields.
    const bool cut = f && (f->kind == LogbookFieldKind::text || f->kind == LogbookFieldKind::textarea);
    QString &stored = m_state.values[key];
    stored = cut ? LogbookEntryFormRules::cutToCharacters(text, LogbookEntryFormRules::kTextLimit) : text;
    Q_EMIT stateChanged();
    return stored;
}

void LogbookEntryFormModel::chooseOption(const QString &key, int index)
{
    const LogbookField *f = field(key);
    if (!f || index < 0)
        return;
    // With options A and B, index 0 clears the value, 2 stores B, and 3 is ignored.
    const QStringList options = f->options.value_or(QStringList());
    if (index == 0)
        setFieldValue(key, QString());
    else if (index <= options.size())
        setFieldValue(key, options[index - 1]);
}

int LogbookEntryFormModel::optionIndex(const QString &key) const
{
    const LogbookField *f = field(key);
    if (!f)
        return -1;
    const QString value = fieldValue(key);
    if (value.trimmed().isEmpty())
        return 0;
    const int at = f->options.value_or(QStringList()).indexOf(value);
    return at < 0 ? -1 : at + 1;
}

void LogbookEntryFormModel::submit()
{
    if (m_busy)
        return;
    LogbookEntryFormResult result = LogbookEntryFormRules::submit(m_input, m_state, LogbookDates::nowMs());
    if (!result.draft) {
        // The state is left as it is, so the crew can mend the field and submit again.
        setValidation(result.validation);
        return;
    }
    // The old message goes and the form turns busy before the save starts. A handler that finishes
    // without suspending would otherwise clear the flag before it was set.
    setValidation({});
    setBusy(true);
    Async::spawn(save(std::move(*result.draft)));
}

QCoro::Task<> LogbookEntryFormModel::save(LogbookEntryDraft draft)
{
    // The form may be destroyed while the handler runs, so no member is touched after the wait
    // until this pointer has been checked.
    QPointer<LogbookEntryFormModel> self(this);
    std::optional<QString> answer;
    if (m_onSubmit)
        answer = co_await m_onSubmit(std::move(draft));
    if (!self)
        co_return;
    // An answer is the message of a refused save and keeps the form open; no answer means success.
    // Without a handler there is no answer, so the form simply closes.
    setBusy(false);
    if (answer)
        setValidation(*answer);
    else
        Q_EMIT closeRequested();
}

void LogbookEntryFormModel::cancel()
{
    if (!m_busy)
        Q_EMIT closeRequested();
}

void LogbookEntryFormModel::setValidation(const QString &text)
{
    if (text == m_validation)
        return;
    m_validation = text;
    Q_EMIT validationChanged();
}

void LogbookEntryFormModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}
