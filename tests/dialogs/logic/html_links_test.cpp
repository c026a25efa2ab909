#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "dialogs/logic/html_links.h"

namespace {

using Kind = dialogs::HotSpotAction::Kind;

// The viewer resolves file names next to its current page.
std::string nextToPage(const std::string& file) { return "C:\\site\\" + file; }

TEST(HtmlLinks, HotSpotsAreClassifiedByKindAndExtension) {
    struct Case {
        std::string link;
        Kind kind;
        std::string file;
        std::string parameters;
    };
    const std::string longName(252, 'a');  // with ".exe" one character past the cut
    const std::vector<Case> cases = {
        {"setup.exe /s /v", Kind::RunProgram, "C:\\site\\setup.exe", "/s /v"},
        {"tool.EXE?mode=1", Kind::RunProgram, "C:\\site\\tool.EXE", "mode=1"},
        {"sound.wav", Kind::PlayWave, "C:\\site\\sound.wav", ""},
        {"file:///c:/media/intro.wave", Kind::PlayWave, "C:\\site\\file:///c:/media/intro.wave", ""},
        {"C:\\tools\\run.exe", Kind::RunProgram, "C:\\site\\C:\\tools\\run.exe", ""},
        {"page2.htm", Kind::LeaveToViewer, "", ""},
        {"readme", Kind::LeaveToViewer, "", ""},
        {longName + ".exe", Kind::LeaveToViewer, "", ""},
        {"http://example.com/setup.exe", Kind::OpenWithSystem, "http://example.com/setup.exe", ""},
        {"MailTo:support@example.com", Kind::OpenWithSystem, "MailTo:support@example.com", ""},
        {"https://example.com/", Kind::OpenWithSystem, "https://example.com/", ""},
        {"HTTPS://example.com/guide.htm#install", Kind::OpenWithSystem, "HTTPS://example.com/guide.htm#install", ""},
        {"ftp://example.com/a.exe", Kind::LeaveToViewer, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const auto action = dialogs::classifyHotSpot(c.link, nextToPage);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.file, c.file);
        EXPECT_EQ(action.parameters, c.parameters);
    }
}

TEST(HtmlLinks, MetaRefreshUrlIsCleanedStepByStep) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"page%202.htm", "page 2.htm"},
        {"a%2541", "aA"},                // decoding starts again at the first "%"
        {"%41bc", "%41bc"},              // a "%" in the first position stops it
        {"ab%4", "ab%4"},                // too short
        {"a%zz%41", "a%zz%41"},          // not hex: the later escape stays too
        {"file:///C|/work/next.htm", "C:\\work\\next.htm"},
        {"FILE://server/x.htm", "server\\x.htm"},
        {"sub/file:///x/file:///y", "sub\\x\\file:\\\\\\y"},
        {"sub/next.htm", "sub\\next.htm"},
        {"a|b.htm", "a|b.htm"},          // without "/" nothing else changes
    };
    for (const auto& [url, cleaned] : cases) EXPECT_EQ(dialogs::cleanMetaRefreshUrl(url), cleaned) << url;
}

TEST(HtmlLinks, MetaRefreshIsFoundWhateverTheAttributeStyle) {
    struct Case {
        std::string html;
        int delay;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"<html><head><META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; URL=next.htm\"></head></html>", 5, "next.htm"},
        {"<meta content='0;url=page2.htm' http-equiv=refresh />", 0, "page2.htm"},
        {"<meta charset=utf-8><meta http-equiv=\"refresh\" content=\"3, url='a b.htm'\">", 3, "a b.htm"},
        {"<!-- <meta http-equiv=refresh content=\"1;url=old.htm\"> --><meta http-equiv=refresh content=\"2;url=new.htm\">",
         2, "new.htm"},
        {"<meta http-equiv=refresh content=\"99999999999999999999;url=x.htm\">", INT_MAX / 1000, "x.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const auto refresh = dialogs::findMetaRefresh(c.html);
        ASSERT_TRUE(refresh.has_value());
        EXPECT_EQ(refresh->delaySeconds, c.delay);
        EXPECT_EQ(refresh->url, c.url);
    }
}

TEST(HtmlLinks, NoMetaRefreshInOrdinaryDamagedOrUrlLessDocuments) {
    const std::vector<std::string> documents = {
        "",
        "<html><body>no refresh</body></html>",
        "<meta http-equiv=\"refresh\" content=\"5\">",
        "<meta http-equiv=\"content-type\" content=\"5; url=x.htm\">",
        "<meta http-equiv=refresh content=\"soon; url=x.htm\">",
        "<", "<meta", "<meta http-equiv=", "<meta http-equiv=\"refresh", "<!--", "<meta = = '",
        std::string("<meta\0http-equiv=refresh>", 25),
    };
    for (const auto& html : documents) EXPECT_FALSE(dialogs::findMetaRefresh(html).has_value()) << html;
}

}  // namespace
