#pragma once

#include "Routing/Store/RoutingModel.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class RtObserver;

/** The Windy web site the install sheet names and links to. */
struct RtWindySite
{
    /** The site as the texts name it. */
    QString name = QStringLiteral("windy.com");
    /** Its plug-in page, the first step's link; only an https address is opened. */
    QUrl pluginsPage = QUrl(QStringLiteral("https://www.windy.com/plugins"));
};

/** The install sheet's texts and the address it may show. */
namespace RtWindyInstallTexts {

/** The plug-in address the server gave, only when it is an https URL with a host. */
[[nodiscard]] std::optional<QUrl> installAddress(const QString &installUrl);
/** "Hébergé par " and the address's host. */
[[nodiscard]] QString hostLine(const QUrl &address);
/** The site's name and " · Plugins". */
[[nodiscard]] QString pluginsLinkLabel(const RtWindySite &site);
/**
 * The first step as styled text, the site's plug-in link in `linkColor` (the sheet opens the
 * page itself when it is clicked); the site's name is escaped.
 */
[[nodiscard]] QString firstStep(const RtWindySite &site, const QString &linkColor);
/** The note for installing from a computer, around the site's name. */
[[nodiscard]] QString installNote(const RtWindySite &site);

} // namespace RtWindyInstallTexts

/**
 * The sheet that explains the one-time install of the Windy plug-in before the selected
 * routing is published there. It shows the store's plug-in address only when it is https;
 * any other address counts as none, and then the routing cannot be opened from the sheet.
 * "Ouvrir mon routage" keeps the "ne plus afficher" answer under the navigation screen's own
 * key, so one answer serves both screens, then runs `onContinue` (the store's publication
 * unless replaced).
 */
class RtWindyInstallModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool available READ available NOTIFY addressChanged)
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    Q_PROPERTY(QString hostLine READ hostLine NOTIFY addressChanged)
    Q_PROPERTY(QString pluginsLinkLabel READ pluginsLinkLabel CONSTANT)
    Q_PROPERTY(QString installNote READ installNote CONSTANT)

public:
    /** The synced interface state's key of the "ne plus afficher" answer. */
    static inline const QString kDismissedKey = QStringLiteral("pelorin-windy-install-dismissed-v1");

    std::function<void()> onContinue;

    explicit RtWindyInstallModel(RoutingModel &store, RtWindySite site = {}, QObject *parent = nullptr);
    ~RtWindyInstallModel() override;

    /** The user asked not to see the sheet again: the screen publishes at once. */
    [[nodiscard]] Q_INVOKABLE static bool dismissed();

    [[nodiscard]] bool available() const { return m_address.has_value(); }
    [[nodiscard]] QString address() const { return m_address ? m_address->toString() : QString(); }
    [[nodiscard]] QString hostLine() const { return m_address ? RtWindyInstallTexts::hostLine(*m_address) : QString(); }
    [[nodiscard]] QString pluginsLinkLabel() const { return RtWindyInstallTexts::pluginsLinkLabel(m_site); }
    [[nodiscard]] QString installNote() const { return RtWindyInstallTexts::installNote(m_site); }
    [[nodiscard]] Q_INVOKABLE QString firstStep(const QString &linkColor) const
    {
        return RtWindyInstallTexts::firstStep(m_site, linkColor);
    }

    /** Puts the shown address on the clipboard; nothing without one. */
    Q_INVOKABLE void copyAddress() const;
    /** Opens the site's plug-in page; false (nothing opened) when it is not https. */
    Q_INVOKABLE bool openPluginsPage() const;
    /** "Ouvrir mon routage": keeps the answer when `remember`, closes, then continues. */
    Q_INVOKABLE void openRouting(bool remember);
    /** "Plus tard" and any other way of closing: nothing kept, nothing published. */
    Q_INVOKABLE void later();

    /** What the plug-in page link would open, for the tests; none when the setting is not https. */
    [[nodiscard]] std::optional<QUrl> pluginsPage() const;

Q_SIGNALS:
    void addressChanged();
    /** The sheet is to close. */
    void closed();

private:
    RoutingModel &m_store;
    RtWindySite m_site;
    std::unique_ptr<RtObserver> m_observer;
    std::optional<QUrl> m_address;
};
