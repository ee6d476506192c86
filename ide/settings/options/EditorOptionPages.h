#pragma once

#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/settings/options/EnvironmentOptionPages.h"
#include "ide/widgets/PropertyAcceptors.h"

class ColorPushButton;
class QComboBox;
class QListWidget;
class QToolButton;
class QTreeWidgetItem;
class VindleCodeEdit;
class VindleListView;

ORV_OPTIONS_PAGE(EditorGeneralOptions)
ORV_OPTIONS_PAGE(EditorMoreOptions)
ORV_OPTIONS_PAGE(EditorEvenMoreOptions)

// Tabs, indenting and keywords of one language group.
class EditorLanguageOptions : public OptionsWidget {
    Q_OBJECT
public:
    EditorLanguageOptions(QWidget* parent, const QString& language);
    void initialize() override;

    const QString language;
};

// The colour scheme, edited as a whole: base schemes, the two scheme colours and each
// element's colours and style. It holds the scheme from construction, so OK stores a
// complete scheme whether or not the page was shown.
class EditorColorSchemeOptions : public OptionsWidget, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    explicit EditorColorSchemeOptions(QWidget* parent);
    void initialize() override;
    void accept() override;

    ColorPushButton* selectionButton = nullptr;
    ColorPushButton* backgroundButton = nullptr;
    ColorPushButton* foregroundButton = nullptr;
    ColorPushButton* elementBackgroundButton = nullptr;
    QToolButton* boldButton = nullptr;
    QToolButton* italicButton = nullptr;
    QToolButton* underlineButton = nullptr;
    QListWidget* elementList = nullptr;
    QComboBox* schemeCombo = nullptr;
    CodeEditColorScheme scheme;
    int currentElement = 0;

public slots:
    void selectColorScheme(int index);
    void selectElement(int index);
    void selectSelectionColor(const QColor& colour);
    void selectDefaultBackgroundColor(const QColor& colour);
    void selectForegroundColor(const QColor& colour);
    void selectBackgroundColor(const QColor& colour);
    void selectBold(bool on);
    void selectItalic(bool on);
    void selectUnderline(bool on);

private:
    void setStyleBit(int bit, bool on);
};

// The code templates: one row per template with its key sequence, description and (in a
// third, hidden column) its expansion, which the editor below the list edits. The stored
// setting is rewritten on OK only when the page was shown.
class EditorCodeTemplateOptions : public OptionsWidget, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    explicit EditorCodeTemplateOptions(QWidget* parent);
    void initialize() override;
    void accept() override;

    VindleListView* templateList = nullptr;
    VindleCodeEdit* expansionEdit = nullptr;

public slots:
    void templateSelectionChanged(QTreeWidgetItem* item);
    void newEntry();
    void deleteEntry();
    void renameEntry();
    void expansionEdited();

private:
    // True while the editor is being filled from a row, so the fill is no edit.
    bool showingRow = false;
};
