/*
 * Gives the builder tests two ways of seeing a result: the warnings issued while widgets are
 * filled, and the resulting entries as one line of text. WarningCapture installs a message handler
 * that appends to a list shared through a file-level pointer, and dumpMenuTree walks a widget's
 * actions recursively. The PrintTo overloads let GoogleTest show Qt strings in its reports.
 */
#include "ide/shell/builder/tests/BuilderTestSupport.h"

#include "ide/widgets/VindleAction.h"
#include "testsupport/DeadWire.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QWidgetAction>

namespace {

// There is one list for the process, so only one WarningCapture may live at a time.
QStringList* captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    testsupport::reportToDeadWireGuard(type, context, message);
    if (type == QtWarningMsg && captured)
        captured->append(message);
}

} // namespace

WarningCapture::WarningCapture()
{
    captured = new QStringList;
    previous = qInstallMessageHandler(capture);
}

WarningCapture::~WarningCapture()
{
    // The handler goes back first, so that no message reaches capture while the list is being
    // deleted.
    qInstallMessageHandler(previous);
    delete captured;
    captured = nullptr;
}

QStringList WarningCapture::take()
{
    QStringList taken = *captured;
    captured->clear();
    return taken;
}

QString dumpMenuTree(QWidget* widget)
{
    QStringList items;
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isTearOffEnabled())
        items << QStringLiteral("~");
    for (QAction* action : widget->actions()) {
        // A drop-down is asked for its menu through popup(), after menu() has given nothing.
        auto* widgetItem = qobject_cast<QWidgetAction*>(action);
        auto* dropdown = qobject_cast<DropdownAction*>(action);
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (widgetItem && widgetItem->defaultWidget())
            items << QLatin1Char('[') + widgetItem->defaultWidget()->objectName()
                    + QLatin1Char(']');
        else if (action->menu())
            items << action->text() + QLatin1Char('{') + dumpMenuTree(action->menu())
                    + QLatin1Char('}');
        else if (dropdown && dropdown->popup())
            items << action->text() + QLatin1Char('{') + dumpMenuTree(dropdown->popup())
                    + QLatin1Char('}');
        else
            items << action->text();
    }
    return items.join(QLatin1Char('|'));
}

QString fixture(const char* name)
{
    return QStringLiteral(ORV_TEST_DATA "/") + QString::fromLatin1(name);
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
