// A small screen and colour memory DCs over it, for GDI pixel tests. Every
// test ends with the objects and DCs it made all freed again.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace testsupport {

class GdiTest : public ::testing::Test {
protected:
public:
    static constexpr int kScreenW = 64, kScreenH = 48;

protected:

    // A memory DC with a colour bitmap of its own selected.
    struct Canvas {
        HDC dc = 0;
        HBITMAP bitmap = 0;
        HBITMAP original = 0;
    };

    void SetUp() override {
        objects_ = platform::gdi::LiveObjects();
        dcs_ = platform::gdi::LiveDCs();
        platform::gdi::InitScreen(kScreenW, kScreenH);
        RECT all{0, 0, kScreenW, kScreenH};
        screen = platform::gdi::CreateScreenDC(0, 0, &all, 1);
        ASSERT_NE(screen, 0);
    }

    void TearDown() override {
        for (Canvas &c : canvases_) {
            SelectObject(c.dc, c.original);
            EXPECT_TRUE(DeleteDC(c.dc));
            EXPECT_TRUE(DeleteObject(c.bitmap));
        }
        EXPECT_TRUE(DeleteDC(screen));
        platform::gdi::ShutdownScreen();
        EXPECT_EQ(platform::gdi::LiveObjects(), objects_) << "objects leaked";
        EXPECT_EQ(platform::gdi::LiveDCs(), dcs_) << "DCs leaked";
    }

    // Freed by TearDown.
    Canvas MakeCanvas(int16_t w, int16_t h, COLORREF fill = RGB(0, 0, 0)) {
        Canvas c;
        c.dc = CreateCompatibleDC(screen);
        c.bitmap = CreateCompatibleBitmap(screen, w, h);
        c.original = SelectObject(c.dc, c.bitmap);
        EXPECT_NE(c.original, 0);
        Fill(c.dc, RECT{0, 0, w, h}, fill);
        canvases_.push_back(c);
        return c;
    }

public:
    static void Fill(HDC dc, RECT r, COLORREF color) {
        HBRUSH b = CreateSolidBrush(color);
        EXPECT_TRUE(FillRect(dc, &r, b));
        EXPECT_TRUE(DeleteObject(b));
    }

    // The pixels of a w x h area as rows of COLORREFs, for whole-picture checks.
    static std::vector<COLORREF> Pixels(HDC dc, int w, int h) {
        std::vector<COLORREF> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(GetPixel(dc, int16_t(x), int16_t(y)));
        return out;
    }

protected:
    HDC screen = 0;

private:
    size_t objects_ = 0, dcs_ = 0;
    std::vector<Canvas> canvases_;
};

}  // namespace testsupport
