/*
 * Checks how the one global source control provider is made, replaced and ended as the settings
 * change. The fixture registers makers that number their providers, so an entry such as "CVS2
 * login" tells which instance acted. Tests either call createSourceControlProvider(), which makes
 * a provider at once and leaves it logged out, or go through set(), whose reaction runs from the
 * event loop and also logs in. Provider and session registry write to one journal, and comparing
 * it as a whole list checks the order of steps as well as the absence of extra ones. The last test
 * takes a login through a session document and back.
 */
#include "ide/sourcecontrol/SourceControlProvider.h"

#include "RecordingProvider.h"
#include "core/EnvironmentSettings.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets settings of its own, a session table double and recording makers for the
// three keys; whatever provider a test leaves behind is destroyed with the fixture.
class SourceControlProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        settings->sourceControlEnabled->setValue(false);
        // The long name leads to the "VSS" key, so providers made under this default are called
        // VSS1, VSS2 and so on.
        settings->sourceControlProvider->setValue("Visual SourceSafe");
        setSessionRegistry(&registry);
        for (const char* key : { "VSS", "CVS", "SOS" }) {
            const QString name = QString::fromLatin1(key);
            // name is captured by value because the loop variable is gone when the maker runs. The
            // number goes up when a provider is made, not when its maker is registered.
            registerSourceControlProvider(name, [this, name] {
                return new RecordingProvider(name + QString::number(++made), journal);
            });
        }
    }
    void TearDown() override
    {
        // Comes before the registry is taken away, since ending a provider also unregisters its
        // session object.
        destroySourceControlProvider();
        for (const char* key : { "VSS", "CVS", "SOS" })
            registerSourceControlProvider(QString::fromLatin1(key), {});
        setSessionRegistry(nullptr);
        settings->sourceControlEnabled->remove();
        settings->sourceControlProvider->remove();
    }
    RecordingProvider* provider() const
    {
        // The cast holds because the makers registered in SetUp produce nothing but
        // RecordingProvider; with no provider the result is null.
        return static_cast<RecordingProvider*>(sourceControlProvider());
    }
    // Changes a setting as a user would: stores it, reports it by the name of its property class
    // and lets the reaction run before returning.
    void set(EnvironmentPropertyValue* value, const char* text)
    {
        value->setValue(text);
        sourceControlSettingChanged(value->propertyClass()->name());
        // The reaction runs from the event loop, once for the settings stored together.
        QCoreApplication::processEvents();
    }

    QStringList journal;
    RecordingSessionRegistry registry { journal };
    std::unique_ptr<EnvironmentSettings> settings;
    int made = 0;
};

