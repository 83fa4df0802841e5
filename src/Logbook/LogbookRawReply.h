#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <map>
#include <optional>

/**
 * A journal reply as it came, kept as its text with the top-level members the program put in
 * place of the server's since ("profile", "voyage", "end"). A tree of a long journal takes
 * ten times its text, so members are read from the text when asked, off the main thread for
 * the long ones (the fingerprint). Any thread; a value, cheap to copy (the text is shared).
 */
class LogbookRawReply
{
public:
    LogbookRawReply() = default;
    /** The reply's text, valid JSON; a text that is not an object keeps no patch. */
    explicit LogbookRawReply(QByteArray text);
    /** A reply written from a tree. */
    explicit LogbookRawReply(const JSONValue &value);

    /** No text and no member. */
    [[nodiscard]] bool isNull() const { return m_text.isEmpty() && m_patches.empty(); }
    /** The reply is a JSON object: members can be read and put. */
    [[nodiscard]] bool isObject() const { return m_object; }
    /** The text as received. */
    [[nodiscard]] const QByteArray &text() const { return m_text; }
    /** The members put in place of the text's own, by key. */
    [[nodiscard]] const std::map<QString, JSONValue, std::less<>> &patches() const { return m_patches; }

    /** Puts `value` under `key`, in place of the text's own member; nothing when the reply is no object. */
    void set(const QString &key, JSONValue value);
    /** The member under `key` (a put one first, else the text's last of that key); none when missing. */
    [[nodiscard]] std::optional<JSONValue> member(QStringView key) const;
    /** The whole reply as JSON text with the members put: the text itself when none was. */
    [[nodiscard]] QByteArray data() const;
    /** The whole reply as a tree. */
    [[nodiscard]] JSONValue tree() const;

    friend bool operator==(const LogbookRawReply &, const LogbookRawReply &) = default;

private:
    QByteArray m_text;
    bool m_object = false;
    std::map<QString, JSONValue, std::less<>> m_patches;
};
