/*
 * Runs a font chooser whose columns form a chain: a new family refills the styles, a new style
 * refills the sizes, and a new size redraws the sample and emits the highlighted font. The lists'
 * own signals drive the chain, so each refill blocks them and the caller then sets a row to start
 * the next step. The current choice is kept as strings in the private struct, and selectedFont()
 * builds the font from these and the two effect boxes. The edit fields hold the focus, while an
 * event filter passes their movement keys to the lists.
 */
#include "ide/widgets/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

struct FontDialog::Private {
    QLabel* familyAccelerator = nullptr;
    QLabel* styleAccelerator = nullptr;
    QLabel* sizeAccelerator = nullptr;
    QLineEdit* familyEdit = nullptr;
    QLineEdit* styleEdit = nullptr;
    QLineEdit* sizeEdit = nullptr;
    QListWidget* familyList = nullptr;
    QListWidget* styleList = nullptr;
    QListWidget* sizeList = nullptr;
    QGroupBox* effects = nullptr;
    QCheckBox* strikeout = nullptr;
    QCheckBox* underline = nullptr;
    QGroupBox* sample = nullptr;
    QLineEdit* sampleEdit = nullptr;
    QLabel* scriptAccelerator = nullptr;
    QComboBox* scriptBox = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

    // The current choice as text. The size may be a typed one that the list does not have, and it
    // is empty until one is chosen.
    QString family;
    QString script;
    QString style;
    QString size;
    // Index i is row i of familyList; familyHighlighted(int) relies on it.
    QStringList familyNames;
    // scriptNames and scriptCodes run in parallel with the rows first put into scriptBox, so one
    // index serves all three.
    QStringList scriptNames;
    QList<QFontDatabase::WritingSystem> scriptCodes;
    bool fixedPitchOnly = false;
};

namespace {

FontDialog::Runner& installedRunner()
{
    // Empty until setRunner() is called; getFont() then uses exec().
    static FontDialog::Runner runner;
    return runner;
}

template <class T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The first entry but the last whose number reaches the size, else the last: a size
// between two listed ones selects the larger.
int sizeRowFor(const QListWidget* list, int size)
{
    // An empty list gives -1, so callers check the count first. With 8, 10 and 12 listed, 9 gives
    // row 1 and 14 gives row 2.
    const int last = list->count() - 1;
    for (int row = 0; row < last; ++row) {
        if (list->item(row)->text().toInt() >= size)
            return row;
    }
    return last;
}

// Qt 6 no longer names a last-resort family; the one it named before was always this.
QString lastResortFamily()
{
    return QStringLiteral("helvetica");
}

int rowOf(const QListWidget* list, const QString& text)
{
    // Compares the exact text, case included, and gives -1 when no row has it.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == text)
            return row;
    }
    return -1;
}

} // namespace

void splitFontName(const QString& name, QString& foundry, QString& family)
{
    // The first dash decides and wins over brackets: "Foo-Courier" gives foundry "foo" and family
    // "courier", and "a-b-c" gives "a" and "b-c". Both results are lower case so that setFont()
    // can compare them directly.
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        foundry = name.left(dash).toLower();
        family = name.mid(dash + 1).toLower();
        return;
    }
    // The other form puts the foundry last: "Courier [Foo]" gives "courier" and "foo", with the
    // one space before the bracket dropped.
    const qsizetype open = name.indexOf(QLatin1Char('['));
    const qsizetype close = name.lastIndexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0) {
        // Brackets in the wrong order leave both outputs as the caller passed them; setFont()
        // passes fresh empty strings.
        if (close < open)
            return;
        QString before = name.left(open);
        if (before.endsWith(QLatin1Char(' ')))
            before.chop(1);
        family = before.toLower();
        foundry = name.mid(open + 1, close - open - 1).toLower();
        return;
    }
    family = name.toLower();
    foundry.clear();
}

