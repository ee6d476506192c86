#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

class ProjectElement;

// What a dragged explorer row carries: the explorer's own format, with an empty UTF-8
// text. Nothing in the IDE accepts it yet, so the payload says nothing of the row.
class ProjectItemDrag : public QMimeData {
    Q_OBJECT

public:
    explicit ProjectItemDrag(ProjectElement* element);

    static QString formatName() { return QStringLiteral("x-tavolen/tavolen-project-item"); }

    QStringList formats() const override { return { formatName() }; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == formatName(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString payload;
};
