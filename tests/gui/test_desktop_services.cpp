#include <gtest/gtest.h>

#include <QDir>
#include <QObject>
#include <optional>

#include "gui/qt_desktop_services.h"
#include "support/fake_opener.h"
#include "support/fake_time_source.h"
#include "support/manual_scheduler.h"

namespace {

// The program's desktop on an xdg-open of the test's own: what it answers comes from how the opener ends.
class OpeningOnTheDesktop : public ::testing::Test {
protected:
    // Asks through a fake desktop that hands on to the real one, and waits on the event loop for the
    // answer: the opener ends by itself.
    std::optional<bool> ask(const std::function<void(DesktopServices&, DesktopServices::Opened)>& request) {
        std::optional<bool> answer;
        request(forwarding, [&answer](bool opened) { answer = opened; });
        EXPECT_TRUE(wait_for_answers(forwarding, ++asked));
        return answer;
    }
    std::optional<bool> open_folder(const QString& folder) {
        return ask([&](DesktopServices& desktop, DesktopServices::Opened opened) {
            desktop.open_folder(&owner, folder, std::move(opened));
        });
    }
    std::optional<bool> open_url(const QString& url) {
        return ask([&](DesktopServices& desktop, DesktopServices::Opened opened) {
            desktop.open_url(&owner, url, std::move(opened));
        });
    }

    FakeOpener opener;
    FakeTimeSource time;
    ManualScheduler scheduler{time};
    QtDesktopServices desktop{scheduler};
    FakeDesktopServices forwarding;
    QObject owner;
    int asked = 0;

    OpeningOnTheDesktop() { forwarding.real = &desktop; }
};

TEST_F(OpeningOnTheDesktop, WhatOpenedIsToldByTheOpenersExitStatus) {
    struct Case {
        const char* name;
        int exit_status;
        bool opened;
    };
    // xdg-open: 0 done, 3 a needed tool missing, 4 the action failed (no file manager, no browser).
    for (const Case& c : {Case{"opened", 0, true}, Case{"no tool", 3, false}, Case{"failed", 4, false}}) {
        SCOPED_TRACE(c.name);
        opener.set_exit_status(c.exit_status);
        EXPECT_EQ(open_folder(QDir::tempPath()), c.opened);
        EXPECT_EQ(open_url("https://example.org/a%20b?q=1"), c.opened);
    }
    QStringList handed;
    for (int run = 0; run < 3; ++run) {
        handed << QDir::tempPath() << "https://example.org/a%20b?q=1";
    }
    EXPECT_EQ(opener.handed(), handed);
}

TEST_F(OpeningOnTheDesktop, AnOpenerThatCannotStartIsAFailure) {
    opener.remove();
    EXPECT_EQ(open_folder(QDir::tempPath()), false);
    EXPECT_EQ(open_url("https://example.org/"), false);
}

// Another scheme is refused at once, and nothing is run.
TEST_F(OpeningOnTheDesktop, OnlyWebAddressesAreHandedToTheOpener) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "not an address"}) {
        SCOPED_TRACE(url);
        std::optional<bool> answer;
        forwarding.open_url(&owner, url, [&answer](bool opened) { answer = opened; });
        EXPECT_EQ(answer, false);
    }
    EXPECT_TRUE(opener.handed().isEmpty());
}

// A browser started in the opener's place keeps it running until the browser is closed: after a while
// that counts as opened, once, and the window does not wait for the browser.
TEST_F(OpeningOnTheDesktop, AnOpenerStillRunningAfterAWhileHasOpenedIt) {
    opener.keep_running();
    int answers = 0;
    std::optional<bool> answer;
    desktop.open_url(&owner, "https://example.org/", [&](bool opened) {
        answer = opened;
        ++answers;
    });
    scheduler.advance(QtDesktopServices::kStillOpeningMs - 1);
    EXPECT_EQ(answer, std::nullopt);
    scheduler.advance(1);
    EXPECT_EQ(answer, true);
    scheduler.advance(QtDesktopServices::kStillOpeningMs);
    EXPECT_EQ(answers, 1);
}

// The one who asked is gone (its tab was rebuilt): nothing is told.
TEST_F(OpeningOnTheDesktop, NothingIsToldOnceTheOwnerIsGone) {
    opener.keep_running();
    bool told = false;
    {
        QObject gone;
        desktop.open_folder(&gone, QDir::tempPath(), [&told](bool) { told = true; });
    }
    scheduler.advance(QtDesktopServices::kStillOpeningMs);
    EXPECT_FALSE(told);
}

}  // namespace
