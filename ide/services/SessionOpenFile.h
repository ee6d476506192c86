#pragma once

#include <QObject>
#include <QString>

// One open document as the session file keeps it: where a code editor's caret and view
// stood, which editor showed it, and whether it was the active one. Made for one save or
// one load of a record and dropped at once.
class SessionOpenFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int selected READ selected WRITE setSelected)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(QString debugPath READ debugPath WRITE setDebugPath)
    Q_PROPERTY(int useBinaryEdit READ useBinaryEdit WRITE setUseBinaryEdit)
    Q_PROPERTY(int useTextEdit READ useTextEdit WRITE setUseTextEdit)
    Q_PROPERTY(int useHTMLEdit READ useHTMLEdit WRITE setUseHTMLEdit)

public:
    int x() const { return x_; }
    int y() const { return y_; }
    int top() const { return top_; }
    int left() const { return left_; }
    int selected() const { return selected_; }
    QString path() const { return path_; }
    QString debugPath() const { return debugPath_; }
    int useBinaryEdit() const { return useBinaryEdit_; }
    int useTextEdit() const { return useTextEdit_; }
    int useHTMLEdit() const { return useHTMLEdit_; }

    void setX(int value) { x_ = value; }
    void setY(int value) { y_ = value; }
    void setTop(int value) { top_ = value; }
    void setLeft(int value) { left_ = value; }
    void setSelected(int value) { selected_ = value; }
    void setPath(const QString& value) { path_ = value; }
    void setDebugPath(const QString& value) { debugPath_ = value; }
    void setUseBinaryEdit(int value) { useBinaryEdit_ = value; }
    void setUseTextEdit(int value) { useTextEdit_ = value; }
    void setUseHTMLEdit(int value) { useHTMLEdit_ = value; }

private:
    int x_ = 0;
    int y_ = 0;
    int top_ = 0;
    int left_ = 0;
    int selected_ = 0;
    QString path_;
    QString debugPath_;
    int useBinaryEdit_ = 0;
    int useTextEdit_ = 0;
    int useHTMLEdit_ = 0;
};
