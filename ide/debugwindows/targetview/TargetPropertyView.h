#pragma once

#include "ide/widgets/VindleObjectPropertyView.h"

class TargetViewHost;

// Makes the objects of a target list: folders, and the target interfaces the target
// factory knows. Any other class name gives null, so an unknown element yields no object.
QObject* createTargetObject(const char* className, QObject* parent);

// The tree of folders and target interfaces in the target window. Its objects' properties
// are edited in the Properties window; the connected target interface, and any folder
// that holds it, cannot be deleted or cut from it.
class TargetPropertyView : public VindleObjectPropertyView {
    Q_OBJECT

public:
    // The host is the parent when the parent is one, until setHost says otherwise.
    explicit TargetPropertyView(QWidget* parent = nullptr, const char* name = nullptr);
    ~TargetPropertyView() override;

    TargetViewHost* host() const { return host_; }
    void setHost(TargetViewHost* host) { host_ = host; }

    bool deleteObject(QObject* object) override;

public slots:
    void addContextMenuItems(QMenu* menu, QObject* object) override;

private:
    TargetViewHost* host_;
};
