/*
 * Checks that HException keeps its message through copying and throwing, and that the product's
 * fixed texts are returned exactly. The texts are compared through a table of function pointers.
 */
#include "core/HException.h"
#include "core/ProductIdentity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(HException, CopyKeepsMessageAfterOriginalIsDestroyed)
{
    auto original = std::make_unique<HException>("bad object file: truncated record");
    HException copy(*original);
    // Destroying the original first means the copy must own its text; a shared pointer into the
    // original would dangle here.
    original.reset();
    EXPECT_EQ(copy.message, "bad object file: truncated record");
}

TEST(HException, ThrownByValueCarriesMessage)
{
    try {
        throw HException("premature end of Zelk file");
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "premature end of Zelk file");
    }
}

TEST(HException, EmptyMessageStaysEmpty)
{
    HException e("");
    EXPECT_TRUE(e.message.empty());
}

TEST(ProductIdentity, TextsAreFixed)
{
    struct Case {
        // The texts come from functions of the same signature, so a new one needs just a row
        // below.
        const char* (*operation)();
        const char* expected;
    };
    const Case cases[] = {
        { productName, "Orvane for MSP430" },
        { productShortName, "Orvane" },
        { makerName, "Tavolen Associates Limited" },
        { releaseNumber, "1.4" },
        { platformName, "MSP430" },
        { assemblerSourceExtension, "s43" },
        { hexWordFormat, "%04x" },
        { defaultCodeSectionName, "CODE" },
        { defaultConstSectionName, "CONST" },
        { defaultInitialisedDataSectionName, "IDATA0" },
        { defaultUninitialisedDataSectionName, "UDATA0" },
        { defaultVectorSectionName, "INTVEC" },
    };
    // EXPECT_STREQ compares characters; EXPECT_EQ would compare the pointers.
    for (const auto& c : cases)
        EXPECT_STREQ(c.operation(), c.expected);
}
