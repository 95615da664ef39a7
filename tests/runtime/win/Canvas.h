/*
 * Gives drawing code a memory surface and lets a test read back what landed on it. The constructor
 * selects a 32-bit bitmap into a memory context and attaches that to the public CDC; Fill prepares
 * a background, and At and Count read the bitmap's bits directly.
 */
#pragma once
// A memory device context on a 32-bit picture whose pixels tests read back.
#include "platform/win/AfxWin.h"

#include <cstdint>

class Canvas {
public:
    Canvas(int w, int h) : m_w(w), m_h(h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A negative height puts the top row first, so At can index by y * width + x.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        dc.Attach(m_dc);
    }
    ~Canvas()
    {
        // Detached first, so that the CDC's own destructor does not delete the context a second
        // time.
        dc.Detach();
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const uint32_t v = m_bits[y * m_w + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of the colour in the block (x, y, w, h).
    int Count(COLORREF colour, int x, int y, int w, int h) const
    {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                n += At(i, j) == colour;
        return n;
    }
    void Fill(COLORREF colour)
    {
        RECT r = {0, 0, m_w, m_h};
        dc.FillSolidRect(&r, colour);
    }
    HDC Handle() const { return m_dc; }
    CDC dc;

private:
    int m_w;
    int m_h;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    uint32_t* m_bits = nullptr;
};

