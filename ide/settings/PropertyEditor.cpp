/*
 * Provides the base of the dialogs that edit one property value, and the modal dialog for lists of
 * paths. The caller fills the path dialog with setPaths, runs it, and reads paths back if it was
 * accepted.
 */
#include "ide/settings/PropertyEditor.h"

#include "ide/widgets/QPathListEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

PropertyEditor::PropertyEditor(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
}

PropertyPathEditDialog::PropertyPathEditDialog(QWidget* parent)
    : PropertyEditor(
        parent, nullptr, true, Qt::CustomizeWindowHint | Qt::Dialog | Qt::WindowTitleHint)
    , pathEdit(new QPathListEdit(this))
{
    setFixedSize(500, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    layout->addWidget(pathEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    // A button's shortcut works wherever the focus is in the dialog, so this accepts from inside
    // the path list too.
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The paths travel by this pair of methods; the text kept by setValue and value is not touched.
void PropertyPathEditDialog::setPaths(const QStringList& paths)
{
    pathEdit->setPaths(paths);
}

QStringList PropertyPathEditDialog::paths() const
{
    return pathEdit->paths();
}
