/*
 * Holds what is typed in the sheet, checks it against AccountRules and sends one account change at
 * a time through AuthStore. save() copies the entries into the coroutine run(), which outlives the
 * call and reports back through the error, or through the saved and finished signals. `m_saving`
 * is true from save() until run() ends and keeps a second change from starting.
 */
#include "Settings/SecurityEditorModel.h"

#include "Account/AuthStore.h"
#include "Auth/AuthForms.h"
#include "Core/Async.h"
#include "Settings/AccountRules.h"

#include <QtCore/QPointer>

SecurityEditorModel::SecurityEditorModel(QObject *parent)
    : SecurityEditorModel(AuthStore::shared(), parent)
{
}

SecurityEditorModel::SecurityEditorModel(AuthStore &auth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
{
    m_email = m_auth.user() ? m_auth.user()->email : QString();
}

void SecurityEditorModel::setKind(const QString &kind)
{
    // Anything but "password" is taken as "email", so the tests on the kind elsewhere have two
    // cases to cover.
    const QString known = kind == QStringLiteral("password") ? kind : QStringLiteral("email");
    if (m_kind == known)
        return;
    m_kind = known;
    Q_EMIT kindChanged();
    // `valid` and `mismatch` depend on the kind but notify through entriesChanged, so bindings on
    // them would go stale without this second signal.
    Q_EMIT entriesChanged();
}

QString SecurityEditorModel::title() const
{
    return m_kind == QStringLiteral("email") ? QStringLiteral("Modifier l’adresse e-mail")
                                             : QStringLiteral("Changer le mot de passe");
}

QString SecurityEditorModel::footer() const
{
    return m_kind == QStringLiteral("email")
        ? QStringLiteral("Cette adresse sert à vous connecter et à récupérer votre compte. Confirmez le changement "
                         "avec votre mot de passe actuel.")
        : QStringLiteral("Choisissez un mot de passe d’au moins 10 caractères. Les autres appareils seront "
                         "déconnectés ; cette session restera ouverte.");
}

void SecurityEditorModel::setEntry(QString &entry, const QString &text)
{
    if (entry == text)
        return;
    entry = text;
    Q_EMIT entriesChanged();
}

void SecurityEditorModel::setEmail(const QString &text) { setEntry(m_email, text); }
void SecurityEditorModel::setCurrent(const QString &text) { setEntry(m_current, text); }
void SecurityEditorModel::setPassword(const QString &text) { setEntry(m_password, text); }
void SecurityEditorModel::setConfirmation(const QString &text) { setEntry(m_confirmation, text); }

bool SecurityEditorModel::valid() const
{
    if (m_kind == QStringLiteral("email")) {
        const auto &user = m_auth.user();
        return AccountRules::emailChangeValid(m_email, m_current, user ? std::optional(user->email) : std::nullopt);
    }
    return AccountRules::passwordChangeValid(m_current, m_password, m_confirmation);
}

bool SecurityEditorModel::mismatch() const
{
    return m_kind == QStringLiteral("password") && AccountRules::confirmationMismatch(m_password, m_confirmation);
}

void SecurityEditorModel::save()
{
    if (m_saving || !valid())
        return;
    setSaving(true);
    // The failure of the previous attempt goes away as the new one starts.
    setError(QString());
    // The address is trimmed here, at sending, so the field keeps what was typed. The passwords go
    // as they are, since a blank can be part of one.
    Async::spawn(run(m_kind, AuthForms::trimSpacesAndTabs(m_email), m_current, m_password));
}

// The parameters are taken by value because a coroutine keeps them in its own frame: typing during
// the request does not alter what is being sent.
QCoro::Task<> SecurityEditorModel::run(QString kind, QString email, QString current, QString password)
{
    // The sheet can be destroyed while the request is pending. After a co_await, members may be
    // touched only once this pointer has been found non-null.
    const QPointer<SecurityEditorModel> self(this);
    AuthStore &auth = m_auth;
    QString sentence;
    try {
        if (kind == QStringLiteral("email")) {
            (void)co_await auth.updateEmail(email, current);
            sentence = QStringLiteral("Adresse e-mail mise à jour.");
        } else {
            co_await auth.changePassword(current, password);
            sentence = QStringLiteral("Mot de passe changé. Vos autres appareils ont été déconnectés.");
        }
    } catch (...) {
        if (self) {
            setError(AuthStore::describe(std::current_exception()));
            setSaving(false);
        }
        co_return;
    }
    if (!self)
        co_return;
    Q_EMIT saved(sentence);
    Q_EMIT finished();
    setSaving(false);
}

void SecurityEditorModel::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void SecurityEditorModel::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}
