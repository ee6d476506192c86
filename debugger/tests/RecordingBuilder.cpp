/*
 * Stores a variable listing as flat rows so that tests can check it afterwards. Begin calls add a
 * group row and go one level deeper, end calls come back up, and a stack of handles checks that
 * groups close innermost first. Display questions are logged and then answered from tables the
 * test fills in.
 */
#include "RecordingBuilder.h"

void RecordingBuilder::setItemContext(const DebugContext&)
{
    ++contexts;
}

// The int parameter stays unnamed: called pointerValue as in the header, it would hide the mode
// returned for an unknown expression. Such an expression also leaves *count alone.
int RecordingBuilder::pointerDisplay(const QString& expression, const QString&, int, int* count)
{
    questions.append(QStringLiteral("pointer:") + expression);
    const auto it = pointerModes.find(expression);
    if (it == pointerModes.end())
        return pointerValue;
    if (count)
        *count = it->count;
    return it->mode;
}

int RecordingBuilder::arrayDisplay(const QString& expression, const QString&, int* count)
{
    questions.append(QStringLiteral("array:") + expression);
    if (count && arrayCounts.contains(expression))
        *count = arrayCounts.value(expression);
    return arrayModes.value(expression, defaultArrayMode);
}

int RecordingBuilder::structDisplay(const QString& expression, const QString&)
{
    questions.append(QStringLiteral("struct:") + expression);
    return structModes.value(expression, defaultStructMode);
}

void RecordingBuilder::addValue(const QString& name, const QString& expression,
    const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location)
{
    add(valueRow, name, expression, value, typeText, std::move(location), 0);
}

VariableListBuilder::Parent RecordingBuilder::beginStruct(const QString& name,
    const QString& expression, const DebugValue& value, const QString& typeText,
    std::unique_ptr<DebugMarkerType> location, int size)
{
    return add(structRow, name, expression, value, typeText, std::move(location), size);
}

void RecordingBuilder::endStruct(Parent previous)
{
    close(previous);
}

VariableListBuilder::Parent RecordingBuilder::beginArray(const QString& name,
    const QString& expression, const DebugValue& value, const QString& typeText,
    std::unique_ptr<DebugMarkerType> location, int size)
{
    return add(arrayRow, name, expression, value, typeText, std::move(location), size);
}

void RecordingBuilder::endArray(Parent previous)
{
    close(previous);
}

void RecordingBuilder::clear()
{
    // Answer tables, logged questions, the context count and the unbalanced flag survive, so a
    // test can reuse its setup and an earlier mismatch still shows.
    rows.clear();
    open.clear();
    depth = 0;
}

VariableListBuilder::Parent RecordingBuilder::add(RowKind kind, const QString& name,
    const QString& expression, const DebugValue& value, const QString& typeText,
    std::unique_ptr<DebugMarkerType> location, int size)
{
    Row row;
    row.kind = kind;
    // Taken before the increment below, so a group row stands at its own level and its members one
    // deeper, such as 0 and 1 for an outermost group.
    row.depth = depth;
    row.name = name;
    row.expression = expression;
    row.value = value;
    row.typeText = typeText;
    row.location = std::move(location);
    row.size = size;
    rows.push_back(std::move(row));
    if (kind == valueRow)
        return nullptr;
    // The handle is only a number in pointer form and is never dereferenced. Counting starts at 1,
    // so no group gets the null that value rows return.
    auto handle = reinterpret_cast<Parent>(nextHandle++);
    open.push_back(handle);
    ++depth;
    return handle;
}

void RecordingBuilder::close(Parent previous)
{
    if (open.empty() || open.back() != previous)
        unbalanced = true;
    if (!open.empty())
        open.pop_back();
    --depth;
}

// The pointer leads into rows, so a later add or clear() can invalidate it.
const RecordingBuilder::Row* RecordingBuilder::find(const QString& expression) const
{
    for (const Row& row : rows)
        if (row.expression == expression)
            return &row;
    return nullptr;
}

QStringList RecordingBuilder::namesAt(int level) const
{
    QStringList names;
    for (const Row& row : rows)
        if (row.depth == level)
            names.append(row.name);
    return names;
}
