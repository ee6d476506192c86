#pragma once

#include <QString>
#include <QWidget>

class PropertyValue;
class QGridLayout;
class QVBoxLayout;

// A page that builds itself the first time its dialog shows it.
class WidgetInitializer {
public:
    virtual ~WidgetInitializer() = default;
    virtual void initialize() = 0;

    bool initialized = false;
};

// What a dialog does before it shows a page: a page that is a WidgetInitializer and not
// yet built is built now, once.
void initializeWidget(QWidget* page);

// The base of the options pages: a vertical stack of headings, labelled rows and small
// grids of editors, each editor a property acceptor bound to one property value.
class OptionsWidget : public QWidget, public WidgetInitializer {
    Q_OBJECT

public:
    explicit OptionsWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~OptionsWidget() override;

    QVBoxLayout* pageLayout() const { return page; }

    void addHeading(const QString& text);
    void addSeparator();
    void addStretch();
    // A grid of editors filled row by row, `columns` to a row after the indent column;
    // with filler each full row ends with an expanding empty column.
    void beginGrid(int columns, bool filler);
    // A grid of editors filled column by column, `rows` to a column.
    void beginColumns(int rows, bool filler);
    void endGrid();
    QGridLayout* currentGrid() const;
    void addWidget(QWidget* widget, int stretch);
    void addRow(QWidget* label, QWidget* w2, QWidget* w3 = nullptr, QWidget* w4 = nullptr,
        QWidget* w5 = nullptr);

    void addBooleanProperty(PropertyValue* value);
    void addIntegerProperty(PropertyValue* value);
    void addStringProperty(PropertyValue* value);
    void addStringListProperty(PropertyValue* value);
    void addChoiceProperty(PropertyValue* value);
    void addFontProperty(PropertyValue* value);
    void addRadioButtonProperty(PropertyValue* value, bool vertical);
    void addPathProperty(PropertyValue* value, bool directoryMode, bool showOpen);
    // The editor that suits the property's type; types without one add nothing.
    void addProperty(PropertyValue* value);

private:
    QWidget* shortTextLabel(PropertyValue* value);

    QVBoxLayout* page;
    QGridLayout* rowGrid = nullptr;
    QGridLayout* columnGrid = nullptr;
    int headingCount = 0;
    int column = 0;
    int row = 0;
    bool filler = false;
    // The size the open grid was made with; the toolkit's grids grow as cells are filled.
    int gridColumns = 0;
    int gridRows = 0;
};
