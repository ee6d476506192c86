/*
 * Turns a request for file names into one chooser call and remembers what the user settled on.
 * runNativeDialog gathers the owner, start folder, filters and a preselected filter into a
 * request, gives it to the installed chooser or to Qt's dialog, and builds full names from the
 * answer. Only an answer with names updates the selected filter and the start folder. Filter
 * numbers are 1-based throughout, with 0 for none. ProxyAction stands apart and calls a slot on
 * the focused widget or one of its ancestors.
 */
#include "ide/widgets/FileDialog.h"

#include "core/Path.h"
#include "ide/widgets/VindleHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaMethod>
#include <QScreen>

namespace {

FileDialogChooser& installedChooser()
{
    static FileDialogChooser chooser;
    return chooser;
}

// Qt separates patterns with spaces: the pair "*.c;*.h", "C Files" becomes "C Files (*.c *.h)".
// patternOf turns it back, so the answer can be found again in filterList.
QString nameFilter(const QPair<QString, QString>& filter)
{
    QString patterns = filter.first;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(filter.second, patterns);
}

// The patterns of a "Description (*.c *.h)" filter in the ';' form.
QString patternOf(const QString& nameFilter)
{
    // The last parentheses are taken because a description may hold some itself: "Sources (old)
    // (*.c *.h)" gives "*.c;*.h". Text without a pair is taken whole as a pattern.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return nameFilter.trimmed();
    return nameFilter.mid(open + 1, close - open - 1)
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .join(QLatin1Char(';'));
}

// Centres the dialog once it is shown, when its size is final.
class CentreOnShow : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (QScreen* screen = dialog->screen())
                dialog->move(dialogPosition(screen->geometry(), dialog->frameGeometry().size()));
        }
        // False lets the dialog handle its own show event as usual.
        return false;
    }
};

FileDialogAnswer askWithQtDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.caption, request.directory);
    // F1 in it shows the page of the menus, whose File table lists the commands that ask.
    dialog.setObjectName(QStringLiteral("$menus"));
    // The object name and the centring act on this widget, so it must itself be the window on
    // screen.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Choosing several files always asks for existing ones, whatever mustExist says.
    if (request.multiple)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& filter : request.filters)
        filters << nameFilter(filter);
    dialog.setNameFilters(filters);
    if (request.selectedFilter >= 1 && request.selectedFilter <= filters.size())
        dialog.selectNameFilter(filters[request.selectedFilter - 1]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.okText.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.okText);
    CentreOnShow centring;
    dialog.installEventFilter(&centring);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    FileDialogAnswer answer;
    const QStringList chosen = dialog.selectedFiles();
    // Two files /p/a.c and /p/b.c are answered as "/p", "a.c", "b.c", which runNativeDialog joins
    // again. A single file keeps its full name.
    if (chosen.size() > 1) {
        answer.names << QFileInfo(chosen.first()).absolutePath();
        for (const QString& name : chosen)
            answer.names << QFileInfo(name).fileName();
    } else {
        answer.names = chosen;
    }
    answer.pattern = patternOf(dialog.selectedNameFilter());
    return answer;
}

// Works on one axis. On a desktop starting at 1920 and 1000 wide, a dialog of 400 lands at 1920 +
// 500 - 200 = 2220. The far edge is tested after the near one has been corrected, so it has the
// last word when both apply.
int placed(int start, int extent, int size)
{
    int position = start + extent / 2 - size / 2;
    if (position - start <= 0)
        position = start + 5;
    if (start + extent - (position + size) < 1)
        position = start + extent - 5 - size;
    return position;
}

} // namespace

void setFileDialogChooser(FileDialogChooser chooser)
{
    installedChooser() = std::move(chooser);
}

QPoint dialogPosition(const QRect& desktop, const QSize& size)
{
    return { placed(desktop.x(), desktop.width(), size.width()),
        placed(desktop.y(), desktop.height(), size.height()) };
}

FileDialog::FileDialog(QObject* parent, const char* name)
    : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // All Files is filter 1, while selected starts at 2: the first filter an owner adds becomes
    // the default.
    addFilter(QStringLiteral("*"), tr("All Files"));
}

void FileDialog::addFilter(const QString& pattern, const QString& description)
{
    filterList.append({ pattern, description });
}

int FileDialog::filterForExtension(const QString& pattern) const
{
    for (int i = 0; i < filterList.size(); ++i) {
        const QString& patterns = filterList[i].first;
        // The whole text is compared first, so "*.c;*.h" finds its own filter, while "*.h" alone
        // finds the first filter that lists it. The comparison is case-sensitive and expands no
        // wildcards.
        if (patterns == pattern || patterns.split(QLatin1Char(';')).contains(pattern))
            return i + 1;
    }
    return 0;
}

int FileDialog::selectFilterForExtension(const QString& pattern)
{
    const int index = filterForExtension(pattern);
    if (index)
        selected = index;
    return index;
}

