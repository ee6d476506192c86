#include "ide/settings/ToolConfigureDialog.h"

#include "ide/images/EmbeddedImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QVBoxLayout* boxLayout(QWidget* owner, int margin)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(6);
    return layout;
}

// A widget indented by 40 under its label.
QHBoxLayout* indented(QWidget* widget, const char* name)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QString::fromUtf8(name));
    row->setSpacing(6);
    row->addSpacing(40);
    row->addWidget(widget);
    return row;
}

QToolButton* listButton(QWidget* parent, const QPixmap* icon)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    if (icon)
        button->setIcon(QIcon(*icon));
    return button;
}

} // namespace

ToolConfigureDialog::ToolConfigureDialog(
    QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);

    auto* form = named(boxLayout(this, 6), "Form1Layout");
    auto* panes = named(new QHBoxLayout, "m_paneLayout");
    panes->setSpacing(14);
    form->addLayout(panes);

    auto* menuLayout = named(new QVBoxLayout, "m_menuLayout");
    menuLayout->setSpacing(6);
    auto* menuTools = named(new QHBoxLayout, "m_menuToolsLayout");
    menuTools->setSpacing(2);
    m_menuContentsLabel = named(new QLabel(this), "m_menuContentsLabel");
    menuTools->addWidget(m_menuContentsLabel);
    menuTools->addSpacing(50);
    // The menu contents are never filled, so these buttons have no entry to act on and are
    // left unconnected.
    m_deleteButton = listButton(this, editDeleteIcon());
    m_moveUpButton = listButton(this, projectMoveUpIcon());
    m_moveDownButton = listButton(this, projectMoveDownIcon());
    menuTools->addWidget(m_deleteButton);
    menuTools->addWidget(m_moveUpButton);
    menuTools->addWidget(m_moveDownButton);
    menuLayout->addLayout(menuTools);
    m_menuListView = named(new QTreeWidget(this), "m_menuListView");
    m_menuListView->setColumnCount(1);
    m_menuListView->setRootIsDecorated(false);
    m_menuListView->header()->setSectionsClickable(false);
    m_menuListView->header()->setSectionResizeMode(QHeaderView::Fixed);
    menuLayout->addWidget(m_menuListView);
    m_menuContentsLabel->setBuddy(m_menuListView);
    panes->addLayout(menuLayout);

    tabWidget2 = named(new QTabWidget(this), "tabWidget2");
    panes->addWidget(tabWidget2);

    // "General"
    m_generalTab = named(new QWidget(tabWidget2), "m_generalTab");
    auto* general = boxLayout(m_generalTab, 11);
    m_titleGroupBox = named(new QGroupBox(m_generalTab), "m_titleGroupBox");
    m_titleEdit = named(new QLineEdit(m_titleGroupBox), "m_titleEdit");
    boxLayout(m_titleGroupBox, 11)->addWidget(m_titleEdit);
    general->addWidget(m_titleGroupBox);
    general->addSpacing(5);

    m_toolOptionsGroupBox = named(new QGroupBox(m_generalTab), "m_toolOptionsGroupBox");
    auto* options = boxLayout(m_toolOptionsGroupBox, 11);
    m_applyLabel = named(new QLabel(m_toolOptionsGroupBox), "m_applyLabel");
    m_applyCombo = named(new QComboBox(m_toolOptionsGroupBox), "m_applyCombo");
    m_applyLabel->setBuddy(m_applyCombo);
    options->addWidget(m_applyLabel);
    options->addLayout(indented(m_applyCombo, "m_applyLayout"));

    m_fileFrame = named(new QFrame(m_toolOptionsGroupBox), "m_fileFrame");
    auto* fileLayout = boxLayout(m_fileFrame, 0);
    m_extensionLabel = named(new QLabel(m_fileFrame), "m_extensionLabel");
    m_extensionCombo = named(new QComboBox(m_fileFrame), "m_extensionCombo");
    m_extensionLabel->setBuddy(m_extensionCombo);
    fileLayout->addWidget(m_extensionLabel);
    fileLayout->addLayout(indented(m_extensionCombo, "m_extensionLayout"));
    options->addWidget(m_fileFrame);

    m_projectFrame = named(new QFrame(m_toolOptionsGroupBox), "m_projectFrame");
    m_projectFrame->setFrameShape(QFrame::NoFrame);
    auto* projectLayout = boxLayout(m_projectFrame, 0);
    textLabel7 = named(new QLabel(m_projectFrame), "textLabel7");
    m_recursiveRadioButton = named(new QRadioButton(m_projectFrame), "m_recursiveRadioButton");
    textLabel8 = named(new QLabel(m_projectFrame), "textLabel8");
    m_commandRadioButton = named(new QRadioButton(m_projectFrame), "m_commandRadioButton");
    // Not in a group: the slots keep the two exclusive.
    m_recursiveRadioButton->setAutoExclusive(false);
    m_commandRadioButton->setAutoExclusive(false);
    projectLayout->addWidget(textLabel7);
    projectLayout->addLayout(indented(m_recursiveRadioButton, "m_recursiveLayout"));
    projectLayout->addWidget(textLabel8);
    projectLayout->addLayout(indented(m_commandRadioButton, "m_specificCommandLayout"));
    options->addWidget(m_projectFrame);
    m_projectFrame->hide();
    options->addSpacing(16);

    auto commandLine = [&](QLabel*& label, QLineEdit*& edit, const char* labelName,
                           const char* editName, const char* layoutName) {
        label = named(new QLabel(m_toolOptionsGroupBox), labelName);
        edit = named(new QLineEdit(m_toolOptionsGroupBox), editName);
        label->setBuddy(edit);
        options->addWidget(label);
        options->addLayout(indented(edit, layoutName));
    };
    commandLine(m_commandLabel, m_commandEdit, "m_commandLabel", "m_commandEdit", "m_runLayout");
    commandLine(m_argumentsLabel, m_argumentsEdit, "m_argumentsLabel", "m_argumentsEdit",
        "m_argumentLayout");
    commandLine(m_directoryLabel, m_directoryEdit_2, "m_directoryLabel", "m_directoryEdit_2",
        "m_directoryLayout");
    general->addWidget(m_toolOptionsGroupBox);
    general->addStretch();
    tabWidget2->addTab(m_generalTab, QString());

    // "Options"
    m_optionsTab = named(new QWidget(tabWidget2), "m_optionsTab");
    auto* optionsPage = boxLayout(m_optionsTab, 11);
    m_diagnosticsGroupBox = named(new QGroupBox(m_optionsTab), "m_diagnosticsGroupBox");
    auto* diagnostics = boxLayout(m_diagnosticsGroupBox, 11);
    m_levelLabel = named(new QLabel(m_diagnosticsGroupBox), "m_levelLabel");
    comboBox1 = named(new QComboBox(m_diagnosticsGroupBox), "comboBox1");
    m_levelLabel->setBuddy(comboBox1);
    diagnostics->addWidget(m_levelLabel);
    diagnostics->addWidget(comboBox1);
    diagnostics->addSpacing(16);
    m_generalRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_generalRegexCheckBox");
    m_generalRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_generalRegexEdit");
    diagnostics->addWidget(m_generalRegexCheckBox);
    diagnostics->addWidget(m_generalRegexEdit);
    diagnostics->addSpacing(16);
    m_fileRegexCheckBox = named(new QCheckBox(m_diagnosticsGroupBox), "m_fileRegexCheckBox");
    m_fileRegexEdit = named(new QLineEdit(m_diagnosticsGroupBox), "m_fileRegexEdit");
    diagnostics->addWidget(m_fileRegexCheckBox);
    diagnostics->addWidget(m_fileRegexEdit);
    auto* captures = named(new QHBoxLayout, "m_captureLayout");
    captures->setSpacing(6);
    m_fileNameCaptureLabel = named(new QLabel(m_diagnosticsGroupBox), "m_fileNameCaptureLabel");
    spinBox1 = named(new QSpinBox(m_diagnosticsGroupBox), "spinBox1");
    spinBox1->setMinimum(1);
    m_fileNameCaptureLabel->setBuddy(spinBox1);
    m_fileLineCaptureLabel = named(new QLabel(m_diagnosticsGroupBox), "m_fileLineCaptureLabel");
    spinBox1_2 = named(new QSpinBox(m_diagnosticsGroupBox), "spinBox1_2");
    spinBox1_2->setMinimum(1);
    m_fileLineCaptureLabel->setBuddy(spinBox1_2);
    captures->addWidget(m_fileNameCaptureLabel);
    captures->addWidget(spinBox1);
    captures->addSpacing(16);
    captures->addWidget(m_fileLineCaptureLabel);
    captures->addWidget(spinBox1_2);
    diagnostics->addLayout(captures);
    optionsPage->addWidget(m_diagnosticsGroupBox);
    tabWidget2->addTab(m_optionsTab, QString());

    auto* buttons = named(new QHBoxLayout, "m_buttonLayout");
    buttons->setSpacing(6);
    buttons->addStretch();
    m_okButton = named(new QPushButton(this), "m_okButton");
    m_cancelButton = named(new QPushButton(this), "m_cancelButton");
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    form->addLayout(buttons);

    connect(
        m_applyCombo, &QComboBox::textActivated, this, &ToolConfigureDialog::applyComboTextChanged);
    connect(m_recursiveRadioButton, &QRadioButton::clicked, this,
        &ToolConfigureDialog::recursiveRadioClicked);
    connect(m_commandRadioButton, &QRadioButton::clicked, this,
        &ToolConfigureDialog::commandRadioClicked);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    enableCommandFields();
    m_commandEdit->setFocus();
    languageChange();
}

