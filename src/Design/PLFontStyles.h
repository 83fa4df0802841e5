#pragma once

#include <QtCore/QObject>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>

/** The named text styles of PLFont as one value, so QML reads them as `Theme.fonts.body`. */
struct PLFontStyles
{
    Q_GADGET
    QML_VALUE_TYPE(plFontStyles)
    Q_PROPERTY(QFont body MEMBER body CONSTANT)
    Q_PROPERTY(QFont bodyStrong MEMBER bodyStrong CONSTANT)
    Q_PROPERTY(QFont caption MEMBER caption CONSTANT)
    Q_PROPERTY(QFont title MEMBER title CONSTANT)
    Q_PROPERTY(QFont largeTitle MEMBER largeTitle CONSTANT)
    Q_PROPERTY(QFont eyebrow MEMBER eyebrow CONSTANT)
    Q_PROPERTY(QFont readout MEMBER readout CONSTANT)
    Q_PROPERTY(QFont monoCaption MEMBER monoCaption CONSTANT)
    Q_PROPERTY(QString symbolFamily MEMBER symbolFamily CONSTANT)

public:
    QFont body;
    QFont bodyStrong;
    QFont caption;
    QFont title;
    QFont largeTitle;
    QFont eyebrow;
    QFont readout;
    QFont monoCaption;
    QString symbolFamily;

    /** Every style from PLFont; call after PLFont::loadFonts(). */
    [[nodiscard]] static PLFontStyles current();
};
