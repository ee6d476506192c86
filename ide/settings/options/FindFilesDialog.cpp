/*
 * Searches the files of a folder line by line and lists the hits in one of two output panes, on
 * the GUI thread but with the dialog still answering. findClicked() starts search(), which
 * prepares the expression and the flags and then descends through searchFolder() and searchFile().
 * Both call yield(), which handles waiting events from time to time. A click handled there sets
 * stopRequested, and yield() then throws Stop, which search() catches. The searching flag tells
 * both buttons whether a click begins or ends a search, so it has to be set before the first
 * yield().
 */
#include "ide/settings/options/FindFilesDialog.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/FindFilesOutput.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringDecoder>
#include <QToolButton>

#include <filesystem>

namespace {

// Separate bits, so styles can be combined: a file's heading is 0x100 | 0x200 = 0x300, and the
// closing summary is 0x100 | 0x2000 = 0x2100.
constexpr int bold = 0x100;
constexpr int underlined = 0x200;
constexpr int fixedPitch = 0x400;
constexpr int scrolledIntoView = 0x2000;

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// A null setting counts as off, so callers can pass null when there are no environment settings.
bool isOn(EnvironmentPropertyValue* value)
{
    return value && value->toBool();
}

// The small round marker of a file group with hits.
const QPixmap& matchMarker()
{
    // Drawn on the first call and then kept. A pixmap needs the running GUI application, so it
    // could not be an ordinary global built before main().
    static const QPixmap marker = [] {
        QPixmap image(16, 10);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0x00, 0x60, 0x00));
        painter.setBrush(QColor(0x40, 0xc0, 0x40));
        painter.drawEllipse(QRectF(4.5, 1.5, 7, 7));
        return image;
    }();
    return marker;
}

// Only regular files are opened: a FIFO or a device would block the GUI thread.
bool isRegularFile(const QString& path)
{
    // With an error code the test returns false instead of throwing, for example for a file that
    // has just vanished. It follows symbolic links, so a link to a regular file is accepted.
    std::error_code error;
    return std::filesystem::is_regular_file(
        std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

// The size of one read, not a limit on lines: a longer line is put together from several chunks.
constexpr qint64 chunkSize = 64 * 1024;

// Whether the whole file is UTF-8, as the editor decides when it loads a document.
bool isUtf8File(QFile& file)
{
    // One decoder serves the whole file because it remembers an unfinished character between
    // chunks: if C3 is the last byte of one chunk and A9 the first of the next, they still form
    // one valid character. An empty file counts as UTF-8.
    QStringDecoder decoder(QStringConverter::Utf8);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkSize);
        if (chunk.isEmpty())
            break;
        // The decoder converts only when its result is taken.
        const QString text = decoder.decode(chunk);
        if (decoder.hasError())
            return false;
    }
    // A sequence cut off by the end of the file is an error too: an ASCII byte after it
    // makes the decoder say so.
    const QString end = decoder.decode(QByteArrayView("\n"));
    return !decoder.hasError();
}

// Calls the function with each line of the file as the editor splits and decodes it (LF,
// CR and CR LF end a line; the bytes after the last line end are the last line), holding
// no more than a line and a chunk at a time.
template <class Function> void forEachLine(QFile& file, bool utf8, Function&& function)
{
    const auto decode = [utf8](const QByteArray& bytes) {
        if (!utf8)
            return QString::fromLatin1(bytes);
        // Each line is decoded on its own, from its complete bytes. Without ConvertInitialBom the
        // decoder would drop a byte order mark at the start of a line.
        QStringDecoder decoder(QStringConverter::Utf8,
            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        return QString(decoder.decode(bytes));
    };
    QByteArray line;
    bool afterCarriageReturn = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkSize);
        if (chunk.isEmpty())
            break;
        qsizetype start = 0;
        // The last chunk ended in CR and that line has been delivered, so an LF at the front of
        // this one is the second half of the same line break. Counting it would add an empty line
        // and shift the line numbers that follow.
        if (afterCarriageReturn && chunk.front() == '\n')
            start = 1;
        afterCarriageReturn = false;
        for (qsizetype i = start; i < chunk.size(); ++i) {
            const char c = chunk.at(i);
            if (c != '\n' && c != '\r')
                continue;
            // line may already hold the beginning of this line from earlier chunks. Splitting
            // bytes before decoding cannot cut a character, since CR and LF never occur inside a
            // multi-byte UTF-8 sequence.
            line += QByteArrayView(chunk.constData() + start, i - start);
            function(decode(line));
            line.clear();
            // Two cases: an LF in the same chunk is skipped here, and a CR as the very last byte
            // leaves the question to the next chunk. "a", CR, LF, "b" gives the two lines "a" and
            // "b" either way.
            if (c == '\r') {
                if (i + 1 < chunk.size() && chunk.at(i + 1) == '\n')
                    ++i;
                else if (i + 1 == chunk.size())
                    afterCarriageReturn = true;
            }
            start = i + 1;
        }
        line += QByteArrayView(chunk.constData() + start, chunk.size() - start);
    }
    // Runs even when nothing is left over: a file ending in a line break yields a final empty
    // line, and an empty file yields one empty line.
    function(decode(line));
}

} // namespace

