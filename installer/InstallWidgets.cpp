/*
 * Builds three small widgets entirely in their constructors from fixed sizes, child widgets and
 * layouts, so a caller has nothing to set up after construction.
 */
#include "installer/InstallWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>

InstallPushButton::InstallPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFixedWidth(88);
}

InstallSeparator::InstallSeparator(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::Panel);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    layout->addWidget(line);
}

InstallSpacer::InstallSpacer(int width, int height, QSizePolicy::Policy horizontal,
    QSizePolicy::Policy vertical, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(width, height, horizontal, vertical));
    // The widget takes on the spacer's own policies, because an outer layout sees the widget and
    // not the spacer inside it.
    setSizePolicy(horizontal, vertical);
}
