// menupage VINDLE_XML OUTPUT [COMMANDS [SENTENCES]]: writes the manual's table of the main
// window's menus and keys, from the command table as the IDE makes it and the menu bar the
// UI definition places, as an XHTML fragment that the manual's menus page takes in, and, to
// COMMANDS, every command with its place in the menus, its keys and what it does, which
// the window pages list theirs from. What a command does is its status tip; for a command
// without one, the description of its What's This text, else its line of SENTENCES
// ("Name: sentence"). Run by the build, so the pages cannot drift from the program.

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "ide/commands/Actions.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// The text a user reads in the menu: no "&" marks, no argument, no key part.
QString shownText(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QStringLiteral("%1"));
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// The sentences of the manual for the commands that carry neither a status tip nor a
// What's This text, by command name.
QMap<QString, QString>& sentences()
{
    static QMap<QString, QString> byName;
    return byName;
}

bool readSentences(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            sentences().insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return true;
}

// What the command does, as a row of the manual says it.
QString whatItDoes(const QAction* action)
{
    if (!action->statusTip().isEmpty())
        return action->statusTip();
    QString text = action->whatsThis();
    // "<b>Title</b><p>Description", or the description alone: as plain text.
    const qsizetype paragraph = text.indexOf(QLatin1String("<p>"));
    if (!text.isEmpty()) {
        if (paragraph >= 0)
            text = text.mid(paragraph + 3);
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        text.remove(tags);
        text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text = text.simplified();
        if (!text.isEmpty())
            return text;
    }
    return sentences().value(action->objectName());
}

QString keysOf(const QAction* action)
{
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys.append(key.toString(QKeySequence::PortableText));
    return keys.join(QStringLiteral(" or "));
}

class Writer {
public:
    Writer(QMainWindow& window, const QDomElement& root)
        : window(window)
    {
        for (QDomElement menu = root.firstChildElement(QStringLiteral("definemenu"));
             !menu.isNull(); menu = menu.nextSiblingElement(QStringLiteral("definemenu")))
            definitions.insert(menu.attribute(QStringLiteral("name")), menu);
    }

    QDomDocument page;
    QDomElement body;
    QMap<QString, QStringList> byKey;
    // Each command's place in the menus (the first, where it has several).
    QMap<QString, QString> places;

    void write()
    {
        body = page.createElement(QStringLiteral("div"));
        page.appendChild(body);
        const QDomElement bar = definitions.value(QStringLiteral("MainMenuBar"));
        for (QDomElement menu = bar.firstChildElement(); !menu.isNull();
             menu = menu.nextSiblingElement()) {
            if (menu.tagName() != QLatin1String("menu"))
                continue;
            const QString title = shownText(menu.attribute(QStringLiteral("caption")));
            QDomElement heading = element(QStringLiteral("h2"), title + QStringLiteral(" menu"));
            heading.setAttribute(QStringLiteral("id"), anchor(title));
            body.appendChild(heading);
            // A named menu is filled from its own definition, or by the program.
            const QString name = menu.attribute(QStringLiteral("name"));
            const QDomElement inside
                = menu.hasChildNodes() || name.isEmpty() ? menu : definitions.value(name);
            if (inside.isNull() || !inside.hasChildNodes()) {
                body.appendChild(element(QStringLiteral("p"),
                    QStringLiteral("The IDE fills this menu as it runs, from what it holds at "
                                   "the time (the targets, the open windows).")));
                continue;
            }
            QDomElement table = startTable();
            rows(table, inside, QString(), 0, title + QStringLiteral(" \u203a "));
            body.appendChild(table);
        }
        QDomElement heading = element(QStringLiteral("h2"), QStringLiteral("All keys"));
        heading.setAttribute(QStringLiteral("id"), QStringLiteral("keys"));
        body.appendChild(heading);
        QDomElement table = page.createElement(QStringLiteral("table"));
        table.setAttribute(QStringLiteral("class"), QStringLiteral("commands"));
        QDomElement header = page.createElement(QStringLiteral("tr"));
        header.appendChild(element(QStringLiteral("th"), QStringLiteral("Keys")));
        header.appendChild(element(QStringLiteral("th"), QStringLiteral("Command")));
        table.appendChild(header);
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            QDomElement row = page.createElement(QStringLiteral("tr"));
            row.appendChild(element(QStringLiteral("td"), it.key()));
            row.appendChild(element(QStringLiteral("td"), it.value().join(QStringLiteral("; "))));
            table.appendChild(row);
        }
        body.appendChild(table);
    }