FindFilesSettingsWidget::FindFilesSettingsWidget(QWidget* parent)
    : QWidget(parent)
{
    EnvironmentSettings* s = settings();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* first = new QVBoxLayout;
    auto* second = new QVBoxLayout;
    row->addLayout(first);
    row->addLayout(second);
    // Without settings the widget stays empty, though its layouts exist. search() reads the
    // settings behind these boxes and not the boxes themselves.
    if (!s)
        return;
    first->addWidget(
        new PropertyCheckBox(s->findMatchWholeWord, tr("Match &whole word only"), this));
    first->addWidget(new PropertyCheckBox(s->findMatchCase, tr("Match &case"), this));
    first->addWidget(new PropertyCheckBox(s->findUseRegExp, tr("Regular &expression"), this));
    second->addWidget(
        new PropertyCheckBox(s->findInFilesLookInSubfolders, tr("Look in &subfolders"), this));
    second->addWidget(
        new PropertyCheckBox(s->findInFilesOutputToPane2, tr("O&utput to pane 2"), this));
    second->addStretch();
}

// CustomizeWindowHint switches off the default title bar buttons, leaving the title and the system
// menu that are asked for here.
FindFilesDialog::FindFilesDialog(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint)
{
    // F1 shows the page of the menus, whose Tools table describes the search.
    setObjectName(QStringLiteral("$menus"));
    setWindowTitle(tr("Find in Files"));
    setFocusPolicy(Qt::StrongFocus);
    EnvironmentSettings* s = settings();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* grid = new QGridLayout;
    left->addLayout(grid);

    findWhat = new FindStringComboBox(this);
    fileTypes = new PropertyHistoryComboBox(s ? s->findInFilesFileType : nullptr, this);
    folder = new PropertyHistoryComboBox(s ? s->findInFilesFolderHistory : nullptr, this);
    for (QWidget* box : std::initializer_list<QWidget*> { findWhat, fileTypes, folder })
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    browseButton = new QToolButton(this);
    if (const QPixmap* image = showDiskExplorerIcon())
        browseButton->setIcon(QIcon(*image));
    browseButton->setText(tr("Browse"));
    browseButton->setAutoRaise(true);

    const auto label = [this](const QString& text, const char* name, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("Fi&nd what:"), "find-in-files-dialog-find-label", findWhat), 0, 0);
    grid->addWidget(findWhat, 0, 1, 1, 2);
    grid->addWidget(
        label(tr("In file &types:"), "find-in-files-dialog-files-label", fileTypes), 1, 0);
    grid->addWidget(fileTypes, 1, 1, 1, 2);
    grid->addWidget(label(tr("In f&older:"), "find-in-files-dialog-folder-label", folder), 2, 0);
    grid->addWidget(folder, 2, 1);
    grid->addWidget(browseButton, 2, 2);
    left->addSpacing(10);
    left->addWidget(new FindFilesSettingsWidget(this));

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    findButton = new QPushButton(tr("&Find"), this);
    findButton->setObjectName(QStringLiteral("find-dialog-find"));
    // Return presses this button, which starts a search or, during one, stops it.
    findButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("find-dialog-close"));
    right->addWidget(findButton);
    right->addWidget(cancelButton);
    right->addStretch();

    connect(browseButton, &QToolButton::clicked, this, &FindFilesDialog::browseClicked);
    connect(findButton, &QPushButton::clicked, this, &FindFilesDialog::findClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FindFilesDialog::closeClicked);
    findWhat->setFocus();
}

