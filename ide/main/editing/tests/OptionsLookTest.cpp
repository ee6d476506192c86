// The Environment Options dialog as Tools > Options (Alt+,) opens it on the main window:
// every page, reached by a click on its row in the page tree, shows its texts whole.

#include "EditingSupport.h"

#include "ide/settings/options/TreeDialog.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidgetItemIterator>

namespace {

using OptionsLook = EditingJourney;

// The part of the widget its ancestors up to `top` leave on screen.
QRect visiblePart(QWidget* widget, QWidget* top)
{
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
        if (up == top)
            break;
    }
    return shown;
}

bool showsText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return !label->text().isEmpty();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return !button->text().isEmpty();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return !group->title().isEmpty();
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
}

QString describe(QWidget* widget)
{
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        text = group->title();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        text = combo->currentText();
    return QStringLiteral("%1 \"%2\" %3x%4 needs %5x%6")
        .arg(QLatin1String(widget->metaObject()->className()), text)
        .arg(widget->width())
        .arg(widget->height())
        .arg(widget->minimumSizeHint().width())
        .arg(widget->minimumSizeHint().height());
}

// The controls of the page that are narrower or lower than their text needs, or that the
// page's edge cuts; the sizes the toolkit asks for come from the font's metrics.
QStringList clippedControls(QWidget* page, QWidget* top)
{
    QStringList clipped;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top) || !showsText(widget))
            continue;
        // A control inside another one's frame (a spin box's line edit) goes with it.
        if (qobject_cast<QLineEdit*>(widget->parentWidget()))
            continue;
        QSize needed = widget->minimumSizeHint();
        // A label that wraps needs the height of its lines at its width.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap())
            needed.setHeight(label->heightForWidth(label->width()));
        const QRect shown = visiblePart(widget, top);
        if (widget->width() < needed.width() || widget->height() < needed.height()
            || shown.size() != widget->size())
            clipped.append(describe(widget));
    }
    for (QTabBar* tabs : page->findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(top))
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabRect(i).width() < tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                clipped.append(QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)));
    }
    return clipped;
}

// The rows of the page tree whose text runs past the tree's edge.
QStringList clippedRows(TreeDialogListView* tree)
{
    QStringList clipped;
    const QFontMetrics metrics(tree->font());
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* row = *it;
        const QRect rect = tree->visualItemRect(row);
        if (rect.isEmpty())
            continue;
        const int textEnd
            = rect.left() + tree->iconSize().width() + metrics.horizontalAdvance(row->text(0));
        if (textEnd > tree->viewport()->width())
            clipped.append(QStringLiteral("row \"%1\"").arg(tree->itemPath(row)));
    }
    return clipped;
}

TEST_F(OptionsLook, EveryPageShowsItsLabelsAndControlsWhole)
{
    ASSERT_NE(startOnExample(), nullptr);
    // As the program's start does once its settings exist: the language pages' settings.
    VindleCodeEdit::defineEditorSettings();
    QStringList pages;
    QStringList clipped;
    bool ran = false;
    dialogs = [&](QDialog* shown) {
        auto* dialog = qobject_cast<TreeDialog*>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        ran = true;
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog);
        QCoreApplication::processEvents();
        QStringList paths;
        for (QTreeWidgetItemIterator it(dialog->tree); *it; ++it)
            if (!(*it)->childCount())
                paths.append(dialog->tree->itemPath(*it));
        for (const QString& path : paths) {
            // The row as the user finds it: its folder opened, then a click on the row.
            dialog->setCurrentPath(path.section(u'/', 0, 0));
            QCoreApplication::processEvents();
            QTreeWidgetItem* row = nullptr;
            for (QTreeWidgetItemIterator it(dialog->tree); *it; ++it)
                if (dialog->tree->itemPath(*it) == path)
                    row = *it;
            if (!row)
                continue;
            dialog->tree->scrollToItem(row);
            QTest::mouseClick(dialog->tree->viewport(), Qt::LeftButton, {},
                dialog->tree->visualItemRect(row).center());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (dialog->tree->currentPath() != path)
                continue;
            pages.append(path);
            QWidget* page = dialog->stack->currentWidget();
            for (const QString& control : clippedControls(page, dialog))
                clipped.append(path + QStringLiteral(": ") + control);
            for (const QString& text : clippedRows(dialog->tree))
                clipped.append(path + QStringLiteral(": ") + text);
            // The dialog keeps its frame's size where the texts fit in it, and never
            // shrinks below it.
            if (dialog->width() < 600 || dialog->height() < 430
                || dialog->minimumSize() != dialog->maximumSize())
                clipped.append(path
                    + QStringLiteral(": dialog %1x%2").arg(dialog->width()).arg(dialog->height()));
        }
        return int(QDialog::Rejected);
    };
    press(Qt::Key_Comma, Qt::AltModifier);
    ASSERT_TRUE(ran);
    EXPECT_EQ(pages.size(), 22) << pages.join(u'\n').toStdString();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
}

// A click on a page's row leaves the keys with the page tree: Down goes to the next page and
// changes no setting of the page that was shown.
TEST_F(OptionsLook, AClickOnAPageRowLeavesTheKeysWithTheTree)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString path = QStringLiteral("Environment/Appearance");
    bool ran = false;
    dialogs = [&](QDialog* shown) {
        auto* dialog = qobject_cast<TreeDialog*>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        ran = true;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        (void)QTest::qWaitForWindowActive(dialog);
        dialog->setCurrentPath(QStringLiteral("Environment"));
        QCoreApplication::processEvents();
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(dialog->tree); *it; ++it)
            if (dialog->tree->itemPath(*it) == path)
                row = *it;
        EXPECT_NE(row, nullptr);
        if (!row)
            return int(QDialog::Rejected);
        // Keys first go to the page, as they do when the dialog opens on it.
        for (QWidget* control : dialog->stack->currentWidget()->findChildren<QWidget*>())
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible()) {
                control->setFocus(Qt::TabFocusReason);
                break;
            }
        QTest::mouseClick(dialog->tree->viewport(), Qt::LeftButton, {},
            dialog->tree->visualItemRect(row).center());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->tree->currentPath(), path);
        QWidget* page = dialog->stack->currentWidget();
        const auto values = [page] {
            QStringList texts;
            for (QAbstractSpinBox* spin : page->findChildren<QAbstractSpinBox*>())
                texts.append(spin->text());
            for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
                texts.append(button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
            for (QComboBox* combo : page->findChildren<QComboBox*>())
                texts.append(combo->currentText());
            return texts;
        };
        const QStringList before = values();
        EXPECT_EQ(QApplication::focusWidget(), dialog->tree);
        QWidget* focus = QApplication::focusWidget();
        if (focus)
            QTest::keyClick(focus, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(values(), before) << "no setting of the page changed";
        EXPECT_NE(dialog->tree->currentPath(), path) << "Down went to the next page";
        return int(QDialog::Rejected);
    };
    press(Qt::Key_Comma, Qt::AltModifier);
    ASSERT_TRUE(ran);
}

} // namespace
