// The shape of the program's QML: a Repeater never sits directly in a Qt Quick layout, whose
// engine in Qt 6.4 can keep a destroyed row until its next polish and crash there. Its rows go in
// a Column, Row or Grid inside the layout cell. The check reads the QML sources, following the
// components whose default property (or whose root) is a layout. A bare text input sits in the
// shared frame, which draws its border and focus ring in every theme: no view draws a border of
// its own that follows the focus.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One opening brace of a QML file. Nodes are stored in source order and refer to each other by
// index in the same list, so a parent's index is smaller than its child's.
struct QmlShapeNode {
    QString type;  // empty for a brace that opens no object (a script block, a value)
    QString id;
    int line = 0;
    // Index into QmlShapeFile::nodes, or -1 for a brace at the top level of the file.
    int parent = -1;
    QString component;  // set on the root of a file or of an inline component
    // The id that the component's default property points to: "body" for "default property alias
    // content: body.data". When empty, children go into the root object itself.
    QString defaultAlias;
};

struct QmlShapeFile {
    // The file's base name without ".qml", which is also the type name other files use for it.
    QString name;
    QList<QmlShapeNode> nodes;
};

// Blanks comments and the insides of strings, keeping the line breaks.
QString qmlShapeStripped(const QString &text)
{
    // Characters are overwritten in place and never removed, so an offset or line number in the
    // result is also valid in the original text.
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        const QChar c = out.at(i);
        if (c == u'/' && i + 1 < out.size() && out.at(i + 1) == u'/') {
            while (i < out.size() && out.at(i) != u'\n') out[i++] = u' ';
        } else if (c == u'/' && i + 1 < out.size() && out.at(i + 1) == u'*') {
            while (i < out.size() && !(out.at(i) == u'*' && i + 1 < out.size() && out.at(i + 1) == u'/')) {
                if (out.at(i) != u'\n') out[i] = u' ';
                ++i;
            }
            // Blanks the closing star and slash. The two bounds checks cover a comment that runs
            // to the end of the text.
            if (i < out.size()) out[i++] = u' ';
            if (i < out.size()) out[i++] = u' ';
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            // The quote characters stay and only what they enclose is blanked, so a brace in a
            // string such as "{" cannot upset the nesting count.
            ++i;
            while (i < out.size() && out.at(i) != c) {
                // Steps over the backslash so that the character after it is blanked as content;
                // otherwise an escaped quote would end the string early.
                if (out.at(i) == u'\\' && i + 1 < out.size()) out[i++] = u' ';
                if (out.at(i) != u'\n') out[i] = u' ';
                ++i;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Turns the text into nodes in one pass over its tokens. The stack holds the indices of the braces
// still open, so its top is the parent of whatever comes next.
QmlShapeFile qmlShapeParse(const QString &name, const QString &text)
{
    // The alternatives are an inline component, a default alias, an id, an opening brace with an
    // optional word before it, and a closing brace. The component alternative consumes its own
    // opening brace, so that brace is pushed once. An opening brace without a word must match too,
    // or its closing brace would pop the wrong node.
    static const QRegularExpression token(
        uR"(\bcomponent\s+(\w+)\s*:\s*([\w.]+)\s*\{|\bdefault\s+property\s+alias\s+\w+\s*:\s*(\w+)\.(?:data|children)\b|\bid\s*:\s*(\w+)|([A-Za-z_][\w.]*)?\s*\{|\})"_s);
    QmlShapeFile file{name, {}};
    const QString stripped = qmlShapeStripped(text);
    QList<int> stack;
    auto it = token.globalMatch(stripped);
    while (it.hasNext()) {
        const auto m = it.next();
        const int line = int(stripped.left(m.capturedStart()).count(u'\n')) + 1;
        const int parent = stack.isEmpty() ? -1 : stack.last();
        if (m.captured(0) == u"}"_s) {
            // A closing brace with nothing open is ignored rather than popping an empty list.
            if (!stack.isEmpty()) stack.removeLast();
        } else if (m.hasCaptured(1)) {
            // Only the part after the last dot is kept as the type, so T.RowLayout counts as
            // RowLayout.
            file.nodes.append({m.captured(2).section(u'.', -1), {}, line, parent, m.captured(1), {}});
            stack.append(int(file.nodes.size()) - 1);
        } else if (m.hasCaptured(3) || m.hasCaptured(4)) {
            // An id or alias counts only directly inside an object. In a script block or a value
            // such as { id: 3 } the enclosing node has no type, and the match is dropped.
            if (parent < 0 || file.nodes[parent].type.isEmpty()) continue;
            if (m.hasCaptured(4)) {
                file.nodes[parent].id = m.captured(4);
                continue;
            }
            // The alias belongs to the component that declares it, so this climbs to the nearest
            // component root: the inline component if there is one, else the root of the file.
            int root = parent;
            while (root >= 0 && file.nodes[root].component.isEmpty()) root = file.nodes[root].parent;
            if (root >= 0) file.nodes[root].defaultAlias = m.captured(3);
        } else {
            const QString word = m.captured(5).section(u'.', -1);
            // QML type names begin with a capital. "else {" or a bare brace therefore gives a node
            // with an empty type, which still goes on the stack to keep the braces paired.
            const bool object = !word.isEmpty() && word.at(0).isUpper();
            QmlShapeNode node{object ? word : QString(), {}, line, parent, {}, {}};
            // Only the first node of the file can become its root component.
            if (object && file.nodes.isEmpty()) node.component = name;
            file.nodes.append(node);
            stack.append(int(file.nodes.size()) - 1);
        }
    }
    return file;
}

bool qmlShapeIsLayout(const QString &type)
{
    return type == u"ColumnLayout"_s || type == u"RowLayout"_s || type == u"GridLayout"_s;
}

// "file:line Repeater in Type" for each Repeater whose parent places it in a layout. Keys of
// `sources` are file names ("Card.qml"); a file's base name is its component's name.
QStringList repeatersInLayouts(const QHash<QString, QString> &sources)
{
    // Works in three steps: parse each file, collect the components that pass their children to a
    // layout, then look at the direct parent of each Repeater.
    QList<QmlShapeFile> files;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        files.append(qmlShapeParse(QFileInfo(it.key()).completeBaseName(), it.value()));

    // components whose children land in a layout: "File" globally, "File/Inline" inside its file
    QSet<QString> intoLayout;
    // A type holds its children in a layout if it is a layout itself, an inline component of this
    // file found to do so, or a file component found to do so. The file prefix keeps inline
    // components of the same name in different files apart.
    const auto lands = [&](const QmlShapeFile &file, const QString &type) {
        return qmlShapeIsLayout(type) || intoLayout.contains(file.name + u'/' + type) || intoLayout.contains(type);
    };
    // Repeats until a pass adds nothing, because a component may be visited before the one it
    // builds on. If Outer has the root Card and Card has the root RowLayout, visiting Outer first
    // adds only Card in pass one and Outer in pass two. The set only grows and has at most one key
    // per component, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &file : files) {
            for (const auto &node : file.nodes) {
                if (node.component.isEmpty()) continue;
                // A file's root is keyed as "Panel", an inline component as "Panel/Section".
                const QString key = node.parent < 0 ? node.component : file.name + u'/' + node.component;
                if (intoLayout.contains(key)) continue;
                QString target = node.type;
                if (!node.defaultAlias.isEmpty()) {
                    // The alias replaces the root type: a ColumnLayout whose default property
                    // leads to an Item does not put its children in a layout. An id not found in
                    // the file leaves the target empty, and the component is not added.
                    target.clear();
                    for (const auto &other : file.nodes)
                        if (other.id == node.defaultAlias) target = other.type;
                }
                if (!target.isEmpty() && lands(file, target)) {
                    intoLayout.insert(key);
                    grew = true;
                }
            }
        }
    }

    QStringList found;
    for (const auto &file : files) {
        for (const auto &node : file.nodes) {
            // A Repeater that is the root of its file has no parent here to judge.
            if (node.type != u"Repeater"_s || node.parent < 0) continue;
            // Only the direct parent counts, so a Column between the layout and the Repeater is
            // enough to clear it.
            const QString &parentType = file.nodes[node.parent].type;
            if (lands(file, parentType))
                found << u"%1.qml:%2 Repeater in %3"_s.arg(file.name).arg(node.line).arg(parentType);
        }
    }
    // QHash iterates in no fixed order, so sorting is what makes the result comparable with an
    // expected list.
    found.sort();
    return found;
}

struct QmlShapeCase {
    const char *name;
    QHash<QString, QString> sources;
    QStringList expected;
};

class QmlShapeCheckTest : public testing::TestWithParam<QmlShapeCase> {};

TEST_P(QmlShapeCheckTest, FindsTheRepeatersALayoutHolds)
{
    // Joined into one std::string, so a failure prints readable lines instead of the contents of a
    // container.
    EXPECT_EQ(repeatersInLayouts(GetParam().sources).join(u'\n').toStdString(), GetParam().expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Shapes, QmlShapeCheckTest,
    testing::Values(
        QmlShapeCase{"RepeaterInALayout",
            {{u"Panel.qml"_s, u"ColumnLayout {\n    Text { text: \"{\" }\n    Repeater { model: 3 }\n}\n"_s}},
            {u"Panel.qml:3 Repeater in ColumnLayout"_s}},
        QmlShapeCase{"RepeaterInAColumnInsideALayout",
            {{u"Panel.qml"_s, u"RowLayout {\n    Column {\n        Repeater { model: [{ a: 1 }] }\n    }\n}\n"_s}},
            {}},
        QmlShapeCase{"RepeaterInAComponentWhoseDefaultPropertyIsALayout",
            {{u"Card.qml"_s, u"Rectangle {\n    default property alias content: body.data\n    GridLayout { id: body }\n}\n"_s},
             {u"Use.qml"_s, u"Item {\n    Card {\n        // Repeater {\n        Repeater {}\n    }\n}\n"_s}},
            {u"Use.qml:4 Repeater in Card"_s}},
        QmlShapeCase{"RepeaterInAnInlineComponentWhoseRootIsALayout",
            {{u"Panel.qml"_s, u"Item {\n    component Section: RowLayout {}\n    Section {\n        Repeater {}\n    }\n}\n"_s}},
            {u"Panel.qml:4 Repeater in Section"_s}},
        QmlShapeCase{"RepeaterInAComponentWhoseDefaultPropertyIsAnItem",
            {{u"Frame.qml"_s, u"ColumnLayout {\n    default property alias content: body.data\n    Item { id: body }\n}\n"_s},
             {u"Use.qml"_s, u"Frame {\n    Repeater {}\n}\n"_s}},
            {}}),
    [](const testing::TestParamInfo<QmlShapeCase> &info) { return std::string(info.param.name); });

// The program's QML files by file name ("Card.qml"); a second file of one name fails the test.
void readProgramQml(QHash<QString, QString> &sources)
{
    QDirIterator it(QStringLiteral(PLK_SOURCE_DIR "/src"), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString name = QFileInfo(file.fileName()).fileName();
        // The name is the key, so a second file would replace the first and leave it unchecked.
        ASSERT_FALSE(sources.contains(name)) << "two QML files named " << name.toStdString();
        sources.insert(name, QString::fromUtf8(file.readAll()));
    }
    // An empty map would let the callers' checks pass with nothing read.
    ASSERT_FALSE(sources.isEmpty());
}

TEST(QmlShapeTest, NoRepeaterOfTheProgramSitsDirectlyInALayout)
{
    QHash<QString, QString> sources;
    // A failed ASSERT in the helper returns only from the helper. This wrapper stops the test as
    // well, so it does not go on with a partial map.
    ASSERT_NO_FATAL_FAILURE(readProgramQml(sources));
    EXPECT_EQ(repeatersInLayouts(sources).join(u'\n').toStdString(), "") << "put these rows in a Column, Row or Grid inside the layout cell";
}

// "file:line ..." for each TextInput with no PLInputFrame around it and each border that follows
// the focus (`border.color: field.activeFocus ? …`), which would draw a second focus mark beside
// the frame's ring.
QStringList inputsOutsideTheFrame(const QHash<QString, QString> &sources)
{
    // The focus property must stand on the same line as the border property, since the middle part
    // does not cross a line break.
    static const QRegularExpression focusBorder(uR"(\bborder\.\w+\s*:[^\n]*\b(?:activeFocus|visualFocus)\b)"_s);
    QStringList found;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QmlShapeFile file = qmlShapeParse(QFileInfo(it.key()).completeBaseName(), it.value());
        for (const auto &node : file.nodes) {
            if (node.type != u"TextInput"_s) continue;
            // Climbs through all ancestors, so a Row between the frame and the input is fine. The
            // root of an inline component counts too when its type is PLInputFrame. Reaching -1
            // means no frame was found.
            int frame = node.parent;
            while (frame >= 0 && file.nodes[frame].type != u"PLInputFrame"_s) frame = file.nodes[frame].parent;
            if (frame < 0) found << u"%1:%2 TextInput outside PLInputFrame"_s.arg(it.key()).arg(node.line);
        }
        // Searching the stripped text skips borders in comments, and its unchanged offsets still
        // give the right line.
        const QString stripped = qmlShapeStripped(it.value());
        auto border = focusBorder.globalMatch(stripped);
        while (border.hasNext()) {
            const qsizetype at = border.next().capturedStart();
            found << u"%1:%2 border follows the focus"_s.arg(it.key()).arg(stripped.left(at).count(u'\n') + 1);
        }
    }
    found.sort();
    return found;
}

struct InputFrameCase {
    const char *name;
    QString source;
    QStringList expected;
};

class InputFrameCheckTest : public testing::TestWithParam<InputFrameCase> {};

TEST_P(InputFrameCheckTest, FindsTheFieldsThatFrameThemselves)
{
    // The single source is named Field.qml, which is why each expected entry starts with that
    // name.
    const QHash<QString, QString> sources{{u"Field.qml"_s, GetParam().source}};
    EXPECT_EQ(inputsOutsideTheFrame(sources).join(u'\n').toStdString(), GetParam().expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fields, InputFrameCheckTest,
    testing::Values(
        InputFrameCase{"InputInTheFrame",
            u"PLInputFrame {\n    input: field\n    Row {\n        TextInput { id: field }\n    }\n}\n"_s, {}},
        InputFrameCase{"InputInAnInlineComponentRootedInTheFrame",
            u"Item {\n    component Entry: PLInputFrame {\n        TextInput {}\n    }\n}\n"_s, {}},
        InputFrameCase{"BareInput",
            u"Item {\n    Text { text: \"PLInputFrame {\" }\n    TextInput {}\n}\n"_s,
            {u"Field.qml:3 TextInput outside PLInputFrame"_s}},
        InputFrameCase{"OwnFrameThatFollowsTheFocus",
            u"Rectangle {\n    // border.color: field.activeFocus\n    border.color: field.activeFocus ? \"blue\" : \"grey\"\n    TextInput { id: field }\n}\n"_s,
            {u"Field.qml:3 border follows the focus"_s, u"Field.qml:4 TextInput outside PLInputFrame"_s}},
        InputFrameCase{"FrameWhoseBorderFollowsTheFocus",
            u"PLInputFrame {\n    input: field\n    border.width: field.activeFocus ? 2 : 1\n    TextInput { id: field }\n}\n"_s,
            {u"Field.qml:3 border follows the focus"_s}},
        InputFrameCase{"StyledFieldWithAFocusBorder",
            u"T.TextArea {\n    id: control\n    background: Rectangle {\n        border.color: control.visualFocus ? \"blue\" : \"grey\"\n    }\n}\n"_s,
            {u"Field.qml:4 border follows the focus"_s}}),
    [](const testing::TestParamInfo<InputFrameCase> &info) { return std::string(info.param.name); });

TEST(QmlShapeTest, EveryTextInputOfTheProgramSitsInTheSharedFrame)
{
    QHash<QString, QString> sources;
    ASSERT_NO_FATAL_FAILURE(readProgramQml(sources));
    // An empty joined text means no findings; otherwise the failure shows the file and line of
    // each one.
    EXPECT_EQ(inputsOutsideTheFrame(sources).join(u'\n').toStdString(), "")
        << "put the input in a PLInputFrame (input: its id), whose ring shows the focus";
}

}  // namespace