FindFilesDialog::~FindFilesDialog() = default;

QStringList FindFilesDialog::namePatterns(const QString& text)
{
    // One semicolon anywhere makes semicolons the only separators, so patterns may then contain
    // spaces: "*.c; my file.h" gives "*.c" and "my file.h", while "*.c *.h" is split at the space.
    // Empty parts are dropped. Blank text gives an empty list, and QDir then lists every file.
    const QStringList parts = text.contains(QLatin1Char(';')) ? text.split(QLatin1Char(';'))
                                                              : text.split(QLatin1Char(' '));
    QStringList patterns;
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        // "*.*" means every file, as it does where these patterns come from; here a name
        // need not have a dot (Makefile).
        if (pattern == QLatin1String("*.*"))
            patterns << QStringLiteral("*");
        else if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

void FindFilesDialog::setFindText(const QString& text)
{
    findWhat->setText(text);
    findWhat->setFocus();
}

void FindFilesDialog::setFolder(const QString& text)
{
    folder->setEditText(text);
}

void FindFilesDialog::browseClicked()
{
    FileChooserRequest request;
    request.kind = FileChooserRequest::ExistingDirectory;
    request.start = folder->currentText();
    const QString chosen = chooseFile(request);
    // An empty result means that no folder was chosen, so the text in the box is kept.
    if (!chosen.isEmpty())
        folder->setEditText(chosen);
}

void FindFilesDialog::closeClicked()
{
    // During a search, search() is still on the call stack below this click, so the dialog only
    // leaves a request. The next check in yield() ends the search, and search() then hides the
    // dialog.
    if (searching) {
        stopRequested = true;
        closeAfterStop = true;
        return;
    }
    hide();
}

void FindFilesDialog::findClicked()
{
    if (searching) {
        stopRequested = true;
        // Stop withdraws an earlier request by Cancel to close. The dialog is still hidden
        // afterwards if the setting to keep it open is off.
        closeAfterStop = false;
        return;
    }
    search();
}

void FindFilesDialog::yield()
{
    // Between lines, but not after every one: each run lets the result pane lay out its
    // whole tree again, which made a search with many hits take minutes. A run every few
    // milliseconds keeps the IDE as responsive and Stop as prompt.
    if (!sinceEvents.isValid() || sinceEvents.hasExpired(eventInterval)) {
        QCoreApplication::processEvents();
        sinceEvents.start();
    }
    // The exception leaves every level of searchFolder() and searchFile() at once, so none of them
    // has to pass a stop result upwards. The count reached so far is lost with it.
    if (stopRequested)
        throw Stop {};
}

void FindFilesDialog::search()
{
    EnvironmentSettings* s = settings();
    const QString text = findWhat->text();
    const QString types = fileTypes->currentText();
    const QString folderText = folder->currentText();

    // Tested before anything changes: a wrong or empty folder neither enters the histories nor
    // clears the results of the previous search.
    if (!QFileInfo(folderText).isDir()) {
        VindleMessageBox box(tr("Folder doesn't exist"),
            tr("The folder '") + folderText + tr("' doesn't exist"), VindleMessageBox::Information,
            VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0,
            nullptr, this);
        runModalDialog(&box);
        return;
    }

    findWhat->addCurrentToHistory();
    fileTypes->addCurrentToHistory();
    folder->addCurrentToHistory();

    const int pane = isOn(s ? s->findInFilesOutputToPane2 : nullptr) ? 2 : 1;
    if (output_) {
        output_->showPane(pane);
        output_->clear(pane);
        output_->beginGroup(pane, tr("Find '%1'").arg(text), bold);
    }

    // Expression and options are taken once, before the first event is handled, so changing a box
    // during the search does not affect it.
    expression = makeFindRegExp(
        text, isOn(s ? s->findUseRegExp : nullptr), isOn(s ? s->findMatchCase : nullptr));
    wholeWord = isOn(s ? s->findMatchWholeWord : nullptr);
    searching = true;
    stopRequested = false;
    closeAfterStop = false;
    visited.clear();
    // An invalid timer makes the first yield() handle events at once, so the new button text and
    // heading can appear early.
    sinceEvents.invalidate();
    findButton->setText(tr("&Stop"));

    QString summary;
    bool completed = true;
    try {
        const int count = searchFolder(folderText, namePatterns(types),
            isOn(s ? s->findInFilesLookInSubfolders : nullptr), pane);
        // The count is of lines, not matches: a line that contains the text twice adds one.
        if (count == 0)
            summary = tr("Cannot find the string '") + text + QLatin1Char('\'');
        else if (count == 1)
            summary = tr("1 occurrence has been found");
        else
            summary = QString::number(count) + tr(" occurrences have been found");
    } catch (const Stop&) {
        summary = tr("Search stopped");
        completed = false;
    }

    searching = false;
    stopRequested = false;
    findButton->setText(tr("&Find"));
    if (output_) {
        // The first closes a file group a stop left open, or else the search group.
        output_->endGroup(pane);
        output_->endGroup(pane);
        if (completed)
            output_->addSuccess(pane, summary, bold | scrolledIntoView);
        else
            output_->addError(pane, summary, bold | scrolledIntoView);
    }
    emit message(summary);
    if (closeAfterStop || !isOn(s ? s->findKeepDialogOpen : nullptr))
        hide();
    closeAfterStop = false;
}

int FindFilesDialog::searchFolder(
    const QString& path, const QStringList& filters, bool recurse, int pane)
{
    // The canonical path resolves symbolic links, so a link back to a parent folder is recognised
    // and the recursion ends. It is empty for a folder that no longer exists. The path is recorded
    // before descending, because the loop would otherwise be noticed too late.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || visited.contains(real))
        return 0;
    visited.insert(real);

    QDir dir(path);
    dir.setNameFilters(filters);
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    int count = 0;
    for (const QFileInfo& entry : dir.entryInfoList())
        count += searchFile(entry.filePath(), pane);

    if (!recurse)
        return count;
    // A second QDir without name filters, because the filters would apply to folder names too:
    // with "*.c" a subfolder "src" would not be listed.
    QDir folders(path);
    folders.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : folders.entryInfoList()) {
        count += searchFolder(entry.filePath(), filters, true, pane);
        // Needed besides the call for each line, so that a tree of folders without matching files
        // can still be stopped.
        yield();
    }
    return count;
}

