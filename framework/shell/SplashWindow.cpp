// The splash window: a memory device context holding the loaded bitmap,
// copied to the window on every WM_PAINT.
#include "framework/shell/SplashWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "framework/shell/RunFramework.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace {

constexpr const char* kClassName = "LoadWnd";

// Made in OnCreate, read by WM_PAINT and reset in OnDestroy; a second window alive at the same
// time would overwrite these handles.
plat::HDC g_memoryDc = nullptr;
plat::HBITMAP g_bitmap = nullptr;
plat::HGDIOBJ g_replaced = nullptr;
// CreateWindowExA sends WM_CREATE before it returns, so the layout is handed to OnCreate through
// this pointer.
IIniFile* g_creatingLayout = nullptr; // the layout INI while WM_CREATE runs

void OnCreate(plat::HWND hwnd)
{
    plat::HDC windowDc = plat::GetDC(hwnd);
    g_memoryDc = plat::CreateCompatibleDC(windowDc);
    plat::ReleaseDC(hwnd, windowDc);
    const char* name = "Res\\Loading.bmp";
    if (g_creatingLayout)
        name = g_creatingLayout->GetValue("LOADWND", "RESLOADING", name, nullptr);
    char path[MAX_PATH_CHARS];
    MakeFullPath(name, path);
    // Zero sizes without a default-size flag keep the file's own dimensions. Painting copies 136 x
    // 130 pixels from the top left corner, so a larger picture is cropped, not scaled.
    g_bitmap = static_cast<plat::HBITMAP>(
        plat::LoadImageA(nullptr, path, plat::IMAGE_BITMAP, 0, 0, plat::LR_LOADFROMFILE));
    // A missing file leaves the context without a bitmap.
    if (g_memoryDc && g_bitmap)
        g_replaced = plat::SelectObject(g_memoryDc, g_bitmap);
}

void OnDestroy()
{
    // GDI does not delete a bitmap that is still selected into a context, so the original object
    // goes back first, then the context is deleted, then the bitmap.
    if (g_memoryDc) {
        if (g_replaced)
            plat::SelectObject(g_memoryDc, g_replaced);
        plat::DeleteDC(g_memoryDc);
    }
    if (g_bitmap)
        plat::DeleteObject(g_bitmap);
    g_memoryDc = nullptr;
    g_bitmap = nullptr;
    g_replaced = nullptr;
}

plat::LRESULT SplashProc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam)
{
    switch (msg) {
    case plat::WM_CREATE:
        OnCreate(hwnd);
        break;
    // GetDC does not validate the update region as BeginPaint would. The break leads on to
    // DefWindowProcA, which does; returning 0 here would make WM_PAINT arrive again and again.
    case plat::WM_PAINT:
        if (g_memoryDc) {
            plat::HDC dc = plat::GetDC(hwnd);
            plat::BitBlt(dc, 0, 0, kSplashWidth, kSplashHeight, g_memoryDc, 0, 0, plat::SRCCOPY);
            plat::ReleaseDC(hwnd, dc);
        }
        break;
    case plat::WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        break;
    }
    return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
}

} // namespace

plat::HWND CreateSplashWindow(IIniFile* layout)
{
    plat::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
    wc.lpfnWndProc = SplashProc;
    wc.hCursor = plat::LoadCursorA(nullptr, plat::IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<void*>(static_cast<std::intptr_t>(2));
    wc.lpszClassName = kClassName;
    // A second splash finds the class registered already.
    (void)plat::RegisterClassExA(&wc);
    int work[2];
    GetWorkAreaSize(work);
    // A work area of 1920 x 1040 gives x = 892 and y = 455.
    const int x = (work[0] - kSplashWidth) / 2;
    const int y = (work[1] - kSplashHeight) / 2;
    g_creatingLayout = layout;
    // WS_CHILD beside WS_POPUP without a parent: a borderless top-level popup.
    plat::HWND hwnd = plat::CreateWindowExA(0, kClassName, kClassName, plat::WS_POPUP | plat::WS_CHILD, x, y,
                                            kSplashWidth, kSplashHeight, nullptr, nullptr, nullptr, nullptr);
    // The layout stays the caller's and is not used after creation, so no pointer to it is kept.
    g_creatingLayout = nullptr;
    return hwnd;
}
