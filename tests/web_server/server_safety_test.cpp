#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web_server/metabase_schema.h"

namespace web = platform::web_server;
using web::PropertyValue;
using Strings = std::vector<std::string>;
using Mime = std::vector<web::MimeEntry>;

namespace {

TEST(ServerSafetyTest, ValuesThatCouldAddADirectiveAreRefused) {
    struct Case {
        const char* property;
        PropertyValue value;
        bool refused;
    };
    const std::vector<Case> cases = {
        // bindings: host headers
        {"ServerBindings", Strings{":80:www.example.com"}, false},
        {"ServerBindings", Strings{":80:*.example.com"}, false},
        {"ServerBindings", Strings{":8080:"}, false},
        {"ServerBindings", Strings{":80:a;b"}, true},
        {"ServerBindings", Strings{":80:a{"}, true},
        {"ServerBindings", Strings{":80:a}"}, true},
        {"ServerBindings", Strings{":80:a\"b"}, true},
        {"ServerBindings", Strings{":80:a'b"}, true},
        {"ServerBindings", Strings{":80:a\nb"}, true},
        {"ServerBindings", Strings{":80:a b"}, true},
        {"ServerBindings", Strings{":80:$host"}, true},
        {"ServerBindings", Strings{":8080:x;}server{"}, true},
        {"SecureBindings", Strings{":443:", ":80:a;b"}, true},  // every item is checked
        // ports and addresses; an empty port (no SSL port given) is kept
        {"SecureBindings", Strings{"::"}, false},
        {"ServerBindings", Strings{":8a:"}, true},
        {"ServerBindings", Strings{"127.0.0.1:80:"}, false},
        {"ServerBindings", Strings{"*:80:"}, false},
        {"ServerBindings", Strings{"[::1]:80:"}, false},
        {"ServerBindings", Strings{"::1:80:"}, true},
        {"ServerBindings", Strings{"foo:80:"}, true},
        {"ServerBindings", Strings{"80"}, true},
        // physical paths: the backslashes of a Windows path are separators
        {"Path", std::string("C:\\www\\my site"), false},
        {"Path", std::string("C:\\www\\a;b"), true},
        {"Path", std::string("C:\\www\\$x"), true},
        {"Path", std::string("C:\\www\\a#b"), true},
        {"Path", std::string("C:\\www\\a\x7f"), true},
        {"PasswordFile", std::string("C:\\etc\\web\\\"x"), true},
        // MIME map entries
        {"MimeMap", Mime{{".abc", "text/plain"}, {".xyz", ""}}, false},
        {"MimeMap", Mime{{".a{", "x"}}, true},
        {"MimeMap", Mime{{".a", "text/pl;ain"}}, true},
        {"MimeMap", Mime{{"a b", "text/x"}}, true},
        // default documents
        {"DefaultDoc", std::string("index.html, default.htm"), false},
        {"DefaultDoc", std::string("index.html,a b.htm"), true},
        {"DefaultDoc", std::string("index.html,a\\"), true},
        // texts that never reach a server file
        {"ServerComment", std::string("Shop; {main} \"site\""), false},
        {"DefaultDocFooter", std::string("C:\\a;b"), false},
    };
    for (const Case& c : cases) {
        const web::PropertySpec* spec = web::findProperty(c.property);
        ASSERT_TRUE(spec) << c.property;
        bool refused = false;
        try {
            web::checkServerSafe(*spec, c.value);
        } catch (const web::ChangeRefused& error) {
            refused = true;
            EXPECT_NE(std::string(error.what()).find(spec->name), std::string::npos) << error.what();
        }
        EXPECT_EQ(refused, c.refused) << c.property << " case " << (&c - cases.data());
    }
}

TEST(ServerSafetyTest, UnsafeCharacterNamesTheFirstOne) {
    EXPECT_EQ(web::unsafeCharacter("docs/a b-c.d"), std::nullopt);
    EXPECT_EQ(web::unsafeCharacter("a}b;c"), "}");
    EXPECT_EQ(web::unsafeCharacter("a\\b"), "\\");
    EXPECT_EQ(web::unsafeCharacter("a\tb"), "\t");
}

}  // namespace
