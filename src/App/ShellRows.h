#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

/**
 * A module as the shell's bar, menus and shortcuts show it: its id, title, symbol, and for the
 * "Affichage" menu its shortcut and title with its mnemonic (empty elsewhere).
 */
struct ShellModuleRow
{
    Q_GADGET
    QML_VALUE_TYPE(shellModuleRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    Q_PROPERTY(QString shortcut MEMBER shortcut)
    Q_PROPERTY(QString mnemonicTitle MEMBER mnemonicTitle)

public:
    QString id;
    QString title;
    QString systemImage;
    QString shortcut;
    QString mnemonicTitle;

    friend bool operator==(const ShellModuleRow &, const ShellModuleRow &) = default;
};

/** A source of the boat's position the shell's menu offers: its id and label. */
struct ShellPositionSourceRow
{
    Q_GADGET
    QML_VALUE_TYPE(shellPositionSourceRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString id;
    QString label;

    friend bool operator==(const ShellPositionSourceRow &, const ShellPositionSourceRow &) = default;
};
