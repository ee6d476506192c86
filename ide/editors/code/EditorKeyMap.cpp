/*
 * Turns a key event into one integer code and runs the slot bound to that code by name through
 * Qt's meta-object system.
 */
#include "ide/editors/code/EditorKeyMap.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

EditorKeyMap::EditorKeyMap(std::initializer_list<EditorKeyBinding> list)
{
    // For a code listed twice the later binding replaces the earlier one.
    for (const EditorKeyBinding& binding : list)
        bind(binding.code, binding.slot);
}

int EditorKeyMap::keyCode(const QKeyEvent* event)
{
    // Ctrl+Shift+A gives 0x41 + 0x200000 + 0x400000 = 0x600041. Other modifiers, such as Meta or
    // the keypad flag, do not change the code.
    int code = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        code += EditorKey::Shift;
    if (modifiers & Qt::ControlModifier)
        code += EditorKey::Ctrl;
    if (modifiers & Qt::AltModifier)
        code += EditorKey::Alt;
    return code;
}

bool EditorKeyMap::activate(QObject* receiver, int code) const
{
    const auto found = bindings.constFind(code);
    if (found == bindings.constEnd())
        return false;
    const QMetaObject* meta = receiver->metaObject();
    // The lookup compares signatures exactly, and the call passes no arguments. The direct
    // connection runs the slot before activate returns.
    const int index = meta->indexOfMethod(found->constData());
    if (index >= 0)
        meta->method(index).invoke(receiver, Qt::DirectConnection);
    return true;
}