void ToolConfigureDialog::languageChange()
{
    setWindowTitle(tr("External Tools"));
    m_menuContentsLabel->setText(tr("&Menu contents:"));
    m_deleteButton->setToolTip(tr("Delete"));
    m_moveUpButton->setToolTip(tr("Move Up"));
    m_moveDownButton->setToolTip(tr("Move Down"));
    m_menuListView->setHeaderLabels({ tr("Column 1") });
    m_titleGroupBox->setTitle(tr("Title"));
    m_toolOptionsGroupBox->setTitle(tr("Tool options"));
    m_applyLabel->setText(tr("&When this tool is applied to a"));
    m_applyCombo->clear();
    m_applyCombo->addItems({ tr("File"), tr("Project"), tr("Solution") });
    m_extensionLabel->setText(tr("Which matches one of these e&xtensions:"));
    textLabel7->setText(tr("Run the tool"));
    m_recursiveRadioButton->setText(tr("&Recursively on all matching files in the project"));
    textLabel8->setText(tr("or"));
    m_commandRadioButton->setText(tr("By using the &specific command below"));
    m_commandLabel->setText(tr("Run this &command:"));
    m_argumentsLabel->setText(tr("With these &arguments:"));
    m_directoryLabel->setText(tr("In this &directory:"));
    tabWidget2->setTabText(tabWidget2->indexOf(m_generalTab), tr("General"));
    m_diagnosticsGroupBox->setTitle(tr("Diagnostics"));
    m_levelLabel->setText(tr("Le&vel:"));
    comboBox1->clear();
    comboBox1->addItems(
        { tr("Error"), tr("Fatal Error"), tr("Warning"), tr("Information or Notification") });
    m_generalRegexCheckBox->setText(
        tr("Use this regular expression to identify &general messages:"));
    m_fileRegexCheckBox->setText(
        tr("Use this regular expression to identify &file-related messages:"));
    m_fileNameCaptureLabel->setText(tr("File &name capture:"));
    m_fileLineCaptureLabel->setText(tr("File &line capture:"));
    tabWidget2->setTabText(tabWidget2->indexOf(m_optionsTab), tr("Options"));
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));
}