QString FileDialog::selectedFilter() const
{
    // The initial selection of 2 points past the end until a second filter is added.
    if (selected < 1 || selected > filterList.size())
        return {};
    return filterList[selected - 1].first;
}

void FileDialog::setStartPath(const Path& path)
{
    startDir = path.toString();
}

QString FileDialog::getFileName(bool mustExist, bool save, const QString& directory,
    const QString& fileName, const QString& caption, const QString& okText)
{
    const QStringList names
        = runNativeDialog(mustExist, false, save, directory, fileName, caption, okText);
    return names.isEmpty() ? QString() : names.first();
}

QStringList FileDialog::getFileNames(bool mustExist, bool save, const QString& directory,
    const QString& fileName, const QString& caption, const QString& okText)
{
    return runNativeDialog(mustExist, true, save, directory, fileName, caption, okText);
}

QStringList FileDialog::runNativeDialog(bool mustExist, bool multiple, bool save,
    const QString& directory, const QString& fileName, const QString& caption,
    const QString& okText)
{
    FileDialogRequest request;
    // A parent that is not a widget leaves the owner null; only an object without a parent falls
    // back to the main window.
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        request.owner = widget->window();
    else if (!parent() && vindleHost())
        request.owner = vindleHost()->mainWindow();
    request.mustExist = mustExist;
    request.multiple = multiple;
    request.save = save;
    request.directory = directory.isEmpty() ? startDir : nativePath(directory);
    request.fileName = fileName;
    request.caption = caption;
    request.okText = okText;
    request.filters = filterList;

    // Kept in a local until the user has answered, so that a cancel cannot change selected.
    int preselected = selected;
    if (!fileName.isEmpty()) {
        // A filter may name a file outright, so the full name is tried before the extension. For
        // "a.tar.gz" the suffix is "gz" and the second try is "*.gz".
        int index = filterForExtension(fileName);
        const QString suffix = QFileInfo(fileName).suffix();
        if (!index && !suffix.isEmpty())
            index = filterForExtension(QStringLiteral("*.") + suffix);
        if (index)
            preselected = index;
    }
    request.selectedFilter = preselected;

    const FileDialogChooser& chooser = installedChooser();
    const FileDialogAnswer answer = chooser ? chooser(request) : askWithQtDialog(request);
    // A cancel leaves the filter and the folder as they were, the preselection included.
    if (answer.names.isEmpty() || answer.names.first().isEmpty())
        return {};

    QStringList result;
    // Only an answer of several names starts with the folder. A single name is complete even when
    // several were allowed.
    if (multiple && answer.names.size() > 1) {
        const QString folder = answer.names.first();
        for (qsizetype i = 1; i < answer.names.size(); ++i)
            result << folder + QLatin1Char('/') + answer.names[i];
    } else {
        result << answer.names.first();
    }
    // The preselection is stored first, as an answer with an empty pattern leaves it standing;
    // otherwise rememberPattern replaces it with the filter the user ended on.
    selected = preselected;
    rememberPattern(answer.pattern);
    startDir = QFileInfo(result.first()).absolutePath();
    return result;
}

// Selects the filter for the pattern and adds one if none is known: "*.foo" becomes a new filter
// described as "foo Files".
void FileDialog::rememberPattern(const QString& pattern)
{
    if (pattern.isEmpty())
        return;
    int index = filterForExtension(pattern);
    QString trimmed = pattern;
    // A second try without the final star lets "*.cpp*" find an existing "*.cpp". If that fails
    // too, the shortened pattern is the one added.
    if (!index && trimmed.endsWith(QLatin1Char('*'))) {
        trimmed.chop(1);
        index = filterForExtension(trimmed);
    }
    if (!index) {
        QString description = trimmed;
        description.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        addFilter(trimmed, description + tr(" Files"));
        index = int(filterList.size());
    }
    selected = index;
}

ProxyAction::ProxyAction(QObject* parent, const char* slotSignature)
    : QObject(parent)
    , slot(slotSignature)
{
}

void ProxyAction::activated()
{
    if (!slot || !*slot)
        return;
    // SLOT() puts a code digit before the signature.
    const char* signature = (*slot >= '0' && *slot <= '9') ? slot + 1 : slot;
    // indexOfSlot compares text exactly and expects the normalised form, without extra spaces.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    // Climbs from the focused widget through its parents and stops at the first object with the
    // slot. Without a focused widget, or with no match, nothing happens.
    for (QObject* object = QApplication::focusWidget(); object; object = object->parent()) {
        const int index = object->metaObject()->indexOfSlot(normalized.constData());
        if (index >= 0) {
            // No arguments are passed, so the slot must be callable without any. The direct
            // connection runs it before activated returns.
            object->metaObject()->method(index).invoke(object, Qt::DirectConnection);
            return;
        }
    }
}
