/*
 * Keeps the open flag, tick and text of a terms card and runs the fetch that fills in the text.
 * Opening the card, or changing the address while it is open, goes through restartLoad(), which
 * swaps the cancel token and starts load(); the coroutine passes its result to setText(). Closing
 * the card or destroying the object cancels the current token.
 */
#include "Navigation/ChartTermsPromptModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Offline/ChartTermsPage.h"
#include "Offline/ChartTermsRules.h"
#include "Navigation/NavigationModel.h"

#include <QtGui/QDesktopServices>

ChartTermsPromptModel::ChartTermsPromptModel(QObject *parent)
    : QObject(parent)
{
}

ChartTermsPromptModel::~ChartTermsPromptModel()
{
    m_load.cancel();
}

void ChartTermsPromptModel::setServices(APIClient *api, std::function<void(const QUrl &)> openOutside)
{
    m_api = api;
    m_openOutside = std::move(openOutside);
}

APIClient &ChartTermsPromptModel::api() const
{
    // The client given to setServices() is a bare pointer that this class does not delete, so it
    // must outlive the fetches started with it.
    return m_api ? *m_api : APIClient::shared();
}

void ChartTermsPromptModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
}

void ChartTermsPromptModel::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
    // A closed card has nothing to reload: expand() later fetches whatever address is set by then.
    if (m_open)
        restartLoad();
}

void ChartTermsPromptModel::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT checkedChanged();
}

void ChartTermsPromptModel::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}

void ChartTermsPromptModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QStringList ChartTermsPromptModel::trustedHosts()
{
    return {AppConfig::baseURL().host()};
}

bool ChartTermsPromptModel::linkShown() const
{
    return ChartTermsRules::outsideURL(m_url, AppConfig::baseURL(), trustedHosts()).has_value();
}

void ChartTermsPromptModel::expand()
{
    if (m_open)
        return;
    setOpen(true);
    restartLoad();
}

void ChartTermsPromptModel::collapse()
{
    m_load.cancel();
    setOpen(false);
}

void ChartTermsPromptModel::accept()
{
    if (!m_checked || !m_model)
        return;
    m_model->acceptTerms(m_url);
    collapse();
}

void ChartTermsPromptModel::later()
{
    if (m_model)
        m_model->termsLater();
}

void ChartTermsPromptModel::openLink()
{
    // Applies the same rule as linkShown() again, because QML can call this whether or not the
    // link is visible.
    const auto page = ChartTermsRules::outsideURL(m_url, AppConfig::baseURL(), trustedHosts());
    if (!page)
        return;
    if (m_openOutside)
        m_openOutside(*page);
    else
        QDesktopServices::openUrl(*page);
}

void ChartTermsPromptModel::restartLoad()
{
    // Cancelling comes first, while m_load is still the running fetch's token; the next fetch then
    // needs a token that has not been cancelled.
    m_load.cancel();
    m_load = CancelToken();
    Async::spawn(load());
}

QCoro::Task<> ChartTermsPromptModel::load()
{
    if (!ChartTermsRules::pageURL(m_url, AppConfig::baseURL(), trustedHosts()))
        co_return;
    // The object can be destroyed while the fetch is suspended. The guarded pointer is then null,
    // so it must be tested after the co_await before any member is touched.
    const QPointer<ChartTermsPromptModel> self(this);
    QCoro::Task<std::optional<QString>> fetching = ChartTermsPage::agreement(api(), m_url, trustedHosts(), m_load);
    const std::optional<QString> agreement = co_await std::move(fetching);
    if (!self)
        co_return;
    self->setText(agreement ? *agreement : QString::fromUtf16(kFallbackText));
}

NavigationModel *ChartTermsPromptModel::model() const
{
    return m_model;
}