FontDialog::FontDialog(
    bool fixedPitchOnly, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    d->fixedPitchOnly = fixedPitchOnly;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(0);
    // The odd columns are gaps of 6 pixels; the captions, fields and lists stand in columns 0, 2
    // and 4.
    for (int column : { 1, 3, 5 })
        grid->setColumnMinimumWidth(column, 6);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(2, 24);
    grid->setColumnStretch(4, 10);

    d->familyEdit = named(new QLineEdit(this), "font family I");
    d->familyList = named(new QListWidget(this), "font family II");
    d->styleEdit = named(new QLineEdit(this), "font style I");
    d->styleList = named(new QListWidget(this), "font style II");
    d->sizeEdit = named(new QLineEdit(this), "font size I");
    d->sizeList = named(new QListWidget(this), "font size II");
    d->familyAccelerator = named(new QLabel(tr("&Font"), this), "family accelerator");
    d->styleAccelerator = named(new QLabel(tr("Font st&yle"), this), "style accelerator");
    d->sizeAccelerator = named(new QLabel(tr("&Size"), this), "size accelerator");
    const struct {
        QLabel* caption;
        QLineEdit* edit;
        QListWidget* list;
    } columns[] = {
        { d->familyAccelerator, d->familyEdit, d->familyList },
        { d->styleAccelerator, d->styleEdit, d->styleList },
        { d->sizeAccelerator, d->sizeEdit, d->sizeList },
    };
    int column = 0;
    for (const auto& c : columns) {
        c.caption->setIndent(2);
        c.caption->setBuddy(c.edit);
        c.edit->setFocusPolicy(Qt::StrongFocus);
        // The lists take no focus: their edit field above holds it and steers them.
        c.list->setFocusPolicy(Qt::NoFocus);
        c.list->setFocusProxy(c.edit);
        grid->addWidget(c.caption, 0, column);
        grid->addWidget(c.edit, 1, column);
        grid->addWidget(c.list, 2, column);
        column += 2;
    }
    grid->setRowMinimumHeight(3, 12);

    d->effects = named(new QGroupBox(tr("Effects"), this), "font effects");
    d->strikeout = named(new QCheckBox(tr("Stri&keout"), d->effects), "strikeout on/off");
    d->underline = named(new QCheckBox(tr("&Underline"), d->effects), "underline on/off");
    auto* effectsLayout = new QVBoxLayout(d->effects);
    effectsLayout->addWidget(d->strikeout);
    effectsLayout->addWidget(d->underline);
    grid->addWidget(d->effects, 4, 0);

    d->sample = named(new QGroupBox(tr("Sample"), this), "sample text");
    d->sampleEdit = named(new QLineEdit(d->sample), "r/w sample text");
    d->sampleEdit->setAlignment(Qt::AlignCenter);
    d->sampleEdit->setText(QStringLiteral("AaBbYyZz"));
    // The sample's size hint is ignored, so a large font does not push the dialog's layout apart.
    d->sampleEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* sampleLayout = new QVBoxLayout(d->sample);
    sampleLayout->addWidget(d->sampleEdit);
    grid->addWidget(d->sample, 4, 2, 4, 3);

    d->scriptBox = named(new QComboBox(this), "font encoding");
    d->scriptBox->setEditable(true);
    d->scriptBox->setFocusPolicy(Qt::StrongFocus);
    d->scriptAccelerator = named(new QLabel(tr("Scr&ipt"), this), "encoding label");
    d->scriptAccelerator->setIndent(2);
    d->scriptAccelerator->setBuddy(d->scriptBox);
    grid->addWidget(d->scriptAccelerator, 5, 0);
    grid->setRowMinimumHeight(6, 2);
    grid->addWidget(d->scriptBox, 7, 0);
    grid->setRowMinimumHeight(8, 12);

    // Connected before the families are loaded, so that selecting the first row below already sets
    // the family and its edit field.
    connect(d->familyList, &QListWidget::currentRowChanged, this,
        qOverload<int>(&FontDialog::familyHighlighted));
    connect(
        d->scriptBox, &QComboBox::activated, this, qOverload<int>(&FontDialog::scriptHighlighted));
    connect(d->styleList, &QListWidget::currentTextChanged, this, &FontDialog::styleHighlighted);
    connect(d->sizeList, &QListWidget::currentTextChanged, this, &FontDialog::sizeHighlighted);
    connect(d->sizeEdit, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    // clicked comes from the user only, so the setChecked() calls in setFont() do not redraw the
    // sample one by one.
    connect(d->strikeout, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::clicked, this, &FontDialog::updateSample);

    updateFamilies();
    // The script box is still empty, so the style and size lists stay empty for now.
    if (d->familyList->count() > 0)
        d->familyList->setCurrentRow(0);

    d->ok = named(new QPushButton(tr("OK"), this), "accept font selection");
    d->ok->setDefault(true);
    d->ok->setFixedWidth(80);
    d->cancel = named(new QPushButton(tr("Cancel"), this), "cancel/close");
    d->cancel->setFixedWidth(80);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(d->ok);
    buttons->addSpacing(12);
    buttons->addWidget(d->cancel);
    grid->addLayout(buttons, 9, 0, 1, 5);
    connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    // Slots run in the order of connection: accept() has set the result and hidden the dialog
    // before fontSelected goes out.
    connect(d->ok, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    connect(d->cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The script box reports only choices made by the user, so filling it does not run the chain;
    // the next family or script choice does.
    updateScripts();
    setSizeGripEnabled(true);
    resize(500, 360);

    // The filter reads all six edit and list pointers, so it is installed once they exist.
    for (QObject* watched : { static_cast<QObject*>(d->familyEdit),
             static_cast<QObject*>(d->styleEdit), static_cast<QObject*>(d->sizeEdit) })
        watched->installEventFilter(this);
    for (QListWidget* list : { d->familyList, d->styleList, d->sizeList }) {
        list->installEventFilter(this);
        // Mouse presses inside a list arrive at its viewport, not at the list itself.
        list->viewport()->installEventFilter(this);
    }
    d->familyEdit->setFocus();
}

FontDialog::~FontDialog() = default;

void FontDialog::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

QFont FontDialog::getFont(
    bool* ok, const QFont* initial, bool fixedPitchOnly, QWidget* parent, const char* name)
{
    // Kept for the cancelled case; a null initial font means the application's default font.
    const QFont start = initial ? *initial : QFont();
    FontDialog dialog(fixedPitchOnly, parent, name, true);
    if (initial)
        dialog.setFont(*initial);
    dialog.setWindowTitle(tr("Select Font"));
    const Runner& runner = installedRunner();
    // The runner replaces exec() and returns a dialog result code; anything but Accepted counts as
    // cancelled.
    const int result = runner ? runner(dialog) : dialog.exec();
    const bool accepted = result == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.selectedFont() : start;
}

QFont FontDialog::getFont(
    bool* ok, const QFont& initial, bool fixedPitchOnly, QWidget* parent, const char* name)
{
    // The address of a reference is not null, so this overload always presets the dialog.
    return getFont(ok, &initial, fixedPitchOnly, parent, name);
}

void FontDialog::updateFamilies()
{
    const QStringList families = QFontDatabase::families();
    QStringList kept;
    for (const QString& family : families) {
        // The pitch is that of the font the name resolves to, not a flag of the name.
        if (d->fixedPitchOnly && !QFontInfo(QFont(family)).fixedPitch())
            continue;
        kept << family;
    }
    // The list and familyNames get the same names in the same order, which keeps rows and indexes
    // equal. Both append, so a second call would list the families twice.
    d->familyList->addItems(kept);
    d->familyNames += kept;
}

void FontDialog::updateScripts()
{
    d->scriptBox->clear();
    d->scriptNames.clear();
    d->scriptCodes.clear();
    for (int code = 0; code < QFontDatabase::WritingSystemsCount; ++code) {
        const auto system = QFontDatabase::WritingSystem(code);
        const QString name = QFontDatabase::writingSystemName(system);
        // Skipped in both lists together, so an index here can differ from the writing system's
        // own number.
        if (name.isEmpty())
            continue;
        d->scriptNames << name;
        d->scriptCodes << system;
    }
    if (d->scriptNames.isEmpty()) {
        qWarning("FontDialog::updateScripts: Internal error, no scripts for family \"%s\"",
            qPrintable(d->family));
        // The box stays empty, and familyHighlighted() then goes no further than the family.
        return;
    }
    d->scriptBox->addItems(d->scriptNames);
}

void FontDialog::updateStyles()
{
    {
        // Losing the current row would otherwise run styleHighlighted() with an empty text and
        // overwrite the remembered style.
        const QSignalBlocker blocker(d->styleList);
        d->styleList->clear();
    }
    const QStringList styles = QFontDatabase::styles(d->family);
    if (styles.isEmpty()) {
        qWarning("FontDialog::updateStyles: Internal error, no styles for family \"%s\" with "
                 "script \"%s\"",
            qPrintable(d->family), qPrintable(d->script));
        return;
    }
    // Still silent while filling: scriptHighlighted() sets the row afterwards, so the chain runs
    // once, with the full list.
    const QSignalBlocker blocker(d->styleList);
    d->styleList->addItems(styles);
}

void FontDialog::updateSizes()
{
    {
        // As with the styles, the remembered size must survive the clearing, because
        // styleHighlighted() looks for it in the new list.
        const QSignalBlocker blocker(d->sizeList);
        d->sizeList->clear();
    }
    const QList<int> sizes = QFontDatabase::pointSizes(d->family, d->style);
    if (sizes.isEmpty()) {
        qWarning("FontDialog::updateSizes: Internal error, no pointsizes for family \"%s\" with "
                 "script \"%s\"\nand style \"%s\"",
            qPrintable(d->family), qPrintable(d->script), qPrintable(d->style));
        return;
    }
    const QSignalBlocker blocker(d->sizeList);
    // Written as plain decimal numbers, which sizeRowFor() reads back with toInt().
    for (int size : sizes)
        d->sizeList->addItem(QString::asprintf("%i", size));
}

namespace {

void selectIfStyleAsks(QLineEdit* edit, const QWidget* dialog)
{
    // The focus test keeps a change in one column from marking text in a field the user is not in.
    if (edit->hasFocus()
        && dialog->style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, dialog))
        edit->selectAll();
}

} // namespace

void FontDialog::familyHighlighted(int index)
{
    // No current row gives -1, which has no name and is passed over.
    if (index >= 0 && index < d->familyNames.size())
        familyHighlighted(d->familyNames.at(index));
}

void FontDialog::familyHighlighted(const QString& family)
{
    if (QListWidgetItem* current = d->familyList->currentItem())
        d->familyEdit->setText(current->text());
    selectIfStyleAsks(d->familyEdit, this);
    d->family = family;
    // While the dialog is being built the box is empty and the chain ends here. Later the same
    // script is applied again, which refills the styles for the new family.
    if (d->scriptBox->count() > 0)
        scriptHighlighted(d->scriptBox->currentIndex());
}

void FontDialog::scriptHighlighted(int index)
{
    if (index < 0 || index >= d->scriptNames.size())
        return;
    scriptHighlighted(d->scriptNames.at(index));
    // Follows the call above, so the new sample text appears in a font already chosen for this
    // script.
    d->sampleEdit->setText(QFontDatabase::writingSystemSample(d->scriptCodes.at(index)));
}

void FontDialog::scriptHighlighted(const QString& script)
{
    d->script = script;
    // Copied before updateStyles() deletes the items. Going from a family with "Bold" to another
    // that has it keeps "Bold"; otherwise the first style is taken.
    const QString previous
        = d->styleList->currentItem() ? d->styleList->currentItem()->text() : QString();
    updateStyles();
    if (d->styleList->count() == 0)
        return;
    const int row = rowOf(d->styleList, previous);
    // The refilled list has no current row, so this counts as a change and runs
    // styleHighlighted().
    d->styleList->setCurrentRow(row >= 0 ? row : 0);
}

void FontDialog::styleHighlighted(const QString& style)
{
    d->styleEdit->setText(style);
    selectIfStyleAsks(d->styleEdit, this);
    d->style = style;
    // Taken from the remembered text, so a typed size counts too: 11 with 10 and 12 listed moves
    // to 12. No size yet reads as 0 and gives the first row.
    const int previousSize = d->size.toInt();
    updateSizes();
    if (d->sizeList->count() > 0)
        d->sizeList->setCurrentRow(sizeRowFor(d->sizeList, previousSize));
}

void FontDialog::sizeHighlighted(const QString& size)
{
    d->sizeEdit->setText(size);
    selectIfStyleAsks(d->sizeEdit, this);
    d->size = size;
    // Needed even though setText() can run sizeChanged(): when the family or style changes and the
    // size stays 12, the edit text does not change and only this call redraws the sample.
    updateSample();
}

void FontDialog::sizeChanged(const QString& text)
{
    // Stops the echo when a list choice writes a size that is already current.
    if (text == d->size)
        return;
    bool number = false;
    (void)text.toInt(&number, 10);
    // An empty or half-typed text keeps the last number, so the sample does not jump while the
    // user edits.
    if (!number)
        return;
    d->size = text;
    updateSample();
}

void FontDialog::updateSample()
{
    const QFont font = selectedFont();
    d->sampleEdit->setFont(font);
    // Goes out for each redraw, also when the font is the same as before.
    emit fontHighlighted(font);
}

void FontDialog::emitSelectedFont()
{
    emit fontSelected(selectedFont());
}

QFont FontDialog::selectedFont() const
{
    bool number = false;
    int size = d->size.toInt(&number, 10);
    // A size below one point would give no usable font (or an invalid one).
    if (!number || size < 1)
        size = 12;
    // The database call settles family, style and size only, so the two effects are added
    // afterwards.
    QFont font = QFontDatabase::font(d->family, d->style, size);
    font.setStrikeOut(d->strikeout->isChecked());
    font.setUnderline(d->underline->isChecked());
    return font;
}

void FontDialog::setFont(const QFont& font)
{
    QListWidget* families = d->familyList;
    // A temporary current entry, so that the choice below always changes the current
    // entry and runs the highlight chain.
    {
        const QSignalBlocker blocker(families);
        families->addItem(QString());
        families->setCurrentRow(families->count() - 1);
    }

    QString wantedFoundry;
    QString wantedFamily;
    splitFontName(font.family(), wantedFoundry, wantedFamily);
    // Compared as the toolkit writes them, against the lower-cased entries.
    const QString lastResort = lastResortFamily();
    const QString defaultFamily = font.defaultFamily();
    int exact = -1;
    int best = -1;
    int bestRank = 0;
    // An entry with both family and foundry right ends the search and beats any near match found
    // earlier.
    for (int i = 0; i < d->familyNames.size() && exact < 0; ++i) {
        QString foundry;
        QString family;
        splitFontName(d->familyNames.at(i), foundry, family);
        if (family == wantedFamily && foundry == wantedFoundry) {
            exact = i;
            break;
        }
        // Near matches rank 1 for the last-resort family, 2 for the default family and 3 for the
        // wanted family under another foundry. Only a higher rank replaces the best, so the first
        // entry of a rank stays: "Courier [C]" sought among "Courier [A]" and "Courier [B]" takes
        // the first.
        int rank = 0;
        if (bestRank < 1 && family == lastResort)
            rank = 1;
        else if (bestRank < 2 && family == defaultFamily)
            rank = 2;
        else if (bestRank < 3 && family == wantedFamily)
            rank = 3;
        if (rank > bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    // With no match at all row 0 is taken; the check below skips an empty list of names.
    const int chosen = exact >= 0 ? exact : best >= 0 ? best : 0;
    if (chosen < d->familyNames.size())
        families->setCurrentRow(chosen);
    {
        const QSignalBlocker blocker(families);
        // The temporary entry was added last, so it is the last row. takeItem() gives up
        // ownership, hence the delete.
        delete families->takeItem(families->count() - 1);
    }

    // The family row set above has run the chain, so the style list read here belongs to the new
    // family. If no style matches, the row the chain chose stays.
    const QString style = QFontDatabase::styleString(font);
    if (!style.isEmpty()) {
        int row = rowOf(d->styleList, style);
        // The toolkit names a plain font's style "Normal" where the font files say "Book"
        // or "Regular": then the style the font resolves to is the match, not the first
        // one listed (which may well be an oblique).
        if (row < 0)
            row = rowOf(d->styleList, QFontInfo(font).styleName());
        if (row >= 0)
            d->styleList->setCurrentRow(row);
    }

    if (d->sizeList->count() > 0) {
        // Asks the resolved font, because a font set in pixels reports -1 as its own point size.
        const int points = QFontInfo(font).pointSize();
        d->sizeList->setCurrentRow(sizeRowFor(d->sizeList, points));
        // After the row, since the row may round up: for 11 with 10 and 12 listed the row stores
        // 12, then this text runs sizeChanged() and stores 11 again.
        d->sizeEdit->setText(QString::number(points));
    }

    d->strikeout->setChecked(font.strikeOut());
    d->underline->setChecked(font.underline());
    // Setting the effect boxes from code emits no clicked signal, so the sample is redrawn here.
    updateSample();
}

bool FontDialog::eventFilter(QObject* watched, QEvent* event)
{
    const struct {
        QLineEdit* edit;
        QListWidget* list;
    } pairs[] = {
        { d->familyEdit, d->familyList },
        { d->styleEdit, d->styleList },
        { d->sizeEdit, d->sizeList },
    };
    for (const auto& pair : pairs) {
        if (watched == pair.edit && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Other keys go on to the edit field, so typing works as usual.
            if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp
                && key != Qt::Key_PageDown)
                return false;
            const int before = pair.list->currentRow();
            // Sent straight to the list, which has no focus and would not get the key by itself.
            QCoreApplication::sendEvent(pair.list, event);
            // At the end of a list the row does not move, and the user's selection in the field is
            // left alone.
            if (pair.list->currentRow() != before)
                selectIfStyleAsks(pair.edit, this);
            // The key is used up, so the edit field does not act on it as well.
            return true;
        }
        if (watched == pair.edit && event->type() == QEvent::FocusIn) {
            selectIfStyleAsks(pair.edit, this);
            return false;
        }
        if ((watched == pair.list || watched == pair.list->viewport())
            && event->type() == QEvent::MouseButtonPress) {
            pair.edit->setFocus();
            // Not used up: the list still handles the press and selects the row under the mouse.
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
