// The names and values unixODBC's INI files can hold, and the template text odbcinst reads.
#include "platform/odbc_config.h"

#include <gtest/gtest.h>

namespace {

using platform::isDataSourceName;
using platform::isOdbcName;

TEST(OdbcConfig, NamesTheIniFilesCannotHoldAreRefused) {
    struct Case {
        std::string name;
        bool odbcName, dataSourceName;
    };
    const Case cases[] = {
        {"PostgreSQL Unicode", true, true},
        {"Demo-Source_1.x", true, true},
        {"a=b;c", false, false},            // "=" would end the key
        {"Driver ]", false, false},          // "]" would end the section
        {"[Driver", false, false},
        {";comment", false, false},          // a comment line
        {"#comment", false, false},
        {" padded", false, false},           // blanks at either end are dropped by unixODBC
        {"padded ", false, false},
        {"two\nlines", false, false},
        {"tab\there", false, false},
        {"", false, false},
        {"semi;colon", true, false},         // fine in a section, not in a data source name
        {"at@host", true, false},
        {"back\\slash", true, false},
        {std::string(32, 'd'), true, true},
        {std::string(33, 'd'), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOdbcName(c.name), c.odbcName) << c.name;
        EXPECT_EQ(isDataSourceName(c.name), c.dataSourceName) << c.name;
    }
}

TEST(OdbcConfig, TheTemplateHasTheSectionAndOneLinePerKeyAsGiven) {
    const platform::OdbcEntry driver{"Demo Driver",
                                     {{"Driver", "/opt/Demo App/lib/libdemo.so"}, {"Options", "a=b;c #d [e]"}}};
    EXPECT_EQ(platform::odbcTemplate(driver),
              "[Demo Driver]\nDriver = /opt/Demo App/lib/libdemo.so\nOptions = a=b;c #d [e]\n");
}

TEST(OdbcConfig, ATemplateThatWouldChangeItsMeaningIsRefused) {
    const platform::OdbcEntry entries[] = {
        {"Bad]Name", {}},
        {"Demo", {{"Key=Value", "x"}}},
        {"Demo", {{"Server", "host\n[Injected]"}}},
        {"Demo", {{"Server", "host\r"}}},
        {"Demo", {{"Server", std::string("a\0b", 3)}}},
    };
    for (const platform::OdbcEntry& entry : entries)
        EXPECT_THROW(platform::odbcTemplate(entry), platform::PlatformError) << entry.name;
}

}  // namespace
