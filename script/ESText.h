#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <type_traits>

// The characters of long strings made by concatenation. Later concatenations onto the
// longest of them extend the buffer in place, so building a string piece by piece does
// not copy it again at every step; characters once written never change.
struct ESTextBuffer {
    QString text;
    uint32_t mark = 0;
};

// What a type 4 value points to: the text is the first member, so the value's QString
// pointer is the cell's address. A long string made by concatenation keeps its
// characters as the first `length` characters of a buffer and makes a text of its own
// only when one is asked for.
struct ESTextCell {
    QString text;
    ESTextBuffer* buffer = nullptr;
    qsizetype length = 0;
    bool materialised = true;
    uint32_t mark = 0;

    static ESTextCell* of(const QString* s)
    {
        return reinterpret_cast<ESTextCell*>(const_cast<QString*>(s));
    }
    qsizetype size() const { return materialised ? text.size() : length; }
    QStringView view() const
    {
        return materialised ? QStringView(text) : QStringView(buffer->text).first(length);
    }
    const QString& materialise()
    {
        if (!materialised) {
            text = view().toString();
            materialised = true;
        }
        return text;
    }
};

static_assert(std::is_standard_layout_v<ESTextCell>);
