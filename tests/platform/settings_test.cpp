/*
 * Checks how the getters of orva::settings turn environment variables into values, and which
 * fallback they give when a variable is unset or unusable. The tests change the environment of
 * their own process and then call the getters, so a change must show in the very next call. They
 * unset their variables at the end, because the tests of one process share that environment.
 */
#include "platform/settings.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

namespace settings = orva::settings;

TEST(Settings, TimeOutsAreWholeSecondsWithinBounds) {
    struct Case {
        const char* value;  // null: unset
        long connect;
        long total;
    };
    // Both ends of the range pass, 1 and 86400; a text that is not wholly a number within it, such
    // as "5s" or "86401", gives 10 and 30 instead.
    const Case cases[] = {
        {nullptr, 10, 30}, {"", 10, 30},     {"5", 5, 5},          {"1", 1, 1},     {"86400", 86400, 86400},
        {"0", 10, 30},     {"-1", 10, 30},   {"86401", 10, 30},    {"abc", 10, 30}, {"5s", 10, 30},
        {"2.5", 10, 30},   {"99999999999999999999", 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        for (const char* name : {"ORVA_POS_CONNECT_TIMEOUT", "ORVA_POS_TIMEOUT"}) {
            if (c.value != nullptr)
                setenv(name, c.value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(settings::ConnectTimeoutSeconds(), c.connect);
        EXPECT_EQ(settings::TimeoutSeconds(), c.total);
    }
    unsetenv("ORVA_POS_CONNECT_TIMEOUT");
    unsetenv("ORVA_POS_TIMEOUT");
}

TEST(Settings, ServiceSettingsHaveNoBuiltInValue) {
    const char* const names[] = {"ORVA_POS_SERVICE_URL", "ORVA_POS_SIGN_KEY", "ORVA_POS_SIGN_IV",
                                 "ORVA_POS_CA_BUNDLE", "ORVA_POS_KEY_FILE"};
    for (const char* name : names) unsetenv(name);
    EXPECT_EQ(settings::ServiceUrl(), "");
    EXPECT_EQ(settings::SignKey(), "");
    EXPECT_EQ(settings::SignIv(), "");
    EXPECT_EQ(settings::CaBundle(), "");
    EXPECT_EQ(settings::KeyFile(), "");
    // Read at the moment of use.
    setenv("ORVA_POS_SERVICE_URL", "https://templates.example", 1);
    EXPECT_EQ(settings::ServiceUrl(), "https://templates.example");
    unsetenv("ORVA_POS_SERVICE_URL");
}

TEST(Settings, ThePrinterIsReadAtTheMomentOfUse) {
    unsetenv("ORVA_POS_PRINTER");
    EXPECT_EQ(settings::Printer(), "");
    setenv("ORVA_POS_PRINTER", "tm-t88v", 1);
    EXPECT_EQ(settings::Printer(), "tm-t88v");
    // A variable set to an empty text reads like an unset one.
    setenv("ORVA_POS_PRINTER", "", 1);
    EXPECT_EQ(settings::Printer(), "");
    unsetenv("ORVA_POS_PRINTER");
}

}  // namespace