int FindFilesDialog::searchFile(const QString& path, int pane)
{
    if (!isRegularFile(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Lines as the editor reads them: UTF-8 when the whole file is, else Latin-1, and each
    // line whole, without its line break.
    const bool utf8 = isUtf8File(file);
    // The UTF-8 test has read the file to its end, so the search has to go back to the start.
    if (!file.seek(0))
        return 0;

    // Opened before any hit is known, so that hits can be added as they are found. The
    // 40-character limit shortens only the heading; each hit keeps the full path.
    if (output_)
        output_->beginGroup(
            pane, abbreviatePath(QDir::toNativeSeparators(path), 40), bold | underlined);
    int count = 0;
    int number = 0;
    // A stop leaves the file group open; the search's end closes it.
    forEachLine(file, utf8, [&](const QString& line) {
        // Counted before matching, so the first line is number 1.
        ++number;
        QString matched;
        if (findRegExp(expression, line, 0, true, wholeWord, matched) >= 0) {
            if (output_) {
                DiagnosticData hit;
                hit.path = Path(path);
                hit.line = number;
                // Only the displayed text is trimmed. The match ran on the untrimmed line, so a
                // pattern that depends on leading blanks still works.
                hit.message = line.trimmed();
                hit.severity = DiagnosticData::Occurrence;
                output_->addResult(pane, hit, fixedPitch);
                if (count == 0)
                    output_->setGroupPixmap(pane, matchMarker());
            }
            ++count;
        }
        // Called inside the line callback, so a stop also interrupts a long file. It skips the
        // group handling below as well.
        yield();
    });
    // A file without hits takes back the group it opened, so the pane keeps headings only for
    // files with results.
    if (output_) {
        if (count > 0)
            output_->endGroup(pane);
        else
            output_->cancelGroup(pane);
    }
    return count;
}