private:
    static QString anchor(const QString& title)
    {
        QString id;
        for (const QChar c : title.toLower())
            if (c.isLetterOrNumber())
                id += c;
        return id;
    }

    QDomElement element(const QString& tag, const QString& text)
    {
        QDomElement e = page.createElement(tag);
        e.appendChild(page.createTextNode(text));
        return e;
    }

    QDomElement startTable()
    {
        QDomElement table = page.createElement(QStringLiteral("table"));
        table.setAttribute(QStringLiteral("class"), QStringLiteral("commands"));
        QDomElement header = page.createElement(QStringLiteral("tr"));
        for (const char* title : { "Command", "Keys", "What it does" })
            header.appendChild(element(QStringLiteral("th"), QString::fromLatin1(title)));
        table.appendChild(header);
        return table;
    }

    void rows(QDomElement& table, const QDomElement& menu, const QString& path, int depth,
        const QString& top)
    {
        if (depth > 8)
            return;
        for (QDomElement item = menu.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement()) {
            if (item.tagName() == QLatin1String("action")) {
                const QString name = item.attribute(QStringLiteral("name"));
                const QAction* action = window.findChild<QAction*>(name);
                if (!action)
                    continue;
                const QString text = path + shownText(action->text());
                const QString keys = keysOf(action);
                QDomElement row = page.createElement(QStringLiteral("tr"));
                row.appendChild(element(QStringLiteral("td"), text));
                row.appendChild(element(QStringLiteral("td"), keys));
                row.appendChild(element(QStringLiteral("td"), whatItDoes(action)));
                table.appendChild(row);
                for (const QKeySequence& key : action->shortcuts())
                    byKey[key.toString(QKeySequence::PortableText)].append(top + text);
                if (!places.contains(name))
                    places.insert(name, top + text);
            } else if (item.tagName() == QLatin1String("menu")) {
                const QString title = shownText(item.attribute(QStringLiteral("caption")));
                const QString name = item.attribute(QStringLiteral("name"));
                // A named menu is filled from its own definition, or by the program.
                const QDomElement inside
                    = item.hasChildNodes() || name.isEmpty() ? item : definitions.value(name);
                if (inside.isNull() || !inside.hasChildNodes()) {
                    QDomElement row = page.createElement(QStringLiteral("tr"));
                    row.appendChild(element(QStringLiteral("td"), path + title));
                    row.appendChild(element(QStringLiteral("td"), QString()));
                    row.appendChild(element(
                        QStringLiteral("td"), QStringLiteral("A menu the IDE fills as it runs.")));
                    table.appendChild(row);
                    continue;
                }
                rows(table, inside, path + title + QStringLiteral(" \u203a "), depth + 1, top);
            }
        }
    }

    QMainWindow& window;
    QMap<QString, QDomElement> definitions;
};

} // namespace

// Every named command: where the menus have it (or its text alone), its keys and its tip.
QByteArray commandList(const QMainWindow& window, const QMap<QString, QString>& places)
{
    QDomDocument list;
    QDomElement root = list.createElement(QStringLiteral("commands"));
    list.appendChild(root);
    QMap<QString, const QAction*> byName;
    for (const QAction* action : window.findChildren<QAction*>())
        if (!action->objectName().isEmpty() && !byName.contains(action->objectName()))
            byName.insert(action->objectName(), action);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        QDomElement command = list.createElement(QStringLiteral("command"));
        command.setAttribute(QStringLiteral("name"), it.key());
        command.setAttribute(
            QStringLiteral("place"), places.value(it.key(), shownText(it.value()->text())));
        command.setAttribute(QStringLiteral("keys"), keysOf(it.value()));
        command.setAttribute(QStringLiteral("tip"), whatItDoes(it.value()));
        root.appendChild(command);
    }
    return list.toByteArray(1);
}

bool save(const char* path, const QByteArray& bytes)
{
    AtomicFile out(QString::fromLocal8Bit(path), AtomicFile::Kind::Output);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "menupage: cannot write %s\n", path);
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: menupage VINDLE_XML OUTPUT [COMMANDS [SENTENCES]]\n");
        return 2;
    }
    if (argc == 5 && !readSentences(argv[4])) {
        std::fprintf(stderr, "menupage: cannot read %s\n", argv[4]);
        return 1;
    }
    // The settings the command table mirrors live in a home of their own: the build does
    // not read or change the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFile definition(QString::fromLocal8Bit(argv[1]));
    QDomDocument ui;
    if (!definition.open(QIODevice::ReadOnly) || !ui.setContent(&definition)) {
        std::fprintf(stderr, "menupage: cannot read %s\n", argv[1]);
        return 1;
    }
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    QMainWindow window;
    new Actions(&window);
    // The window hands F5 on as it runs: to Go while a program is stopped, to Start
    // Debugging while none is. Start Debugging's key of the table is never in effect.
    if (auto* start = window.findChild<QAction*>(QStringLiteral("DebugStartActive")))
        start->setShortcut(QKeySequence(Qt::Key_F5));
    Writer writer(window, ui.documentElement());
    writer.write();
    if (!save(argv[2], writer.page.toByteArray(1)))
        return 1;
    if (argc >= 4 && !save(argv[3], commandList(window, writer.places)))
        return 1;
    return 0;
}
