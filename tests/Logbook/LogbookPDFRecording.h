#pragma once

#include "Logbook/LogbookPDFLayout.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

/**
 * A canvas that keeps every call as one line of text: "page", "end", "fill x y w h #rrggbb",
 * "line x1 y1 x2 y2 width", "text <text> x y size[ bold]" (all of it in `texts`), "image x y w h
 * <pixels wide>x<high>", "round x y w h radius #rrggbb alpha".
 */
class LogbookPDFRecording : public LogbookPDFCanvas
{
public:
    QStringList calls;

    void beginPage() override { calls << QStringLiteral("page"); }
    void endPage() override { calls << QStringLiteral("end"); }
    void fill(const QRectF &r, const QColor &color) override
    {
        calls << QStringLiteral("fill %1 %2 %3 %4 %5").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(color.name());
    }
    void line(QPointF from, QPointF to, double width, const QColor &) override
    {
        calls << QStringLiteral("line %1 %2 %3 %4 %5").arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(width);
    }
    void text(const QString &text, QPointF at, double size, bool bold, bool italic, const QColor &color) override
    {
        calls << QStringLiteral("text %1 %2 %3 %4%5")
                     .arg(text)
                     .arg(at.x())
                     .arg(at.y())
                     .arg(size)
                     .arg(bold ? QStringLiteral(" bold") : QString());
        texts.push_back({pages(), text, at, size, bold, italic, color});
    }
    void image(const QRectF &r, const QImage &image) override
    {
        calls << QStringLiteral("image %1 %2 %3 %4 %5x%6")
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(image.width()).arg(image.height());
    }
    void roundedRect(const QRectF &r, double radius, const QColor &color) override
    {
        calls << QStringLiteral("round %1 %2 %3 %4 %5 %6 %7")
                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(radius).arg(color.name()).arg(color.alphaF(), 0, 'f', 2);
    }

    /** The calls whose first word is `kind`. */
    [[nodiscard]] QStringList of(const QString &kind) const
    {
        return calls.filter(QRegularExpression(QStringLiteral("^") + kind + QStringLiteral("\\b")));
    }
    /** Pages begun so far. */
    [[nodiscard]] int pages() const { return int(calls.count(QStringLiteral("page"))); }

    /** One drawn line of text, on its page (from 1), baseline in millimetres, size in points. */
    struct Text
    {
        int page;
        QString text;
        QPointF at;
        double size;
        bool bold;
        bool italic;
        QColor color;
    };
    std::vector<Text> texts;

    /** The drawn texts, in drawing order. */
    [[nodiscard]] QStringList words() const
    {
        QStringList all;
        for (const Text &t : texts)
            all << t.text;
        return all;
    }
};
