/*
 * Shows one about box three times with a fake sound player and closes it in a different way each
 * time. The sound must be playing while the box is open and must have stopped once it is gone.
 */
#include "ui/shell/about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor_fixture.h"

namespace quarnel {
namespace {

TEST(AboutBox, EveryWayOfClosingItStopsTheSound) {
    const struct {
        const char* Way;
        std::function<void(TAboutBox&)> Close;
    } ways[] = {
        {"a click", [](TAboutBox& box) { QTest::mouseClick(&box, Qt::LeftButton); }},
        {"Escape", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"the window's close command (Alt+F4)", [](TAboutBox& box) { box.close(); }},
    };
    testing::FakeSound sound;
    TAboutBox box(sound);
    for (const auto& way : ways) {
        bool shown = false;
        // ShowWithSound returns only after the box has closed, so the closing is queued beforehand
        // and runs while the box is open.
        QTimer::singleShot(0, [&] {
            shown = box.isVisible();
            EXPECT_EQ(sound.Playing.size(), 1u) << way.Way;
            way.Close(box);
        });
        box.ShowWithSound("intro.wav");
        EXPECT_TRUE(shown) << way.Way;
        EXPECT_FALSE(box.isVisible()) << way.Way;
        EXPECT_TRUE(sound.Playing.empty()) << way.Way;
    }
}

}  // namespace
}  // namespace quarnel
