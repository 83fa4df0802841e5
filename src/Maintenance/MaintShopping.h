#pragma once

#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintRecords.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class MaintStore;

/** What the shopping tab lists, apart from any view. Pure. */
namespace MaintShoppingRules {

/** One line of the shopping list. */
struct Entry
{
    enum class Kind {
        ticketItem,  ///< material a ticket needs
        freeItem,    ///< a free shopping item
        boughtTitle, ///< the caption above what was bought
    };
    Kind kind = Kind::freeItem;
    /** Into the snapshot's tickets, and that ticket's required items; or into its shopping items. */
    int ticket = -1;
    int item = -1;
    bool bought = false;
    /** The first and last line of its list (to buy, or bought): where the list's frame turns. */
    bool first = false;
    bool last = false;
    friend bool operator==(const Entry &, const Entry &) = default;
};

struct Listing
{
    std::vector<Entry> entries;
    int toBuy = 0;
    int bought = 0;
};

/**
 * The list: to buy, the tickets' material (tickets in the log's order, each in its items' order,
 * whatever the ticket's status) then the free items in the log's order; then, when asked and
 * there is any, the caption and what was bought, in the same order.
 */
[[nodiscard]] Listing compose(const MaintSnapshot &log, bool showBought);

/** `text` without Unicode spaces and tabs at either end (line breaks stay). */
[[nodiscard]] QString trimSpaces(const QString &text);

} // namespace MaintShoppingRules

/**
 * The shopping tab over the maintenance store: the list of what is to buy and, on demand, what
 * was bought, the quick-add card's fields, and the ticks on their way to the server (shown
 * pending until their reply, one after the other per record in the store). Rows' texts are made
 * when the view asks for them. Main thread.
 */
class MaintShoppingListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(int count READ rowCount NOTIFY listChanged)
    Q_PROPERTY(int toBuyCount READ toBuyCount NOTIFY listChanged)
    Q_PROPERTY(int boughtCount READ boughtCount NOTIFY listChanged)
    Q_PROPERTY(bool showAcquired READ showAcquired WRITE setShowAcquired NOTIFY listChanged)
    /** "3 articles à acheter · matériel des tickets et achats libres réunis." */
    Q_PROPERTY(QString countLine READ countLine NOTIFY listChanged)
    /** "Afficher les achetés (2)" / "Masquer les achetés (2)". */
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY listChanged)
    /** While nothing is to buy: "La liste des achats est vide." or "Tout est acheté. 🎉"; else "". */
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(QString purchaseUrl READ purchaseUrl WRITE setPurchaseUrl NOTIFY formChanged)
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY formChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)
    Q_PROPERTY(QVariantList ticketChoices READ ticketChoices NOTIFY listChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, ///< "ticket", "free" or "boughtTitle"
        KeyRole,                     ///< the item's id
        NameRole,
        NoteRole,       ///< free items only, as stored
        TicketLineRole, ///< "Ticket · …", "" for none
        AcquiredRole,
        LinkRole, ///< the purchase link, when it is one to offer (and the item is still to buy)
        PendingRole,
        CheckLabelRole, ///< "Marquer acheté : …" / "Remettre à acheter : …"
        FirstRole,
        LastRole,
        EditableRole,
    };

    explicit MaintShoppingListModel(MaintStore &store, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int toBuyCount() const { return m_listing.toBuy; }
    [[nodiscard]] int boughtCount() const { return m_listing.bought; }
    [[nodiscard]] bool showAcquired() const { return m_showAcquired; }
    void setShowAcquired(bool show);
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] QString toggleTitle() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] const std::vector<MaintShoppingRules::Entry> &entries() const { return m_listing.entries; }

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &text);
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString &text);
    [[nodiscard]] QString purchaseUrl() const { return m_purchaseUrl; }
    void setPurchaseUrl(const QString &text);
    [[nodiscard]] QString ticketId() const { return m_ticketId; }
    void setTicketId(const QString &id);
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] QVariantList ticketChoices() const;

    /** Marks the row's item bought, or back to buy, as the row shows it now. */
    Q_INVOKABLE void toggle(int row);
    /** A free item's row: asks the screen to open its sheet. */
    Q_INVOKABLE void edit(int row);
    /** A free item's row: deletes it at once. */
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void openLink(int row);
    /** Adds the quick-add card's item; the card empties once the server made it. */
    Q_INVOKABLE void add();
    /** The card empty and the bought items hidden, as the tab opens. */
    void resetView();

Q_SIGNALS:
    void listChanged();
    void formChanged();
    void editRequested(const QString &itemId);

private:
    void rebuild();
    QCoro::Task<> track(QString key, QCoro::Task<> write);
    QCoro::Task<> runAdd(QCoro::Task<bool> adding);
    [[nodiscard]] const MaintShoppingRules::Entry *entryAt(int row) const;
    [[nodiscard]] static QString pendingKey(const MaintShoppingRules::Entry &entry, const MaintSnapshot &log);

    MaintStore &m_store;
    MaintShoppingRules::Listing m_listing;
    bool m_showAcquired = false;
    QString m_name;
    QString m_note;
    QString m_purchaseUrl;
    QString m_ticketId;
    /** Writes running per item key. */
    QHash<QString, int> m_pending;
};

/**
 * The sheet of one free shopping item: its name, note, link and ticket saved together; marking
 * it bought (or back) and deleting it act on the item as it was opened and close the sheet.
 * Main thread.
 */
class MaintShoppingEditFormModel : public MaintFormModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY stateChanged)
    Q_PROPERTY(QString purchaseUrl READ purchaseUrl WRITE setPurchaseUrl NOTIFY stateChanged)
    Q_PROPERTY(QString ticketId READ ticketId WRITE setTicketId NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString boughtTitle READ boughtTitle CONSTANT)
    Q_PROPERTY(QVariantList ticketChoices READ ticketChoices CONSTANT)

public:
    MaintShoppingEditFormModel(MaintStore &store, MaintShoppingItem item, QObject *parent = nullptr);

    [[nodiscard]] const MaintShoppingItem &item() const { return m_item; }
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &text) { assign(m_name, text); }
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString &text) { assign(m_note, text); }
    [[nodiscard]] QString purchaseUrl() const { return m_purchaseUrl; }
    void setPurchaseUrl(const QString &text) { assign(m_purchaseUrl, text); }
    [[nodiscard]] QString ticketId() const { return m_ticketId; }
    void setTicketId(const QString &id) { assign(m_ticketId, id); }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] QString boughtTitle() const;
    [[nodiscard]] QVariantList ticketChoices() const;

    /** The four texts, trimmed, as the fields hold them; "ticketId" null without a ticket. */
    [[nodiscard]] MaintFields fields() const;
    /** Saves the fields; the sheet closes unless the store then holds a message. */
    Q_INVOKABLE void save();
    /** Flips the bought flag of the item as opened (the fields are not sent), then closes. */
    Q_INVOKABLE void toggleBought();
    /** Deletes the item at once, then closes. */
    Q_INVOKABLE void remove();

private:
    QCoro::Task<> runThenClose(QCoro::Task<> write, bool onlyWithoutError);

    MaintShoppingItem m_item;
    QString m_name;
    QString m_note;
    QString m_purchaseUrl;
    QString m_ticketId;
    QVariantList m_choices;
};
