// The texture functions over POOL_TEXTURE.
#include "engine/render/Texture.h"

#include "engine/render/HandlePool.h"
#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"
#include "engine/core/FileLayer.h"

// Creates, loads, edits and frees images that callers address by a pool handle. New images, blank
// or decoded, go through AddTexture, which takes ownership and either turns them into a handle or
// deletes them. The functions that take a handle resolve it again on each call and answer 0 or
// null when it finds nothing. An image or pixel pointer handed out here is good only until
// ReleaseTexture deletes the image.
Image32* GetTextureImage(int handle)
{
    return static_cast<Image32*>(GetHandlePool(POOL_TEXTURE).Get(handle));
}

namespace {

int AddTexture(Image32* img)
{
    if (!img) return 0;
    int handle = GetHandlePool(POOL_TEXTURE).Add(img);
    if (handle <= 0) {
        // The pool refused the image, so no handle will ever lead to it and it has to be freed
        // here.
        delete img;
        return 0;
    }
    return handle;
}

} // namespace

int CreateTexture(int width, int height, uint32_t fillColour)
{
    if (width <= 0 || height <= 0) return 0;
    return AddTexture(NewImage32(width, height, fillColour));
}

int LoadTexture(const void* pathOrData, unsigned size)
{
    if (!pathOrData) return 0;
    if (size != 0) return AddTexture(LoadImageByType(pathOrData, size));
    unsigned read = 0;
    void* data = LoadFile(static_cast<const char*>(pathOrData), &read, false);
    if (!data) return 0;
    Image32* img = LoadImageByType(data, read);
    // The file bytes go before the image is stored, so a decoded image must hold its own pixels.
    FreeFileData(data);
    return AddTexture(img);
}

int ReleaseTexture(int handle)
{
    Image32* img = GetTextureImage(handle);
    // The image leaves the pool before it is deleted, so the handle cannot find it once its memory
    // is gone.
    if (!img || !GetHandlePool(POOL_TEXTURE).Remove(handle)) return 0;
    delete img;
    return 1;
}

int GetTextureWidth(int handle, int exact)
{
    Image32* img = GetTextureImage(handle);
    if (!img) return 0;
    return exact ? img->m_nWidth : img->m_nPitch;
}

int GetTextureHeight(int handle)
{
    Image32* img = GetTextureImage(handle);
    return img ? img->m_nHeight : 0;
}

uint32_t* GetTextureBits(int handle)
{
    Image32* img = GetTextureImage(handle);
    return img ? img->m_pPixels : nullptr;
}

int SetTextureColorKey(int handle, int x, int y, int width, int height, uint32_t keyColour, int bitsPerPixel, const void* sourcePixels,
                       int sourcePitch)
{
    Image32* img = GetTextureImage(handle);
    return img ? img->ColorKey(x, y, width, height, keyColour, bitsPerPixel, sourcePixels, sourcePitch) : 0;
}

int FillTexture(int handle, int x, int y, int width, int height, uint32_t colour)
{
    Image32* img = GetTextureImage(handle);
    return img ? img->FillRect(x, y, width, height, colour) : 0;
}

int CopyTexture(int dst, int x, int y, int src, int srcX, int srcY, int width, int height)
{
    Image32* d = GetTextureImage(dst);
    Image32* s = GetTextureImage(src);
    if (!d || !s) return 0;
    return d->CopyRect(x, y, s, srcX, srcY, width, height);
}
