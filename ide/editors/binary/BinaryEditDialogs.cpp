#include "ide/editors/binary/BinaryEditDialogs.h"

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/BinaryEditSearchText.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/Validators.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The kit's base-16 validator lets a number beyond the signed 32-bit range stand as
// unfinished input, and a blank beside the digits pass; the find field refuses both
// outright, so neither can be entered.
class FindValueValidator : public BaseValidator {
public:
    explicit FindValueValidator(QObject* parent)
        : BaseValidator(parent, nullptr, 16)
    {
    }

    State validate(QString& text, int& position) const override
    {
        for (const QChar c : text) {
            if (c.isSpace())
                return Invalid;
        }
        const State state = BaseValidator::validate(text, position);
        if (state == Intermediate && !text.isEmpty())
            return Invalid;
        return state;
    }
};

QPushButton* cancelButton(QDialog* dialog)
{
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

} // namespace

// Find.

BinaryEditFindDialog::BinaryEditFindDialog(BinaryEdit* editor, const char*)
    : QDialog(editor, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , editor(editor)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(300, 75);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);

    auto* group = new QGroupBox(QStringLiteral("Search for"), this);
    group->setObjectName(QStringLiteral("SearchInWhat"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    groupLayout->setSpacing(0);
    radioText = new QRadioButton(QStringLiteral("&Text String"), group);
    radioText->setObjectName(QStringLiteral("radioTextSearch"));
    radioHex = new QRadioButton(QStringLiteral("&Hex Value"), group);
    radioHex->setObjectName(QStringLiteral("radioHexSearch"));
    groupLayout->addWidget(radioText);
    groupLayout->addWidget(radioHex);
    auto* exclusive = new QButtonGroup(group);
    exclusive->addButton(radioText);
    exclusive->addButton(radioHex);
    row->addWidget(group);

    label = new QLabel(QStringLiteral("&Value : 0x"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    text1 = new QLineEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    label->setBuddy(text1);
    row->addWidget(label);
    row->addWidget(text1, 1);

    auto* buttons = new QVBoxLayout;
    auto* find = new QPushButton(QStringLiteral("Find next"), this);
    find->setObjectName(QStringLiteral("findNext"));
    find->setDefault(true);
    buttons->addWidget(find);
    buttons->addWidget(cancelButton(this));
    row->addLayout(buttons);

    radioHex->setChecked(true);
    text1->setValidator(new FindValueValidator(text1));
    connect(radioText, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(radioHex, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(find, &QPushButton::clicked, this, &BinaryEditFindDialog::findNext);
    activateWindow();
    text1->setFocus();
}

void BinaryEditFindDialog::upDateSearchType()
{
    const QValidator* old = text1->validator();
    if (radioHex->isChecked()) {
        label->setText(QStringLiteral("&Value : 0x"));
        text1->clear();
        text1->setValidator(new FindValueValidator(text1));
    } else {
        label->setText(QStringLiteral("&Value :   "));
        text1->clear();
        text1->setValidator(nullptr);
    }
    delete old;
}

void BinaryEditFindDialog::warn(const QString& text)
{
    VindleMessageBox box(QApplication::applicationDisplayName(), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0, nullptr,
        this, "Input Warning");
    runModalDialog(&box);
}

void BinaryEditFindDialog::findNext()
{
    const BinaryEditSearchRequest request
        = parseBinaryEditSearch(text1->text(), radioHex->isChecked());
    switch (request.kind) {
    case BinaryEditSearchRequest::Nothing:
        break;
    case BinaryEditSearchRequest::Byte:
        editor->findNextValue(request.value);
        break;
    case BinaryEditSearchRequest::Sequence:
        editor->findNextValue(request.sequence);
        break;
    case BinaryEditSearchRequest::InvalidArgument:
        text1->clear();
        warn(QStringLiteral("Invalid argument."));
        break;
    case BinaryEditSearchRequest::OddLength:
        warn(QStringLiteral("Please enter an even length argument."));
        break;
    }
}

// Go to.

BinaryEditGotoDialog::BinaryEditGotoDialog(
    BinaryEdit* editor, const char* name, std::uint32_t highestAddress, std::uint32_t lineCount)
    : QDialog(editor)
    , editor(editor)
    , highest(int(std::min<std::uint32_t>(highestAddress, 0x7FFFFFFF)))
    , lines(int(std::min<std::uint32_t>(lineCount, 0x7FFFFFFF)))
{
    setModal(true);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Go To"));
    setMinimumSize(300, 20);
    setMaximumSize(300, 100);
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("flowLayout1"));
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);

    auto* group = new QGroupBox(QStringLiteral("Go to"), this);
    group->setObjectName(QStringLiteral("Goto"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    groupLayout->setSpacing(0);
    radioAddresses = new QRadioButton(QStringLiteral("&Address"), group);
    radioAddresses->setObjectName(QStringLiteral("radioAddresses"));
    radioLines = new QRadioButton(QStringLiteral("&Line"), group);
    radioLines->setObjectName(QStringLiteral("radioLines"));
    groupLayout->addWidget(radioAddresses);
    groupLayout->addWidget(radioLines);
    auto* exclusive = new QButtonGroup(group);
    exclusive->addButton(radioAddresses);
    exclusive->addButton(radioLines);
    radioAddresses->setChecked(true);
    row->addWidget(group);

    auto* label = new QLabel(QStringLiteral("&Go to:"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin = new SpinBox(0, highest, 1, this, "spin", 16);
    spin->setWrapping(true);
    spin->setMinimumWidth(40);
    label->setBuddy(spin);
    row->addWidget(label);
    row->addWidget(spin, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("fallLayout1"));
    auto* go = new QPushButton(QStringLiteral("Go"), this);
    go->setObjectName(QStringLiteral("Go"));
    go->setDefault(true);
    buttons->addWidget(go);
    buttons->addWidget(cancelButton(this));
    row->addLayout(buttons);

    connect(radioAddresses, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(radioLines, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(go, &QPushButton::clicked, this, &BinaryEditGotoDialog::gotoValue);
}

void BinaryEditGotoDialog::upDateSearchType()
{
    if (radioAddresses->isChecked()) {
        spin->setRange(0, highest);
        spin->setBase(16);
        spin->setValue(0);
    } else {
        spin->setRange(1, lines);
        spin->setBase(10);
        spin->setValue(1);
    }
}

void BinaryEditGotoDialog::gotoValue()
{
    spin->interpretText();
    if (radioLines->isChecked())
        editor->setTopLine(spin->value() - 1);
    else
        editor->findAddress(unsigned(spin->value()));
}

// Paste format.

BinaryEditPasteDialog::BinaryEditPasteDialog(
    BinaryEdit* editor, const char* name, const QStringList& formats, QString& chosen)
    : QDialog(editor, Qt::Tool)
    , chosen(chosen)
{
    setModal(true);
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("flowLayout1"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("combo1"));
    combo->setEditable(false);
    combo->addItems(formats);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    row->addWidget(combo, 1);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &BinaryEditPasteDialog::selectedType);
}

void BinaryEditPasteDialog::selectedType()
{
    chosen = combo->currentText();
    accept();
}
