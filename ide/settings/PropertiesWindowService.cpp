/*
 * Connects a PropertiesWindow to the interface through which other code reaches it: an adapter is
 * made as the window's child, registered with setPropertiesWindow, and passes each call on to the
 * window. Destroying the window destroys the adapter, which then takes itself out of the
 * registration.
 */
#include "ide/settings/PropertiesWindowService.h"

#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/PropertiesWindowInterface.h"

namespace {

// Lives as a child of the window, so that the window's end ends what others reach.
class PropertiesWindowService : public QObject, public PropertiesWindowInterface {
public:
    explicit PropertiesWindowService(PropertiesWindow* window)
        : QObject(window)
        , window(window)
    {
    }
    ~PropertiesWindowService() override
    {
        // Another service may have been registered since, and that one must stay in place.
        if (propertiesWindow() == this)
            setPropertiesWindow(nullptr);
    }

    QWidget* widget() override { return window; }
    void addPropertySet(const QString& name, QObject* owner, const QString& title,
        PropertyValueList* values, bool makeCurrent) override
    {
        window->addPropertySet(name, owner, title, values, makeCurrent);
    }
    void removePropertySet(const QString& name) override { window->removePropertySet(name); }
    void showPropertySet(const QString& name) override { window->showPropertySet(name); }
    void redrawProperties() override { window->redrawProperties(); }
    void redrawPropertyListProperties(PropertyValueList* values) override
    {
        window->redrawPropertyListProperties(values);
    }
    // The receiver is the connection's context, so its destruction ends the connection. The slot
    // gets the row's value instead of the row, and rows without a value are passed over.
    QMetaObject::Connection connectValueChanged(
        QObject* receiver, std::function<void(PropertyValue* value)> slot) override
    {
        return QObject::connect(window, &PropertiesWindow::valueChanged, receiver,
            [slot = std::move(slot)](PropertyListViewItem* item) {
                if (item && item->propertyValue())
                    slot(item->propertyValue());
            });
    }

private:
    PropertiesWindow* window;
};

} // namespace

void installPropertiesWindowService(PropertiesWindow* window)
{
    if (window)
        setPropertiesWindow(new PropertiesWindowService(window));
}