void ToolConfigureDialog::applyComboTextChanged(const QString& text)
{
    if (text == QStringLiteral("File")) {
        m_fileFrame->show();
        m_projectFrame->hide();
        m_commandRadioButton->setChecked(true);
        m_recursiveRadioButton->setChecked(false);
        enableCommandFields();
        m_commandEdit->setFocus();
        return;
    }
    m_fileFrame->hide();
    m_projectFrame->show();
    m_recursiveRadioButton->setText(text == QStringLiteral("Project")
            ? tr("&Recursively on all matching files in the project")
            : tr("&Recursively on all projects"));
    m_commandRadioButton->setChecked(false);
    m_recursiveRadioButton->setChecked(true);
    enableCommandFields();
}

void ToolConfigureDialog::recursiveRadioClicked()
{
    m_commandRadioButton->setChecked(false);
    m_recursiveRadioButton->setChecked(true);
    enableCommandFields();
}

void ToolConfigureDialog::commandRadioClicked()
{
    m_commandRadioButton->setChecked(true);
    m_recursiveRadioButton->setChecked(false);
    enableCommandFields();
    m_commandEdit->setFocus();
}

void ToolConfigureDialog::enableCommandFields()
{
    const bool on = m_commandRadioButton->isChecked();
    for (QWidget* widget :
        { static_cast<QWidget*>(m_commandLabel), static_cast<QWidget*>(m_commandEdit),
            static_cast<QWidget*>(m_argumentsLabel), static_cast<QWidget*>(m_argumentsEdit),
            static_cast<QWidget*>(m_directoryLabel), static_cast<QWidget*>(m_directoryEdit_2) })
        widget->setEnabled(on);
}
