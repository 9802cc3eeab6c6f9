// The GL driver's head start runs on a worker thread beside the drawing context, as the window
// starts it: whenever it is let go, before the worker's driver has started or after, the worker
// closes its display and ends, and the context draws as any other before and after.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/render/gl_driver_warmup.h"
#include "tests/engine/render/render_fixture.h"

namespace {

class WarmedUpScene : public rendertest::OffscreenScene {
protected:
    void SetUp() override {
        m_warmUp = engine::GlDriverWarmUp::start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        OffscreenScene::SetUp();
    }
    std::unique_ptr<engine::GlDriverWarmUp> m_warmUp;
};

TEST_F(WarmedUpScene, AContextMadeBesideTheWorkersDisplayDrawsBeforeAndAfterItCloses) {
    sprite({0, 0, 0}, {4, 4}, {1, 0, 0, 1});
    frame();
    rendertest::expectPixel(at(50, 50), 255, 0, 0, 2, "while the worker holds its display");
    m_warmUp.reset();
    frame();
    rendertest::expectPixel(at(50, 50), 255, 0, 0, 2, "after it closed it");
    rendertest::expectPixel(at(5, 5), 0, 0, 0, 2, "the background");
}

TEST_F(WarmedUpScene, TheWorkerEndsWhenLetGoAtAnyMoment) {
    m_warmUp.reset();
    // Dropped at once (before its driver could start), released first, and dropped after it had
    // time to start: a worker that missed the release would hang the join.
    for (int wait : {0, 1, 50}) {
        auto warmUp = engine::GlDriverWarmUp::start();
        ASSERT_NE(warmUp, nullptr);
        if (wait == 1) warmUp->release();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        warmUp.reset();
    }
}

} // namespace
