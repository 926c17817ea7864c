// The resource manager: the process-wide store of named resources (raw
// data, textures, animations, sound effects and sound streams).
//
// Resources come from resource lists (ResourceList.cpp) or one by one from a
// file or from memory. Listed textures and animations wait in pending maps
// until the loading loop loads them; every other kind loads on first use.
// Names are qualified ("namespace.name", a bare name in "_GLOBAL") and the
// maps compare them byte for byte. User-interface thread only: nothing here
// takes a lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/resource/Forward.h"
#include "engine/resource/ResourceName.h"
#include "platform/Types.h"

class IXmlDocument;

// The object of a resource: a data buffer, a texture handle, an IAnimation,
// a sample or a stream, depending on the kind; 0 when not loaded.
using ResourceObject = std::uintptr_t;

// Window of the loading loop's progress reports.
using ProgressWindow = plat::HWND;

struct ResourceEntry {
    // Marks an entry whose object was made from bytes held in memory: such
    // an entry is never loaded again.
    static constexpr const char* kMemoryTag = "[MEMORYRESOURCE]";

    std::string path;           // the resource's file; empty for data in memory
    ResourceObject object = 0;  // 0 until loaded
};

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();  // ReleaseAll
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // False when the XML document for animation scripts could not be made.
    bool IsReady() const { return m_xml != nullptr; }

    // Qualifies name into out (kMaxQualifiedName + 1 bytes); 0 for a null or
    // empty name.
    static int QualifyName(char* out, const char* name) { return QualifyResourceName(out, name); }
    static int IsIdentifier(const char* text) { return ::IsIdentifier(text) ? 1 : 0; }

    // The loaded entry of kind and name, loading it now when it has no
    // object; null when absent, not loadable, or for a bad kind or name.
    // Pending items are not found.
    ResourceEntry* Find(int kind, const char* name);
    ResourceObject GetObject(int kind, const char* name);

    // Takes entry. 1 when it was kept, or dropped because the name was
    // already pending (the first declaration wins); 0 when refused, in
    // which case entry is handed back to the caller untouched through the
    // unique_ptr (still owning its object, if any).
    int Add(int kind, const char* qualifiedName, std::unique_ptr<ResourceEntry>& entry, int loaded);

    // Makes and loads a resource from a file (size 0) or from memory (the
    // block must live as long as the library needs it: streams read it).
    int AddFromFile(int kind, const char* name, const void* fileOrData, unsigned size);

    // Releases the object and forgets the entry.
    int Remove(int kind, const char* name);

    // 1 when the kind's map holds the name, loaded or not (pending items do
    // not count).
    int Exists(int kind, const char* qualifiedName) const;

    // Exists, or for textures and animations also pending.
    int Contains(int kind, const char* qualifiedName) const;

    // Loads every pending texture, then every pending animation, in name
    // order. With window set and message above 1024, progress is posted:
    // wParam 0 at the start, 1 with lParam (index << 16) | (total & 0xFFFF)
    // after each item, 2 at the end, 3 on failure. With loadAll, every
    // unloaded entry of kinds 1 to 4 is loaded too.
    int LoadAllPending(ProgressWindow window, unsigned message, int loadAll);

    // One step of the loading loop: the number of items still pending, 0
    // when nothing was pending, -1 when the item failed (which drops the
    // rest of its pending map).
    int LoadNextPending();
    int GetPendingCount() const;

    // Fills a control's animation player from frames [firstFrame,
    // firstFrame + frameCount) of an animation (frameCount 0: all).
    int CreateAnimation(IFrameTarget* player, const char* name, int firstFrame, int frameCount);

    // One frame of a texture (width or height 0: the texture's whole width
    // or height from 0).
    int CreateTextureAnimation(IFrameTarget* player, const char* name, int x, int y, int width,
                               int height, int offsetX, int offsetY, int alpha, int method);

    // Reads a resource list from a file (size 0) or from memory.
    int LoadList(const void* source, unsigned size, const char* packPassword, int loaded);

    // Builds an animation from a script's bytes; null (and a log line) on
    // any failure. The caller owns the answer.
    IAnimation* ParseAnimationScript(const char* resName, const void* data, unsigned size);

    // Releases every object and forgets every entry, pending ones too, then
    // the XML document (the manager reads no script afterwards).
    void ReleaseAll();

    // The first half of ReleaseAll: every resource goes, the manager stays
    // usable.
    void ReleaseResources();

    // Loads entry's object if it has none. data null: the entry's own
    // path; size 0: data is a file path, stored in the entry; else a block.
    int LoadEntry(ResourceEntry& entry, int kind, const char* qualifiedName, const void* data,
                  unsigned size);

private:
    using EntryMap = std::map<std::string, std::unique_ptr<ResourceEntry>>;

    struct LookupCache {
        std::string name;
        ResourceEntry* entry = nullptr;
    };

    void ForgetCache(int kind, const std::string& name);
    // Moves a loaded entry from a pending map into its kind map.
    void Promote(int kind, EntryMap::iterator item, EntryMap& pending);
    // Loads the lowest pending item of kind; 1 done, 0 failed (map emptied).
    int LoadFirstPending(int kind);
    static EntryMap* PendingMapOf(ResourceManager& manager, int kind);

    IXmlDocument* m_xml = nullptr;
    EntryMap m_pendingTextures;
    EntryMap m_pendingAnimations;
    EntryMap m_maps[kResourceKindCount];
    LookupCache m_caches[kResourceKindCount];
};

// Releases an object of the given kind (data buffer, texture, animation,
// sample, stream) and zeroes it.
void ReleaseResourceObject(int kind, ResourceObject& object);

// The process-wide manager, made on first use; null after
// DestroyResourceManager (for the rest of the process).
ResourceManager* GetResourceManager();
void DestroyResourceManager();

// Plain functions over GetResourceManager(); each answers 0 without one.
[[nodiscard]] int LoadResourceList(const void* source, unsigned size, const char* packPassword, int loaded);
[[nodiscard]] int LoadResourceFromFile(int kind, const char* name, const void* fileOrData, unsigned size);
[[nodiscard]] int LoadAllPendingResources(ProgressWindow window, unsigned message, int loadAll);
ResourceObject GetResource(int kind, const char* name);
IAnimation* GetAnimation(const char* name);
int RemoveResource(int kind, const char* name);
int ResourceExists(int kind, const char* name);