TEST_F(SourceControlProviderTest, ProviderValuesNameTheirSessionKeysExactly)
{
    // Values are matched exactly. A different case, as in "cvs", or a trailing blank gives an
    // empty key.
    const struct {
        const char* setting;
        const char* key;
    } cases[] = {
        { "SourceOffSite", "SOS" },
        { "SOS", "SOS" },
        { "CVS", "CVS" },
        { "Visual SourceSafe", "VSS" },
        { "VSS", "VSS" },
        { "cvs", "" },
        { "sos", "" },
        { "", "" },
        { "Visual SourceSafe ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceControlSessionKey(QString::fromLatin1(c.setting)), c.key) << c.setting;
}

TEST_F(SourceControlProviderTest, CreatedProviderIsRegisteredUnderItsKeyAndNotLoggedIn)
{
    settings->sourceControlProvider->setValue("SourceOffSite");
    createSourceControlProvider();
    ASSERT_NE(provider(), nullptr);
    EXPECT_FALSE(provider()->isLoggedIn());
    EXPECT_EQ(journal, QStringList({ "SOS1 made", "register SOS" }));
    EXPECT_EQ(registry.objects.keys(), QStringList { "SOS" });
    EXPECT_EQ(registry.objects.value("SOS"), provider());
}

TEST_F(SourceControlProviderTest, UnknownValueKeepsTheCurrentProvider)
{
    settings->sourceControlProvider->setValue("VSS");
    createSourceControlProvider();
    SourceCodeControlSystemInterface* before = sourceControlProvider();
    journal.clear();
    // "cvs" in lower case has no session key, so the call must leave the current provider alone,
    // without even registering it again. The second half shows that the same value makes nothing
    // when there is no provider to keep.
    settings->sourceControlProvider->setValue("cvs");
    createSourceControlProvider();
    EXPECT_EQ(sourceControlProvider(), before);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();

    destroySourceControlProvider();
    createSourceControlProvider();
    EXPECT_EQ(sourceControlProvider(), nullptr);
}

TEST_F(SourceControlProviderTest, ChangingProviderEndsThePreviousOneBeforeMakingTheNext)
{
    set(settings->sourceControlEnabled, "Yes");
    ASSERT_NE(provider(), nullptr);
    ASSERT_TRUE(provider()->isLoggedIn());
    journal.clear();

    set(settings->sourceControlProvider, "CVS");
    // The old provider is logged out, taken from the session table and destroyed before the new
    // one exists, so the table never points to a dead object and two providers never live side by
    // side.
    EXPECT_EQ(journal,
        QStringList({ "VSS1 logout", "unregister VSS", "VSS1 destroyed", "CVS2 made",
            "register CVS", "CVS2 login" }));
    EXPECT_EQ(registry.objects.keys(), QStringList { "CVS" });
    EXPECT_EQ(registry.objects.value("CVS"), provider());
}

TEST_F(SourceControlProviderTest, SwitchingOnAndChoosingAProviderTogetherLogsInOnlyThatOne)
{
    // The options dialog stores its settings one after the other.
    settings->sourceControlEnabled->setValue(true);
    // True means that the setting concerns source control. The reaction is only queued: the
    // journal stays empty until events are processed, by which time both values are stored and no
    // VSS provider is made on the way.
    EXPECT_TRUE(
        sourceControlSettingChanged(settings->sourceControlEnabled->propertyClass()->name()));
    settings->sourceControlProvider->setValue("CVS");
    EXPECT_TRUE(
        sourceControlSettingChanged(settings->sourceControlProvider->propertyClass()->name()));
    EXPECT_TRUE(journal.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, QStringList({ "CVS1 made", "register CVS", "CVS1 login" }));
    // A second round adds nothing, so the two reports led to a single reaction.
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.size(), 3);
}

TEST_F(SourceControlProviderTest, DisablingDestroysAndEnablingMakesAFreshProviderThatLogsIn)
{
    set(settings->sourceControlEnabled, "Yes");
    set(settings->sourceControlEnabled, "No");
    EXPECT_EQ(sourceControlProvider(), nullptr);
    EXPECT_TRUE(registry.objects.isEmpty());
    // Disabling destroys the provider without a "logout" entry, unlike a change from one provider
    // to another.
    EXPECT_EQ(journal,
        QStringList(
            { "VSS1 made", "register VSS", "VSS1 login", "unregister VSS", "VSS1 destroyed" }));

    journal.clear();
    set(settings->sourceControlEnabled, "Yes");
    EXPECT_EQ(journal, QStringList({ "VSS2 made", "register VSS", "VSS2 login" }));
    EXPECT_TRUE(provider()->isLoggedIn());
}

TEST_F(SourceControlProviderTest, OtherSettingsAndStartUpWhileDisabledMakeNothing)
{
    // The server setting is not one of those handled here, so the report is answered with false.
    EXPECT_FALSE(sourceControlSettingChanged(settings->sosServer->propertyClass()->name()));
    startSourceControl();
    EXPECT_EQ(sourceControlProvider(), nullptr);

    settings->sourceControlEnabled->setValue(true);
    startSourceControl();
    ASSERT_NE(provider(), nullptr);
    // Start-up makes and registers the provider but does not log in, in contrast to enabling it
    // while running.
    EXPECT_FALSE(provider()->isLoggedIn());
    EXPECT_EQ(journal, QStringList({ "VSS1 made", "register VSS" }));
}

TEST_F(SourceControlProviderTest, SavedLoginHoldsNoClearPasswordAndComesBack)
{
    settings->sourceControlProvider->setValue("SOS");
    createSourceControlProvider();
    provider()->password = QStringLiteral("s3cret pass");

    QDomDocument document;
    QDomElement root = document.createElement("session");
    document.appendChild(root);
    QDomElement element = document.createElement("SOS");
    root.appendChild(element);
    // Called through the pointer in the session table, which also shows that the registered object
    // is the provider itself.
    registry.objects.value("SOS")->saveSession(document, element);
    const QString text = document.toString();
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();

    provider()->logout();
    // Emptied so that the password compared below can only have come from the document.
    provider()->password.clear();
    registry.objects.value("SOS")->loadSession(document, element);
    EXPECT_EQ(provider()->password, "s3cret pass");
    EXPECT_TRUE(provider()->isLoggedIn());

    // A session without the provider's element leaves it logged out.
    provider()->logout();
    // A null element has no Login child, so loadSession() returns early and the logout above
    // stands, even though the provider still holds its password.
    registry.objects.value("SOS")->loadSession(document, QDomElement());
    EXPECT_FALSE(provider()->isLoggedIn());
}

} // namespace
