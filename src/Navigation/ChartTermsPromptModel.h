#pragma once

#include "Core/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class APIClient;
class NavigationModel;
Q_MOC_INCLUDE("Navigation/NavigationModel.h")

/**
 * The chart terms prompt's state: collapsed or open, the agreement box, and the agreement
 * text fetched while the card is open. The page is fetched, followed through redirects and
 * opened in the browser only where ChartTermsRules allows it: the program's server.
 * Main thread only.
 */
class ChartTermsPromptModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /** The full terms can be opened in the browser (an https page of a trusted host). */
    Q_PROPERTY(bool linkShown READ linkShown NOTIFY urlChanged)

public:
    static constexpr char16_t kLoadingText[] = u"Chargement des conditions NOAA…";
    static constexpr char16_t kFallbackText[] = u"Ouvrez les conditions complètes avec le lien ci-dessous.";

    explicit ChartTermsPromptModel(QObject *parent = nullptr);
    ~ChartTermsPromptModel() override;

    /** Tests hand their own client and browser; null or empty keeps the program's. */
    void setServices(APIClient *api, std::function<void(const QUrl &)> openOutside);

    [[nodiscard]] NavigationModel *model() const;
    void setModel(NavigationModel *model);
    [[nodiscard]] QString url() const { return m_url; }
    /** A new address while open fetches again. */
    void setUrl(const QString &url);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool checked() const { return m_checked; }
    void setChecked(bool checked);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool linkShown() const;
    /** The servers the page may come from: the program's own, whose catalogue names the page. */
    [[nodiscard]] static QStringList trustedHosts();

    /** Opens the card and fetches the agreement. */
    Q_INVOKABLE void expand();
    /** Closes the card; a fetch under way is cancelled. The box keeps its tick. */
    Q_INVOKABLE void collapse();
    /** Once ticked: accepts these terms through the model and closes the card. */
    Q_INVOKABLE void accept();
    Q_INVOKABLE void later();
    Q_INVOKABLE void openLink();

    /** Fetches the page and shows its agreement; the fallback text on any failure. */
    QCoro::Task<> load();

Q_SIGNALS:
    void modelChanged();
    void urlChanged();
    void openChanged();
    void checkedChanged();
    void textChanged();

private:
    void setOpen(bool open);
    void setText(const QString &text);
    void restartLoad();
    [[nodiscard]] APIClient &api() const;

    QPointer<NavigationModel> m_model;
    APIClient *m_api = nullptr;
    std::function<void(const QUrl &)> m_openOutside;
    QString m_url;
    bool m_open = false;
    bool m_checked = false;
    QString m_text = QString::fromUtf16(kLoadingText);
    CancelToken m_load;
};
