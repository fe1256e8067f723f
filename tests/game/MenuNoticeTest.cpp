#include "LevelUiTestWorld.h"

#include "engine/ui/Text.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

using namespace levelui;

namespace {

/// A notice "Notice" with its panel, title and detail, as the menus place it.
Json notice(bool reportsFailedLinks) {
    return Json::array({object(
        "Notice",
        {component("MenuNotice", {{"_panel", "Notice/Panel"},
                                  {"_title", "Notice/Panel/Title"},
                                  {"_detail", "Notice/Panel/Detail"},
                                  {"showSeconds", 3.0},
                                  {"reportsFailedLinks", reportsFailedLinks}})},
        {object("Panel", {},
                {object("Title", {component("Text", {{"text", "-"}})}),
                 object("Detail", {component("Text", {{"text", "-"}})})},
                false)})});
}

/// A folder put first on PATH holding a stand-in link opener: a shell script that writes how many
/// arguments it got and the first one to a file, then exits with `status`.
class FakeOpener {
  public:
    explicit FakeOpener(int status) {
        dir_ = std::filesystem::path(testing::TempDir()) / ("opener-" + std::to_string(::getpid()) + "-" +
                                                             std::to_string(++counter_));
        std::filesystem::create_directories(dir_);
        const auto script = dir_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" << (dir_ / "args").string()
                              << "\"\nexit " << status << "\n";
        ::chmod(script.c_str(), 0755);
        const char* old = std::getenv("PATH");
        saved_ = old ? old : "";
        ::setenv("PATH", (dir_.string() + ":" + saved_).c_str(), 1);
        StoreLinks::SetOpener({});
    }
    ~FakeOpener() {
        ::setenv("PATH", saved_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// What the opener was given ("1\n<address>"), once it has run.
    std::string args() const {
        std::ifstream in(dir_ / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
    std::string saved_;
};

/// Waits (a few seconds of wall clock at most) for the opener to run, then for it to be reaped.
std::vector<std::string> failedOpensOnceRun(const FakeOpener& opener) {
    for (int k = 0; k < 500 && opener.args().empty(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> failed;
    for (int k = 0; k < 50 && failed.empty(); ++k) {
        failed = StoreLinks::TakeFailedOpens();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return failed;
}

TEST(MenuNoticeTest, TheOpenerGetsTheAddressAsOneArgumentAndItsFailureIsReported) {
    // Characters a shell would act on stay inside the one argument.
    const std::string url = "https://store.example/a?x=1;touch${IFS}oops&y=$(id)";
    {
        FakeOpener works(0);
        ASSERT_TRUE(StoreLinks::Open(url));
        EXPECT_TRUE(failedOpensOnceRun(works).empty());
        EXPECT_EQ(works.args(), "1\n" + url);
    }
    {
        FakeOpener fails(3); // xdg-open's "no tool to open this with"
        engine::Log::clearHistory();
        ASSERT_TRUE(StoreLinks::Open(url));
        EXPECT_EQ(failedOpensOnceRun(fails), std::vector<std::string>{url});
        EXPECT_EQ(countLog("the link opener could not show"), 1);
        EXPECT_TRUE(StoreLinks::TakeFailedOpens().empty()); // told once
    }
}

TEST(MenuNoticeTest, ALinkThatCannotOpenShowsItsAddressUntilClosedOrTimedOut) {
    TestWorld w;
    w.build(notice(false));
    w.frames(1);
    auto* n = w.get<MenuNotice>("Notice");
    StoreLinks::SetOpener([](const std::vector<std::string>&) { return false; });

    MenuNotice::OpenLink(n, "https://store.example/page");
    EXPECT_TRUE(w.active("Notice/Panel"));
    EXPECT_EQ(w.get<engine::Text>("Notice/Panel/Title")->text, "Open this page in your browser");
    EXPECT_EQ(w.get<engine::Text>("Notice/Panel/Detail")->text, "https://store.example/page");
    n->Close();
    EXPECT_FALSE(n->IsShowing());

    // It goes by itself; showing again starts the time again.
    MenuNotice::OpenLink(n, "");
    EXPECT_EQ(w.get<engine::Text>("Notice/Panel/Title")->text, "This link is not set up yet");
    EXPECT_EQ(w.get<engine::Text>("Notice/Panel/Detail")->text, "");
    w.seconds(2.0);
    n->Show("Again", "");
    w.seconds(2.0);
    EXPECT_TRUE(n->IsShowing());
    w.seconds(1.1);
    EXPECT_FALSE(n->IsShowing());

    // A link that opens shows nothing.
    StoreLinks::SetOpener([](const std::vector<std::string>&) { return true; });
    MenuNotice::OpenLink(n, "https://store.example/page");
    EXPECT_FALSE(n->IsShowing());
    StoreLinks::SetOpener({});
}

TEST(MenuNoticeTest, AnOpenerThatRunsButFailsIsToldByTheNoticeThatReportsLinks) {
    TestWorld w;
    w.build(notice(true));
    w.frames(1);
    auto* n = w.get<MenuNotice>("Notice");
    FakeOpener fails(4);
    MenuNotice::OpenLink(n, "https://store.example/page");
    for (int k = 0; k < 500 && !n->IsShowing(); ++k) {
        w.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(n->IsShowing());
    EXPECT_EQ(w.get<engine::Text>("Notice/Panel/Detail")->text, "https://store.example/page");
}

} // namespace
